// The video-mix requests. Requests arrive on UI; reading the unit data and running the
// encoder happen on FILE, which replies.
#include "zavenko/bindings/binding_mixedmp3tomp4.h"

#include <rapidjson/document.h>
#include <unistd.h>

#include <pugixml.hpp>
#include <string>

#include "engine/program_page.h"
#include "engine/thread.h"
#include "zavenko/bindings/handler_frame.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/runner/zav_uuid.h"
#include "zavenko/util/ffmpeg_mixer.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/json_text.h"
#include "zavenko/util/program_folders.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace binding_mixedmp3tomp4 {
namespace {

using namespace handler_frame;

// Two requests are turned into one Mix job on the thread where they arrive, and arguments that
// fail the checks there are answered at once. A good job is copied into a FILE task, where RunMix
// fills in missing media names, finds the recording, runs the encoder and returns an address or an
// empty string. MixReply turns that string into the two-part answer, so an empty address is the
// failure signal for the whole chain.
const char kMixed[] = "JsExt.MixedMp3ToMp4";
const char kActivityMixed[] = "JsExt.ActivityMixedMp3ToMp4";
const char kBadArguments[] = "合成参数错误";
const char kMixFailed[] = "视频合成失败";
constexpr int kMixTimeoutSeconds = 30;
constexpr size_t kMaxUnitDataBytes = 1 << 20;

// Travels by value, so the FILE task works on its own copy and RunMix may replace the names in it.
// The activity request leaves list_xml false and therefore reads data.json.
struct Mix {
  std::string folder;  // the unit's or the activity's folder
  bool list_xml = false;
  std::string extension;
  std::string recording, music, video;
};

// Overwrites both names even when just one was empty, so music and video come from the same
// source. Missing list.xml nodes give empty text and still return true; the caller's name check
// decides about them.
bool ReadUnitData(Mix* mix) {
  std::string text;
  if (mix->list_xml) {
    const std::string path = JoinPath(mix->folder, "list.xml");
    // Checked before parsing, to bound the memory used: 1 << 20 is 1,048,576 bytes, and a file of
    // exactly that size is still read.
    if (GetFileSize64(path) > kMaxUnitDataBytes) return false;
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str())) return false;
    mix->video = doc.child("xml").child("playUrl").text().get();
    mix->music = doc.child("xml").child("wavUrl").text().get();
    return true;
  }
  const std::string path = JoinPath(mix->folder, "data.json");
  if (GetFileSize64(path) > kMaxUnitDataBytes || !ReadFileToString(path, text)) return false;
  rapidjson::Document doc;
  if (!ParseJsonText(text, doc) || !doc.IsObject()) return false;
  auto cartoon = doc.FindMember("cartoon");
  if (cartoon == doc.MemberEnd() || !cartoon->value.IsObject()) return false;
  auto video = cartoon->value.FindMember("video");
  auto music = cartoon->value.FindMember("bgMusic");
  // GetString needs a string value, so presence and type are settled before either name is read.
  if (video == cartoon->value.MemberEnd() || !video->value.IsString() ||
      music == cartoon->value.MemberEnd() || !music->value.IsString())
    return false;
  mix->video = Utf8ToAnsi(video->value.GetString());
  mix->music = Utf8ToAnsi(music->value.GetString());
  return true;
}

