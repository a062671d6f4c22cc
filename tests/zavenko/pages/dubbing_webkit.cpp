// The dubbing task pages in WebKitGTK under a display, with nothing stood in for: the
// program's renderer, the query dispatcher, the handlers' delegate set (recorder, save, local
// scoring engine, video mix) and a microphone of the test's own (an ALSA device fed from a
// FIFO) into which espeak-ng or flite speaks each line on its cue while the clip plays. The
// clip is a short MP4 made with ffmpeg, its background only a WAV. Screenshots stay in
// build/page-shots/dubbing_*.png.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/window.h"
#include "platform/process_runner.h"
#include "tests/support/fifo_microphone.h"
#include "tests/support/raw_sqlite.h"
#include "tests/support/speech_maker.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_maker.h"
#include "tests/zavenko/pages/page_window_fixture.h"
#include "tests/zavenko/pages/shell_client.h"
#include "zavenko/eval/speech_audio.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

using engine::ProcessMessage;
using engine::RefPtr;

// The lines and where they start in the clip.
const struct {
  const char* role;
  const char* text;
  double start;
} kLines[] = {{"Peppa", "I like apples.", 0.5},
              {"George", "I like bananas very much.", 3.0},
              {"Mummy", "Let us eat together.", 5.5}};
constexpr int kClipSeconds = 8;

std::vector<int16_t>* g_take = nullptr;
zavtest::FifoMicrophone* g_mic = nullptr;
bool g_has_video = false;

// A recording request has the speaker start the take: every line on its cue.
class SpeakingClient : public ShellClient {
 public:
  using ShellClient::ShellClient;
  int recordings = 0;

 protected:
  void Saw(const ProcessMessage& m) override {
    if (m.GetName() == "JsExt.Recording" && g_take && !g_take->empty()) {
      ++recordings;
      g_mic->Play(*g_take);
    }
  }
};

std::string Time(double seconds) {
  char text[16];
  snprintf(text, sizeof text, "00:%05.2f", seconds);
  return text;
}

void WriteClip(zavtest::TempDir& dir) {
  std::string list;
  for (size_t i = 0; i < sizeof kLines / sizeof kLines[0]; ++i) {
    list += std::string(i ? "," : "") + "{\"role\":\"" + kLines[i].role + "\",\"content\":\"" +
            kLines[i].text + "\",\"senId\":" + std::to_string(i) + ",\"startTime\":\"" +
            Time(kLines[i].start) + "\",\"endTime\":\"" + Time(kLines[i].start + 2.2) +
            "\",\"duration\":\"00:02.20\",\"priority\":1}";
  }
  const std::string json =
      "{\"cartoon\":{\"name\":\"Peppa's Breakfast <b>早餐</b>\",\"video\":\"clip 1.mp4\","
      "\"bgMusic\":\"bg.mp3\",\"previewImg\":\"preview.png\",\"datFile\":\"allSen.dat\"},"
      "\"detailList\":[" + list + "]}";
  dir.WriteFile("unit_zip_dl/131/9901/data.json", json);
  zavtest::MakeWav(dir.Join("unit_zip_dl/131/9901/bg.wav"), 16000, 16000L * kClipSeconds);
  const std::string ffmpeg = platform::FindProgramOnPath("ffmpeg");
  if (ffmpeg.empty()) return;
  const platform::ProcessResult r = platform::RunProcess(
      {ffmpeg, "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
       "testsrc=size=320x240:rate=10:duration=" + std::to_string(kClipSeconds), "-c:v", "mpeg4",
       "-q:v", "8", "-pix_fmt", "yuv420p", dir.Join("unit_zip_dl/131/9901/clip 1.mp4")},
      "", 60000);
  g_has_video = r.outcome == platform::ProcessResult::Outcome::kExited && r.exit_code == 0;
}

// The take: quiet, then each line spoken from its cue on.
bool MakeTake(zavtest::TempDir& dir) {
  std::vector<int16_t> take;
  for (const auto& line : kLines) {
    const std::string wav = dir.Join("line.wav");
    std::vector<int16_t> spoken;
    std::string error;
    if (!zavtest::MakeSpeech(wav, line.text) || !ReadSpeechSamples(wav, &spoken, &error))
      return false;
    const size_t cue = static_cast<size_t>(line.start * zavtest::FifoMicrophone::kRate);
    if (take.size() < cue) take.resize(cue, 0);
    take.insert(take.end(), spoken.begin(), spoken.end());
  }
  take.resize(static_cast<size_t>(kClipSeconds) * zavtest::FifoMicrophone::kRate, 0);
  g_take = new std::vector<int16_t>(take);
  return true;
}

