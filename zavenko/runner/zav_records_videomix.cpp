// Video-mix inputs: the user's recording (as MP3) and a unit's background music and video,
// mixed by the external encoder into a new video in "temp" that the page plays under the
// program's scheme. Runs on the caller's thread (the file thread) and blocks for the
// conversion and up to 30 seconds of mixing; one mix runs at a time.
#include <sys/stat.h>

#include <pugixml.hpp>
#include <string>

#include "engine/program_page.h"
#include "zavenko/audio/mp3_encoder.h"
#include "zavenko/runner/zav_records_upload_names.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/runner/zav_uuid.h"
#include "zavenko/util/ffmpeg_mixer.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/json_text.h"
#include "zavenko/util/program_folders.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

constexpr int kMixTimeoutSeconds = 30;
// 4 << 20 is 4,194,304 bytes, and a file of exactly that size still passes. Larger unit data is
// left unread, as if it were missing.
constexpr off_t kMaxUnitDataBytes = 4 << 20;

bool SmallRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxUnitDataBytes;
}

// The text after the last dot, with its case kept: "a.b.mp3" gives "mp3", but "A.MP3" gives "MP3",
// which MixVideo refuses for a recording. A name without a dot gives the empty text.
std::string Extension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? "" : name.substr(dot + 1);
}

// "video" and "bgMusic" of the member "cartoon" of "data.json"; once "cartoon" is found both
// are replaced, a missing one by the empty text.
void ReadDataJson(const std::string& folder, std::string& background, std::string& video) {
  const std::string path = JoinPath(folder, "data.json");
  std::string text;
  if (!SmallRegularFile(path) || !ReadFileToString(path, text)) return;
  rapidjson::Document doc;
  if (!ParseJsonText(text, doc) || !doc.IsObject()) return;
  auto cartoon = doc.FindMember("cartoon");
  if (cartoon == doc.MemberEnd() || !cartoon->value.IsObject()) return;
  // A member that is missing or not a string gives the empty text, and the callers then answer ""
  // without mixing.
  auto text_of = [&](const char* name) {
    auto it = cartoon->value.FindMember(name);
    return it != cartoon->value.MemberEnd() && it->value.IsString()
               ? Utf8ToAnsi(std::string(it->value.GetString(), it->value.GetStringLength()))
               : std::string();
  };
  video = text_of("video");
  background = text_of("bgMusic");
}

// Once the file has loaded, both names are overwritten, because pugixml gives "" for an absent
// element. When it does not load, they stay as they came.
void ReadListXml(const std::string& folder, std::string& background, std::string& video) {
  const std::string path = JoinPath(folder, "list.xml");
  pugi::xml_document doc;
  if (!SmallRegularFile(path) || !doc.load_file(path.c_str())) return;
  video = doc.child("xml").child("playUrl").text().get();
  background = doc.child("xml").child("wavUrl").text().get();
}

}  // namespace

