// The video-mix requests with the real encoder, over the layer's test double: the mix of a
// unit and of an activity, and the refusal of names that would leave their folders.
#include "zavenko/bindings/binding_mixedmp3tomp4.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/testing/test_layer.h"
#include "platform/process_runner.h"
#include "tests/support/temp_dir.h"
#include "zavenko/bridge/zav_message_delegate_set.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/ffmpeg_mixer.h"
#include "zavenko/util/file_util.h"

namespace zavenko {
namespace {

using engine::ListValue;
using engine::ProcessMessage;
using engine::RefPtr;

bool MakeFixture(const std::string& source, const std::string& out) {
  std::string ffmpeg = platform::FindProgramOnPath("ffmpeg");
  platform::ProcessResult r = platform::RunProcess(
      {ffmpeg, "-loglevel", "error", "-f", "lavfi", "-i", source, "-y", out}, "/", 20000);
  return r.outcome == platform::ProcessResult::Outcome::kExited && r.exit_code == 0;
}

class TestSet : public MessageDelegateSet {
 public:
  TestSet() : MessageDelegateSet(Empty()) {}
};

class MixRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    if (platform::FindProgramOnPath("ffmpeg").empty()) GTEST_SKIP() << "no ffmpeg";
    SetFfmpegProgram("");
    runner.SetAppDir(dir.path());
    ASSERT_TRUE(CreateDirectoryTree(dir.Join("temp")));
    const std::string unit = dir.Join("unit_zip_dl/131/9/");
    const std::string activity = dir.Join("unit_zip_dl/AcitivityRes/act1/");
    ASSERT_TRUE(CreateDirectoryTree(unit) && CreateDirectoryTree(activity));
    ASSERT_TRUE(MakeFixture("sine=frequency=440:duration=1", unit + "bg.wav"));
    ASSERT_TRUE(MakeFixture("testsrc=duration=1:size=64x48:rate=10", unit + "film.mp4"));
    ASSERT_TRUE(MakeFixture("sine=frequency=660:duration=1", dir.Join("temp/take.wav")));
    dir.WriteFile("unit_zip_dl/131/9/data.json",
                  R"({"cartoon": {"video": "film.mp4", "bgMusic": "bg.wav"}})");
    dir.WriteFile("unit_zip_dl/131/8/data.json",
                  R"({"cartoon": {"video": "../9/film.mp4", "bgMusic": "../9/bg.wav"}})");
    ASSERT_TRUE(CopyDirectoryTree(unit, activity));
    const std::string film_unit = dir.Join("unit_zip_dl/13/9/");
    ASSERT_TRUE(CreateDirectoryTree(film_unit));
    ASSERT_TRUE(CopyDirectoryTree(unit, film_unit));
    ASSERT_TRUE(MakeFixture("testsrc=duration=1:size=64x48:rate=10", film_unit + "film.webm"));
    dir.WriteFile("unit_zip_dl/13/9/list.xml",
                  "<xml><playUrl>film.webm</playUrl><wavUrl>bg.wav</wavUrl></xml>");
    binding_mixedmp3tomp4::createBindingDelegates(&set);
  }

  // "status|text" of the one reply.
  std::string Ask(const std::string& name, const ListValue& args) {
    RefPtr<ProcessMessage> m = ProcessMessage::Create(name);
    *m->GetArgumentList() = args;
    EXPECT_TRUE(set.OnProcessMessageReceived(RefPtr<engine::Browser>(browser.get()), m));
    tasks.RunUntilIdle();
    if (browser->sent().size() != 1) return "replies: " + std::to_string(browser->sent().size());
    RefPtr<ProcessMessage> reply = browser->sent()[0];
    browser->ClearSent();
    EXPECT_EQ(name, reply->GetName());
    return reply->args().GetString(0) + "|" + reply->args().GetString(1);
  }