class DubbingWebkit : public zavtest::PageWindowFixture<SpeakingClient> {
 protected:
  static void SetUpTestSuite() {
    setenv("JACK_NO_START_SERVER", "1", 1);
    StartSuite([](zavtest::TempDir& dir) {
      WriteClip(dir);
      if (!MakeTake(dir)) g_take = nullptr;
      // Before the web process starts, so that it reads the same ALSA configuration.
      g_mic = new zavtest::FifoMicrophone(dir.path(), 0);
      dir.WriteFile("temp/.made", "");
    });
  }
  static void TearDownTestSuite() {
    PageWindowFixture<SpeakingClient>::TearDownTestSuite();
    delete g_mic;
    delete g_take;
  }
  void SetUp() override {
    ResetFolder(7);
    runner_.CreateJobPools();
    // Each test starts without a take of an earlier one.
    unlink(dir_->Join("temp/db_0_131_9901.wav").c_str());
  }
  std::string Query(const std::string& sql) {
    zavtest::RawSqlite raw(dir_->Join("7.db"));
    sqlite3_stmt* statement = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(raw.get(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
      return "<bad query>";
    while (sqlite3_step(statement) == SQLITE_ROW) {
      for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        const unsigned char* t = sqlite3_column_text(statement, i);
        out += (i ? "|" : "") + std::string(t ? reinterpret_cast<const char*>(t) : "");
      }
      out += ";";
    }
    sqlite3_finalize(statement);
    return out;
  }
};

// The harness's helpers: the dubbing frame inside the outer page.
const char kCommon[] = R"(
function inner() { return win().document.getElementById('frame').contentWindow; }
function idoc() { return inner().document; }
function ready() { return idoc().documentElement.dataset.ready === '1'; }
function text(sel) { var n = idoc().querySelector(sel); return n ? n.textContent : '<none>'; }
setTimeout(function() {
  var v = idoc && idoc().getElementById('video');
  app.sendMessage('Test.Done', ['stopped', v ? String(v.readyState) : 'no video',
                                text('#video-error'), text('#record-status'), text('#status')]);
}, 28000);
)";

// The three frames of each name show the clip and its lines alike; the title from the unit
// stays text.
TEST_F(DubbingWebkit, EveryNameShowsTheClipAndItsLines) {
  if (!g_has_video) GTEST_SKIP() << "no ffmpeg to make the clip";
  for (const char* page : {"pop_dubbing.tpl", "dub_detail.tpl", "pop_zydubbing.tpl"}) {
    const std::string name = page;
    RefPtr<SpeakingClient> client = new SpeakingClient(dir_->path());
    const std::vector<std::string> got = OpenHarness(
        "dubbing_" + name.substr(0, name.size() - 4),
        zavtest::HarnessPage(name + "?caller=list&unitId=9901&unitType=131", std::string(kCommon) + R"(
when(function() { return ready() && idoc().getElementById('video').readyState >= 1; }, function() {
  var d = idoc(), v = d.getElementById('video');
  app.sendMessage('Test.Done', [
    inner().location.pathname.replace(/.*\//, ''), d.querySelector('h1').textContent,
    String(d.querySelectorAll('h1 b').length), String(d.querySelectorAll('.dub-line').length),
    [].map.call(d.querySelectorAll('.dub-text'), function(n) { return n.textContent; }).join('|'),
    String(v.src.indexOf('blob:') === 0), String(Math.round(v.duration)),
    String(d.getElementById('record').disabled), String(d.getElementById('publish').disabled)]);
});
)"),
        client, 1280, 800, true);
    EXPECT_EQ(got, (std::vector<std::string>{
                       name.substr(0, name.size() - 4) + "_ifm.tpl",
                       "Peppa's Breakfast <b>早餐</b>", "0", "3",
                       "I like apples.|I like bananas very much.|Let us eat together.", "true",
                       std::to_string(kClipSeconds), "false", "true"}))
        << page;
  }
  // The background MP3 was made once, from the WAV.
  EXPECT_EQ(access(dir_->Join("unit_zip_dl/131/9901/bg.mp3").c_str(), F_OK), 0);
}

// The take over the whole clip is scored line by line and kept as the unit's result under
// the dubbing's action; reopening shows the kept score and the take can be heard again.
TEST_F(DubbingWebkit, TheLinesSpokenOnTheirCuesAreScoredAndKept) {
  if (!g_has_video) GTEST_SKIP() << "no ffmpeg to make the clip";
  ASSERT_NE(g_take, nullptr) << "espeak-ng or flite could not speak the lines";
  RefPtr<SpeakingClient> client = new SpeakingClient(dir_->path());
  const std::vector<std::string> got = OpenHarness(
      "dubbing_recorded",
      zavtest::HarnessPage("pop_dubbing.tpl?caller=list&unitId=9901&unitType=131",
                           std::string(kCommon) + R"(
when(ready, function() {
  var d = idoc();
  d.getElementById('record').click();
  when(function() { return d.getElementById('unit-score').textContent !== '' ||
                           d.getElementById('record-status').className === 'error-text'; },
       function() {
    var scores = [].map.call(d.querySelectorAll('.dub-line .score'),
                             function(n) { return n.textContent; });
    var status = text('#record-status');
    d.getElementById('submit').click();
    when(function() { return text('#status') === '成绩已提交'; }, function() {
      requestAnimationFrame(function() {
        app.sendMessage('Test.Done', [status, text('#unit-score'),
                                      String(d.getElementById('mine').disabled)].concat(scores));
      });
    });
  });
});
)"),
      client, 1280, 800, true);
  ASSERT_EQ(got.size(), 6u) << (got.empty() ? "no report" : got[0] + " " + got.back());
  EXPECT_EQ(got[0], "配音完成");
  EXPECT_EQ(got[2], "false");
  for (int i = 3; i < 6; ++i) EXPECT_GE(std::stoi(got[i]), 50) << "line " << i - 3;
  EXPECT_EQ(client->recordings, 1);
  EXPECT_EQ(Query("select objId, unitId, type, actionType from zav_resultlist"), "0|9901|131|41;");
  const std::string kept = Query("select fraction from zav_resultlist");
  ASSERT_FALSE(kept.empty());
  EXPECT_NEAR(std::stod(kept), std::stoi(got[1]), 1.0);
  EXPECT_EQ(access(dir_->Join("temp/db_0_131_9901.wav").c_str(), F_OK), 0);
}

}  // namespace
}  // namespace zavenko