// The tail must be shorter than the name: "a.wav" matches, ".wav" alone does not. Case counts, so
// "a.WAV" does not match either.
bool EndsWith(const std::string& s, const char* tail) {
  const std::string t(tail);
  return s.size() > t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// The address of the mixed video, or "" with nothing left behind.
std::string RunMix(Mix mix) {
  ZavRunner* runner = ZavRunner::Get();
  if (!runner) return "";
  if ((mix.music.empty() || mix.video.empty()) && !ReadUnitData(&mix)) return "";
  // Repeated here because the names may now come from the unit's file and not from the request,
  // and they are joined to the folder below.
  if (!IsPlainFileName(mix.music) || !IsPlainFileName(mix.video)) return "";
  std::string recording;
  // "take1.wav" has 9 characters, so the first 5, "take1", are looked up. Any other ending than
  // these two leaves the path empty and ends the mix.
  if (EndsWith(mix.recording, ".wav")) {
    recording = runner->GetRecordingPath(mix.recording.substr(0, mix.recording.size() - 4));
  } else if (EndsWith(mix.recording, ".mp3")) {
    recording = JoinPath(JoinPath(runner->GetAppDir(), kDubbingWavFolder), mix.recording);
  }
  if (recording.empty()) return "";
  // The encoder's working folder is tidied once; later mixes on this thread reuse it.
  static bool prepared = false;
  // A failed preparation leaves the flag false, so the next mix tries again.
  if (!prepared) prepared = PrepareFfmpegFolder(runner->GetAppDir());
  if (!prepared) return "";
  const std::string name = NewUuidText() + mix.extension;
  const std::string output = JoinPath(JoinPath(runner->GetAppDir(), kTempFolder), name);
  FfmpegMixer mixer(kMixTimeoutSeconds);
  // The encoder runs only if the command could be built; a failure of either step removes whatever
  // output was begun.
  if (!mixer.BuildMixCommand(JoinPath(mix.folder, mix.music), recording,
                             JoinPath(mix.folder, mix.video), output) ||
      !mixer.Run()) {
    unlink(output.c_str());
    return "";
  }
  return std::string(engine::kProgramServedPrefix) + kTempFolder + "/" + name;
}

// ["ZAV_OK", address] or ["ZAV_ERROR", error] when there is no address.
ListValue MixReply(const std::string& address, const char* error) {
  ListValue reply;
  reply.SetString(0, address.empty() ? "ZAV_ERROR" : "ZAV_OK");
  reply.SetString(1, address.empty() ? std::string(error) : address);
  return reply;
}

// Empty is let through because it asks RunMix to read the names from the folder.
bool PlainOrEmpty(const std::string& name) { return name.empty() || IsPlainFileName(name); }

class MessageRouterDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m) return false;
    const std::string name = m->GetName();
    const ListValue& a = m->args();
    ZavRunner* runner = ZavRunner::Get();
    Mix mix;
    bool ok = false;
    if (Claims(name, kMixed)) {
      ok = runner && HasLayout(a, {ValueType::kInt, ValueType::kInt, ValueType::kString,
                                   ValueType::kString, ValueType::kString});
      const int32_t type = ok ? a.GetInt(1) : 0;
      ok = ok && (type == 13 || type == 131 || type == 41);
      if (ok) {
        // Type 131 with id 7 ends in "131/7" under the unit folder.
        mix.folder =
            JoinPath(JoinPath(JoinPath(runner->GetAppDir(), kUnitZipFolder), std::to_string(type)),
                     std::to_string(a.GetInt(0)));
        mix.list_xml = type == 13;
        mix.extension = type == 13 ? ".webm" : ".mp4";
        mix.recording = a.GetString(2);
        mix.music = a.GetString(3);
        mix.video = a.GetString(4);
      }
    } else if (Claims(name, kActivityMixed)) {
      // The file id becomes a folder name in the path, hence its own check; the other request
      // builds its folder from integers.
      ok = runner &&
           HasLayout(a, {ValueType::kString, ValueType::kString, ValueType::kString,
                         ValueType::kString}) &&
           IsPlainFileName(a.GetString(0));
      if (ok) {
        mix.folder =
            JoinPath(JoinPath(JoinPath(runner->GetAppDir(), kUnitZipFolder), kActivityResFolder),
                     a.GetString(0));
        mix.extension = ".mp4";
        mix.recording = a.GetString(1);
        mix.music = a.GetString(2);
        mix.video = a.GetString(3);
      }
    } else {
      return false;
    }
    ok = ok && IsPlainFileName(mix.recording) && PlainOrEmpty(mix.music) && PlainOrEmpty(mix.video);
    if (!ok) {
      Reply(browser, name, MixReply("", kBadArguments));
      return true;
    }
    // Captures copies, since the locals are gone by the time the task runs.
    engine::PostTask(engine::ThreadId::FILE, [browser, name, mix] {
      Reply(browser, name, MixReply(RunMix(mix), kMixFailed));
    });
    return true;
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_mixedmp3tomp4
}  // namespace zavenko