// The three names are replaced in place by full paths, so a caller can find them changed even when
// the answer is "". With rebuild_background a missing MP3 background may be encoded from the WAV
// beside it.
std::string ZavRunner::MixVideo(const std::string& folder, bool rebuild_background,
                                const std::string& extension, std::string& recording,
                                std::string& background, std::string& video) {
  // Every name joins onto a folder of ours: plain file names only.
  recording = GetFileName(recording);
  // Only the recording has been cut down to its file name; a background or video such as "a/b.mp4"
  // is refused here.
  if (!uploads::IsPlainName(recording) || !uploads::IsPlainName(background) ||
      !uploads::IsPlainName(video))
    return "";
  const std::string kind = Extension(recording);
  if (kind != "mp3" && kind != "wav") return "";
  const std::string uuid = NewUuidText();
  const std::string temp = JoinPath(GetAppDir(), kTempFolder);
  if (kind == "wav") {
    // GetRecordingPath adds ".wav" itself, so the extension and its dot come off first: "take.wav"
    // has 8 characters, and 8 - 3 - 1 leaves the 4 of "take".
    const std::string source =
        GetRecordingPath(recording.substr(0, recording.size() - kind.size() - 1));
    if (source.empty() || !uploads::IsRegularFile(source)) return "";
    recording = JoinPath(temp, uuid + ".mp3");
    if (Mp3Encoder().EncodeFile(source, recording, uploads::ResultSettings()) != Mp3Encoder::kOk)
      return "";
  } else {
    recording = JoinPath(JoinPath(GetAppDir(), kDubbingWavFolder), recording);
  }
  // Kept because background becomes a full path on the next line, while the extension must come
  // from the name alone: a dot in a folder's name could be taken for it.
  const std::string background_name = background;
  background = JoinPath(folder, background_name);
  video = JoinPath(folder, video);
  const std::string output_name = uuid + extension;
  const std::string output = JoinPath(temp, output_name);

  if (!uploads::IsRegularFile(background)) {
    const std::string bg_kind = Extension(background_name);
    // A missing WAV background passes this test but has nothing to be made from, so the check
    // after this block refuses it.
    if (!rebuild_background || (bg_kind != "mp3" && bg_kind != "wav")) return "";
    if (bg_kind == "mp3") {
      // Only the extension changes: "mp3_bg.mp3" comes from "mp3_bg.wav".
      const std::string wav = JoinPath(
          folder, background_name.substr(0, background_name.size() - bg_kind.size()) + "wav");
      if (!uploads::IsRegularFile(wav) ||
          Mp3Encoder().EncodeFile(wav, background, uploads::ResultSettings()) != Mp3Encoder::kOk)
        return "";
    }
  }
  // The video and a recording that came as MP3 have not been looked at until here.
  if (!uploads::IsRegularFile(recording) || !uploads::IsRegularFile(background) ||
      !uploads::IsRegularFile(video))
    return "";

  // Taken only after the inputs are ready, so a call refused earlier never waits for another
  // call's mix.
  ScopedLock mixing(&video_mix_lock_);
  FfmpegMixer mixer(kMixTimeoutSeconds);
  if (!mixer.BuildMixCommand(background, recording, video, output) || !mixer.Run()) return "";
  return std::string(engine::kProgramServedPrefix) + kTempFolder + "/" + output_name;
}

std::string ZavRunner::PrepareMixedMp3ToMp4(int32_t unit_id, int32_t unit_type,
                                            std::string& recording, std::string& background,
                                            std::string& video) {
  if ((unit_type != 13 && unit_type != 131 && unit_type != 41) || recording.empty()) return "";
  const std::string units = JoinPath(GetAppDir(), kUnitZipFolder);
  const std::string folder =
      JoinPath(JoinPath(units, std::to_string(unit_type)), std::to_string(unit_id));
  // One missing name is enough to read the unit's file, which then replaces both: a background
  // passed without a video gives way to the file's own.
  if ((background.empty() || video.empty()) && DirectoryExists(units)) {
    if (unit_type == 13) {
      ReadListXml(folder, background, video);
    } else {
      ReadDataJson(folder, background, video);
    }
  }
  if (background.empty() || video.empty()) return "";
  return MixVideo(folder, true, unit_type == 13 ? ".webm" : ".mp4", recording, background, video);
}

std::string ZavRunner::PrepareActivityMixedMp3ToMp4(int32_t /*unused*/, const std::string& file_id,
                                                    std::string& recording, std::string& background,
                                                    std::string& video) {
  // The id becomes a folder name, so it must be plain to stay a single folder directly below
  // kActivityResFolder.
  if (!uploads::IsPlainName(file_id) || recording.empty()) return "";
  const std::string folder =
      JoinPath(JoinPath(JoinPath(GetAppDir(), kUnitZipFolder), kActivityResFolder), file_id);
  if (background.empty() || video.empty()) ReadDataJson(folder, background, video);
  if (background.empty() || video.empty()) return "";
  // With false, a missing background ends the mix with "", even when a WAV of the same name lies
  // beside it.
  return MixVideo(folder, false, ".mp4", recording, background, video);
}

}  // namespace zavenko
