// Raw recordings become 16 kHz mono 16-bit WAV files, whole or not at all; hostile names
// and planted links are refused.
#include "zavenko/bindings/binding_recordsave.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/testing/test_layer.h"
#include "tests/support/temp_dir.h"
#include "zavenko/bridge/zav_message_delegate_set.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/unique_sndfile.h"

namespace zavenko {
namespace {

using engine::ProcessMessage;
using engine::RefPtr;

// Builds raw 16-bit recordings in a temporary directory, hands them to binding_recordsave directly
// and then through its "JsExt.RecordSave" request, and reads the results back with libsndfile.
// RawOf makes the input: a little-endian square wave that flips sign after 20 samples, two bytes a
// sample, so 100 samples give 200 bytes. The first two tests call SaveRawAsWav, whose result is a
// length in milliseconds or -1. The last one sends messages, lets the queued tasks run and
// compares the replies.
std::string RawOf(size_t samples) {
  std::string raw(samples * 2, '\0');
  for (size_t i = 0; i < samples; ++i) {
    const int16_t v = static_cast<int16_t>((i % 40) < 20 ? 3000 : -3000);
    raw[2 * i] = static_cast<char>(v & 0xff);
    raw[2 * i + 1] = static_cast<char>((v >> 8) & 0xff);
  }
  return raw;
}

struct WavInfo {
  int rate = 0, channels = 0, format = 0;
  long frames = -1;
};
// frames stays at -1 when libsndfile cannot open the file, which keeps an absent or broken WAV
// apart from a valid one with 0 frames. SF_INFO starts zeroed because sf_open in read mode wants
// its format field to be 0.
WavInfo ReadWav(const std::string& path) {
  SF_INFO info = {};
  WavInfo out;
  if (!zavenko::UniqueSndfile(sf_open(path.c_str(), SFM_READ, &info))) return out;
  out = {info.samplerate, info.channels, info.format, static_cast<long>(info.frames)};
  return out;
}

TEST(RecordSave, WritesSixteenKilohertzMonoOfTheRawLength) {
  // frames is samples * 16000 / rate and ms is samples * 1000 / rate: 4000 samples at 8000 Hz
  // become 8000 frames and 500 ms. An empty recording is a success of 0 ms, not a failure.
  struct Case {
    int rate;
    size_t samples;
    long frames;  // expected at 16 kHz
    int64_t ms;
  } cases[] = {
      {16000, 16000, 16000, 1000},
      {8000, 4000, 8000, 500},
      {44100, 44100, 16000, 1000},
      {16000, 0, 0, 0},
  };
  zavtest::TempDir dir;
  for (const Case& c : cases) {
    dir.WriteFile("raw", RawOf(c.samples));
    const std::string wav = dir.Join("out.wav");
    EXPECT_EQ(c.ms, binding_recordsave::SaveRawAsWav(dir.Join("raw"), c.rate, wav)) << c.rate;
    WavInfo info = ReadWav(wav);
    EXPECT_EQ(16000, info.rate) << c.rate;
    EXPECT_EQ(1, info.channels);
    EXPECT_EQ(SF_FORMAT_WAV | SF_FORMAT_PCM_16, info.format);
    EXPECT_EQ(c.frames, info.frames) << c.rate;
  }
}

TEST(RecordSave, FailureLeavesTheOldFileAndNoPart) {
  zavtest::TempDir dir;
  dir.WriteFile("old.wav", "old");
  dir.WriteFile("secret", RawOf(100));
  ASSERT_EQ(0, symlink(dir.Join("secret").c_str(), dir.Join("link").c_str()));
  // The link points at a usable recording, so it has to be refused for being a link, not for what
  // it holds. "." names a directory.
  struct Case {
    const char* raw;
  } cases[] = {{"missing"}, {"link"}, {"."}};
  for (const Case& c : cases) {
    EXPECT_EQ(-1, binding_recordsave::SaveRawAsWav(dir.Join(c.raw), 16000, dir.Join("old.wav")))
        << c.raw;
    EXPECT_EQ("old", dir.ReadFile("old.wav")) << c.raw;
  }
  // A link where the WAV goes is replaced, never written through.
  ASSERT_EQ(0, symlink(dir.Join("secret").c_str(), dir.Join("target.wav").c_str()));
  // 100 samples at 16000 Hz last 6.25 ms, reported in whole milliseconds as 6.
  EXPECT_EQ(6, binding_recordsave::SaveRawAsWav(dir.Join("secret"), 16000, dir.Join("target.wav")));
  EXPECT_EQ(RawOf(100), dir.ReadFile("secret"));
  EXPECT_EQ(16000, ReadWav(dir.Join("target.wav")).rate);
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(std::string::npos, entry.path().string().find(".part")) << entry.path();
}

class TestSet : public MessageDelegateSet {
 public:
  TestSet() : MessageDelegateSet(Empty()) {}
};

// The request as a page sends it, over the test double: bad arguments answer at once and
// touch nothing; a good one answers after the file work.
TEST(RecordSave, RequestChecksItsArguments) {
  zavtest::TempDir dir;
  engine::testing::TestTaskBackend tasks;
  ZavRunner runner;
  runner.SetAppDir(dir.path());
  dir.WriteFile("temp/raw1", RawOf(1600));
  // Raw names are looked up in temp under the app directory. This file really exists one level up,
  // so "../outside" must fail on its name and not because nothing is there.
  dir.WriteFile("outside", RawOf(1600));
  TestSet set;
  binding_recordsave::createBindingDelegates(&set);
  RefPtr<engine::testing::TestBrowser> browser(new engine::testing::TestBrowser(4));

  struct Case {
    std::vector<std::string> args;  // raw name, rate, name; "" for a number left out
    const char* answer;
  } cases[] = {
      {{"raw1", "16000", "take"}, "ZAV_OK|take|100"},
      {{"../outside", "16000", "take2"}, "ZAV_ERROR|保存录音参数错误"},
      {{"raw1", "16000", "../../escape"}, "ZAV_ERROR|保存录音参数错误"},
      {{"raw1", "16000", std::string("a\0b", 3)}, "ZAV_ERROR|保存录音参数错误"},
      {{"raw1", "0", "take3"}, "ZAV_ERROR|保存录音参数错误"},
      {{"raw1", "", "take4"}, "ZAV_ERROR|保存录音参数错误"},
      {{"nope", "16000", "take5"}, "ZAV_ERROR|保存录音失败"},
  };
  for (const Case& c : cases) {
    RefPtr<ProcessMessage> m = ProcessMessage::Create("JsExt.RecordSave#k");
    m->GetArgumentList()->SetString(0, c.args[0]);
    // An empty rate goes out as the text "16000": the right digits in the wrong type, refused just
    // like the number 0.
    if (c.args[1].empty())
      m->GetArgumentList()->SetString(1, "16000");
    else
      m->GetArgumentList()->SetInt(1, std::stoi(c.args[1]));
    m->GetArgumentList()->SetString(2, c.args[2]);
    // A request with bad arguments still counts as handled; the refusal travels in the reply.
    ASSERT_TRUE(set.OnProcessMessageReceived(RefPtr<engine::Browser>(browser.get()), m));
    tasks.RunUntilIdle();
    ASSERT_EQ(1u, browser->sent().size());
    // Keeps a reference of its own, as ClearSent empties the list before the reply is read.
    RefPtr<ProcessMessage> reply = browser->sent()[0];
    browser->ClearSent();
    EXPECT_EQ("JsExt.RecordSave#k", reply->GetName());
    std::string got = reply->args().GetString(0) + "|" + reply->args().GetString(1);
    // Success has a third argument, the length: 1600 samples at 16000 Hz give 100 ms. Errors have
    // two.
    if (reply->args().GetSize() == 3) got += "|" + std::to_string(reply->args().GetInt(2));
    EXPECT_EQ(c.answer, got) << c.args[0] << " " << c.args[2];
  }
  EXPECT_EQ(16000, ReadWav(dir.Join("temp/take.wav")).rate);
  EXPECT_EQ("", dir.ReadFile("temp/take2.wav"));
  // One more letter without a '#' before it makes a different request, which the set leaves
  // unhandled.
  EXPECT_FALSE(set.OnProcessMessageReceived(RefPtr<engine::Browser>(browser.get()),
                                            ProcessMessage::Create("JsExt.RecordSaveX")));
}

}  // namespace
}  // namespace zavenko