  zavtest::TempDir dir;
  engine::testing::TestTaskBackend tasks;
  ZavRunner runner;
  TestSet set;
  RefPtr<engine::testing::TestBrowser> browser{new engine::testing::TestBrowser(8)};
};

ListValue UnitArgs(int id, int type, const std::string& rec, const std::string& music,
                   const std::string& video) {
  ListValue a;
  a.SetInt(0, id);
  a.SetInt(1, type);
  a.SetString(2, rec);
  a.SetString(3, music);
  a.SetString(4, video);
  return a;
}

ListValue ActivityArgs(const std::string& file_id, const std::string& rec, const std::string& music,
                       const std::string& video) {
  ListValue a;
  a.SetString(0, file_id);
  a.SetString(1, rec);
  a.SetString(2, music);
  a.SetString(3, video);
  return a;
}

TEST_F(MixRequests, MixesIntoAVideoOfOurOwnName) {
  struct Case {
    const char* request;
    ListValue args;
  } cases[] = {
      {"JsExt.MixedMp3ToMp4#k", UnitArgs(9, 131, "take.wav", "", "")},
      {"JsExt.MixedMp3ToMp4", UnitArgs(9, 131, "take.wav", "bg.wav", "film.mp4")},
      {"JsExt.ActivityMixedMp3ToMp4#k", ActivityArgs("act1", "take.wav", "", "")},
      {"JsExt.MixedMp3ToMp4", UnitArgs(9, 13, "take.wav", "", "")},
  };
  for (const Case& c : cases) {
    const std::string got = Ask(c.request, c.args);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(
        got, m, std::regex("ZAV_OK\\|vidavo://webapps/(temp/[0-9a-f-]{36}\\.(mp4|webm))")))
        << c.request << " " << got;
    EXPECT_GT(GetFileSize64(dir.Join(m[1].str())), 0u) << c.request;
  }
}

TEST_F(MixRequests, NamesThatLeaveTheirFolderAreRefused) {
  struct Case {
    const char* what;
    const char* request;
    ListValue args;
    const char* answer;
  } cases[] = {
      {"recording path", "JsExt.MixedMp3ToMp4", UnitArgs(9, 131, "../temp/take.wav", "", ""),
       "ZAV_ERROR|合成参数错误"},
      {"music path", "JsExt.MixedMp3ToMp4", UnitArgs(9, 131, "take.wav", "../9/bg.wav", "film.mp4"),
       "ZAV_ERROR|合成参数错误"},
      {"unit data paths", "JsExt.MixedMp3ToMp4", UnitArgs(8, 131, "take.wav", "", ""),
       "ZAV_ERROR|视频合成失败"},
      {"activity id", "JsExt.ActivityMixedMp3ToMp4", ActivityArgs("..", "take.wav", "", ""),
       "ZAV_ERROR|合成参数错误"},
      {"not a dubbing unit", "JsExt.MixedMp3ToMp4", UnitArgs(9, 5, "take.wav", "", ""),
       "ZAV_ERROR|合成参数错误"},
      {"other extension", "JsExt.MixedMp3ToMp4", UnitArgs(9, 131, "take.ogg", "", ""),
       "ZAV_ERROR|视频合成失败"},
      {"missing recording", "JsExt.MixedMp3ToMp4", UnitArgs(9, 131, "gone.wav", "", ""),
       "ZAV_ERROR|视频合成失败"},
      {"no arguments", "JsExt.ActivityMixedMp3ToMp4", ListValue(), "ZAV_ERROR|合成参数错误"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.answer, Ask(c.request, c.args)) << c.what;
  // Nothing was made in the recordings folder.
  std::vector<std::string> made;
  for (const char* ext : {"*.mp4", "*.webm"}) {
    if (DeleteFilesInFolder(dir.Join("temp"), ext)) made.push_back(ext);
  }
  EXPECT_TRUE(made.empty());
}

}  // namespace
}  // namespace zavenko
