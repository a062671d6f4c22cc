/*
 * Prepares the encoder's folder, builds a mixing command and runs it as a child process.
 * PrepareFfmpegFolder records the encoder in state that the mixers share under g_lock;
 * BuildMixCommand copies it into the mixer, and Run works from that copy without the lock. A
 * failed build leaves the command empty, so Run then answers false. The last output's name is
 * shared too: building a command in one mixer deletes the previous output even if another mixer
 * made it.
 */
#include "zavenko/util/ffmpeg_mixer.h"

#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/process_runner.h"
#include "zavenko/util/build_settings.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/program_folders.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

// Process-wide encoder state, shared by every mixer.
std::mutex g_lock;
std::string g_program_override;  // guarded by g_lock
std::string g_program_folder;    // guarded by g_lock
std::string g_encoder_folder;    // guarded by g_lock; set once the folder is prepared
std::string g_encoder_program;   // guarded by g_lock
std::string g_last_output_name;  // guarded by g_lock

}  // namespace

void SetFfmpegProgram(const std::string& path) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_program_override = path;
}

bool PrepareFfmpegFolder(const std::string& program_folder) {
  std::lock_guard<std::mutex> guard(g_lock);
  // Cleared first, so that after a failed preparation BuildMixCommand refuses instead of using the
  // earlier encoder.
  g_encoder_folder.clear();
  g_encoder_program.clear();
  if (program_folder.empty()) return false;
  std::string folder = JoinPath(program_folder, kEncoderFolder);
  std::string program = g_program_override;
  if (program.empty()) program = GetBuildSettings().ffmpeg_program;
  if (program.empty()) program = "ffmpeg";
  // Looked up before the tidying, which has to know whether the encoder lies inside the folder it
  // empties.
  const std::string encoder = platform::FindProgramOnPath(program);
  // Leftovers of earlier runs (half-written outputs, files of an older installation) go,
  // except an encoder installed inside this folder: the entry that holds it stays.
  const std::string inside = folder + "/";
  // Stays empty for an encoder elsewhere. With the folder "/app/ffmpeg", "/app/ffmpeg/bin/enc"
  // gives "bin/enc" and then "bin", the entry to keep; the slash that ends `inside` stops
  // "/app/ffmpeg2/enc" from matching.
  std::string keep;
  if (encoder.compare(0, inside.size(), inside) == 0) {
    keep = encoder.substr(inside.size());
    keep = keep.substr(0, keep.find('/'));
  }
  if (keep.empty()) {
    DeleteDirectoryTree(folder);
  } else {
    // Listed first and deleted after, without the throwing increment of a range loop.
    std::vector<std::string> leftovers;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
      if (it->path().filename() != keep) leftovers.push_back(it->path().string());
    }
    for (const std::string& path : leftovers) DeleteDirectoryTree(path);
  }
  if (!CreateDirectoryTree(folder)) return false;
  g_program_folder = program_folder;
  g_encoder_folder = folder;
  g_encoder_program = encoder;
  return !g_encoder_program.empty();
}

FfmpegMixer::FfmpegMixer(int timeout_seconds) : timeoutSeconds(timeout_seconds) {}

bool FfmpegMixer::BuildMixCommand(const std::string& audio1, const std::string& audio2,
                                  const std::string& video, const std::string& output) {
  argv_.clear();
  output_.clear();
  std::string program;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    // Each mix's output stays until the next command is built.
    if (!g_last_output_name.empty() && !g_program_folder.empty()) {
      std::string previous = JoinPath(JoinPath(g_program_folder, kTempFolder), g_last_output_name);
      if (PathExists(previous) && !DirectoryExists(previous)) ::unlink(previous.c_str());
    }
    // Remembered even when the checks below fail. A name that is not plain is dropped, because the
    // next build joins it to the temp folder and deletes what it finds there.
    std::string name = GetFileName(output);
    g_last_output_name = IsPlainFileName(name) ? name : "";
    if (g_encoder_folder.empty() || !DirectoryExists(g_encoder_folder)) return false;
    program = g_encoder_program;
    working_folder_ = g_encoder_folder;
  }
  if (program.empty() || !PathExists(audio1) || !PathExists(audio2) || !PathExists(video))
    return false;
  // The order of the inputs sets the numbers in the maps: 0 and 1 are the sounds, 2 is the video.
  // Each element is one argument, so a path with blanks needs no quotes. Paths should be absolute:
  // the checks above resolve them against this process's current folder, the encoder against its
  // working folder.
  argv_ = {program,
           "-i",
           audio1,
           "-i",
           audio2,
           "-i",
           video,
           "-vcodec",
           "copy",
           "-acodec",
           "libvorbis",
           "-ab",
           "32k",
           "-ar",
           "16000",
           "-map",
           "0:a",
           "-map",
           "1:a",
           "-map",
           "2:v",
           "-filter_complex",
           "amix=inputs=2:duration=first",
           "-shortest",
           "-y",
           "-loglevel",
           "quiet",
           output};
  output_ = output;
  return true;
}

bool FfmpegMixer::Run() {
  if (argv_.empty()) return false;
  // A limit of 30 is passed on as 30000, zero or less as 0. The size test also catches a missing
  // output, for which GetFileSize64 answers 0.
  platform::ProcessResult r =
      platform::RunProcess(argv_, working_folder_, timeoutSeconds > 0 ? timeoutSeconds * 1000 : 0);
  return r.outcome == platform::ProcessResult::Outcome::kExited && r.exit_code == 0 &&
         GetFileSize64(output_) > 0;
}

// Only for reading: Run hands over argv_ itself. The text is empty while no command is built.
std::string FfmpegMixer::CommandText() const {
  std::string text;
  for (const std::string& a : argv_) {
    if (!text.empty()) text += ' ';
    text += '"' + ReplaceAll(a, "\"", "\\\"", true) + '"';
  }
  return text;
}

}  // namespace zavenko
