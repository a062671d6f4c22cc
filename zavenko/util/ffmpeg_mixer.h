// Video mixing through the external encoder: a dubbed cartoon is published as a video whose
// sound is the background music mixed with the pupil's recording. The encoder is Debian's
// "ffmpeg", found on PATH unless a program is set (the "ffmpegProgram" build setting); it runs from
// an argument vector (never a shell) in its working folder "ffmpeg" inside the program folder, with
// its output discarded and a time-out after which it is killed.
#pragma once

#include <string>
#include <vector>

namespace zavenko {

// Makes and tidies the encoder's working folder (program folder + "ffmpeg"; everything
// left in it by earlier runs is removed, except an encoder program set to lie inside it)
// and finds the encoder. True when the encoder was found. Mixing needs a successful call
// first.
bool PrepareFfmpegFolder(const std::string& program_folder);

// Uses this encoder program instead of the setting (empty: back to the setting); takes effect
// with the next PrepareFfmpegFolder.
void SetFfmpegProgram(const std::string& path);

class FfmpegMixer {
 public:
  explicit FfmpegMixer(int timeout_seconds);

  // Builds the mixing command: the first audio input (the background music) decides the
  // length, the second is mixed in, the video stream of the third is copied. Deletes the
  // previous mix's output from "temp" and remembers this output's name first. True when
  // the encoder is prepared and all three inputs exist.
  bool BuildMixCommand(const std::string& audio1, const std::string& audio2,
                       const std::string& video, const std::string& output);

  // Runs the command. True only when the encoder exited with 0 within the time-out and the
  // output is a non-empty file.
  bool Run();

  // The command as one line, for the log (arguments quoted).
  std::string CommandText() const;

  int timeoutSeconds;  // 0 means no limit

 private:
  std::vector<std::string> argv_;
  std::string output_;
  std::string working_folder_;
};

}  // namespace zavenko
