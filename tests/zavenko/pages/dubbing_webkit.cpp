// The dubbing task pages in WebKitGTK under a display, with nothing stood in for: the
// program's renderer, the query dispatcher, the handlers' delegate set (recorder, save, local
// scoring engine, video mix) and a microphone of the test's own (an ALSA device fed from a
// FIFO) into which espeak-ng or flite speaks each line on its cue while the clip plays. The
// pages show a clip made here with ffmpeg (a hostile title, a video name with a blank, only a
// WAV background) and the demo data set's two clips, unpacked as a download leaves them.
// Screenshots stay in build/page-shots/dubbing_*.png.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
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
#include "tests/zavenko/pages/speaking_page_fixture.h"
#include "tools/demo_data/demo_content.h"
#include "zavenko/eval/speech_audio.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/unzip.h"

namespace zavenko {
namespace {

using engine::ProcessMessage;
using engine::RefPtr;

// The lines of the clip made here and where they start.
const struct {
  const char* role;
  const char* text;
  double start;
} kLines[] = {{"Peppa", "I like apples.", 0.5},
              {"George", "I like bananas very much.", 3.0},
              {"Mummy", "Let us eat together.", 5.5}};
constexpr int kClipSeconds = 8;
constexpr int kClipUnit = 9801;

std::vector<int16_t>* g_take = nullptr;
bool g_has_video = false;

// A recording request has the speaker start the take: every line on its cue.
class SpeakingClient : public ShellClient {
 public:
  SpeakingClient(const std::string& dir, zavtest::FifoMicrophone* mic)
      : ShellClient(dir), mic_(mic) {}
  int recordings = 0;

 protected:
  void Saw(const ProcessMessage& m) override {
    if (m.GetName() == "JsExt.Recording" && g_take && !g_take->empty()) {
      ++recordings;
      mic_->Play(*g_take);
    }
  }

 private:
  zavtest::FifoMicrophone* mic_;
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
  const std::string folder = "unit_zip_dl/131/" + std::to_string(kClipUnit) + "/";
  dir.WriteFile(folder + "data.json", json);
  zavtest::MakeWav(dir.Join(folder + "bg.wav"), 16000, 16000L * kClipSeconds);
  const std::string ffmpeg = platform::FindProgramOnPath("ffmpeg");
  if (ffmpeg.empty()) return;
  const platform::ProcessResult r = platform::RunProcess(
      {ffmpeg, "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
       "testsrc=size=320x240:rate=10:duration=" + std::to_string(kClipSeconds), "-c:v", "mpeg4",
       "-q:v", "8", "-pix_fmt", "yuv420p", dir.Join(folder + "clip 1.mp4")},
      "", 60000);
  g_has_video = r.outcome == platform::ProcessResult::Outcome::kExited && r.exit_code == 0;
  // The same clip as a contest's resource.
  std::filesystem::create_directories(dir.Join("unit_zip_dl/AcitivityRes"));
  std::filesystem::copy(dir.Join(folder), dir.Join("unit_zip_dl/AcitivityRes/r9801"),
                        std::filesystem::copy_options::recursive);
}

// "mm:ss.ff" in seconds.
double Seconds(const std::string& time) {
  return std::stoi(time.substr(0, 2)) * 60 + std::stod(time.substr(3));
}

// The demo clips unpacked into their unit folders, as a download leaves them.
bool UnpackDemoClips(zavtest::TempDir& dir) {
  for (const zavdemo::DemoCartoon& clip : zavdemo::Demo().dubbingClips) {
    const std::string id = std::to_string(clip.id);
    const std::string folder = dir.Join("unit_zip_dl/131/" + id);
    std::filesystem::create_directories(folder);
    if (zavenko::UnzipToFolder(std::string(ZAV_DEMO_DIR) + "/resources/zip/131/" + id + ".zip",
                               folder) != 0)
      return false;
  }
  return true;
}

// The take over the first demo clip: quiet, then each line spoken from its cue on, but the
// second line replaced by another sentence, so that its score alone drops.
const char kWrongLine[] = "The weather is cold today.";
bool MakeTake(zavtest::TempDir& dir) {
  const zavdemo::DemoCartoon& clip = zavdemo::Demo().dubbingClips.at(0);
  std::vector<int16_t> take;
  for (size_t i = 0; i < clip.lines.size(); ++i) {
    const zavdemo::DemoCartoonLine& line = clip.lines[i];
    const std::string wav = dir.Join("line.wav");
    std::vector<int16_t> spoken;
    std::string error;
    if (!zavtest::MakeSpeech(wav, i == 1 ? kWrongLine : line.content) ||
        !ReadSpeechSamples(wav, &spoken, &error))
      return false;
    const size_t cue = static_cast<size_t>(Seconds(line.startTime) * zavtest::FifoMicrophone::kRate);
    if (take.size() < cue) take.resize(cue, 0);
    take.insert(take.end(), spoken.begin(), spoken.end());
  }
  take.resize(static_cast<size_t>(clip.seconds) * zavtest::FifoMicrophone::kRate, 0);
  g_take = new std::vector<int16_t>(take);
  return true;
}

bool g_demo_unpacked = false;

class DubbingWebkit : public zavtest::SpeakingPageFixture<SpeakingClient> {
 protected:
  static void SetUpTestSuite() {
    StartSpeakingSuite([](zavtest::TempDir& dir) {
      WriteClip(dir);
      g_demo_unpacked = UnpackDemoClips(dir);
      if (!MakeTake(dir)) g_take = nullptr;
    });
  }
  static void TearDownTestSuite() {
    SpeakingPageFixture<SpeakingClient>::TearDownTestSuite();
    delete g_take;
  }
  void SetUp() override {
    ResetFolder(7);
    runner_.CreateJobPools();
    // Each test starts without a take of an earlier one.
    unlink(dir_->Join("temp/db_5_131_9901.wav").c_str());
    unlink(dir_->Join("temp/db_0_131_9801.wav").c_str());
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
    RefPtr<SpeakingClient> client = new SpeakingClient(dir_->path(), mic_);
    const std::vector<std::string> got = OpenHarness(
        "dubbing_" + name.substr(0, name.size() - 4),
        zavtest::HarnessPage(name + "?caller=list&unitId=" + std::to_string(kClipUnit) +
                                 "&unitType=131",
                             std::string(kCommon) + R"(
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
  // The background MP3 was made from the WAV by the first render only.
  EXPECT_EQ(access(dir_->Join("unit_zip_dl/131/9801/bg.mp3").c_str(), F_OK), 0);

  // A unit not downloaded says so in place.
  RefPtr<SpeakingClient> client = new SpeakingClient(dir_->path(), mic_);
  EXPECT_EQ(OpenHarness("dubbing_dub_detail_missing",
                        zavtest::HarnessPage("dub_detail.tpl?unitId=404&unitType=131",
                                             std::string(kCommon) + R"(
when(ready, function() {
  app.sendMessage('Test.Done', [text('h1'), text('#no-video'),
                                String(idoc().querySelectorAll('video').length)]);
});
)"),
                        client, 1280, 800, true),
            (std::vector<std::string>{"趣味配音", "视频文件不存在，请先下载本单元", "0"}));
}

// A contest's resource shows the same clip and lines; it offers no publication, and a stage
// that shows no scores hides them.
TEST_F(DubbingWebkit, AContestResourceShowsItsClipWithoutPublication) {
  if (!g_has_video) GTEST_SKIP() << "no ffmpeg to make the clip";
  RefPtr<SpeakingClient> client = new SpeakingClient(dir_->path(), mic_);
  const std::vector<std::string> got = OpenHarness(
      "dubbing_pop_zvdsdubbing",
      zavtest::HarnessPage("pop_zvdsdubbing.tpl?caller=stage&stageId=3&activityId=4&resGroupId=5&"
                           "resId=6&fileId=r9801&uploadAudio=1&showScore=0",
                           std::string(kCommon) + R"(
when(function() { return ready() && idoc().getElementById('video').readyState >= 1; }, function() {
  var d = idoc(), v = d.getElementById('video');
  app.sendMessage('Test.Done', [d.querySelector('h1').textContent,
    String(d.querySelectorAll('.dub-line').length), String(v.src.indexOf('blob:') === 0),
    String(d.getElementById('publish').hidden), d.getElementById('unit').dataset.stageId,
    getComputedStyle(d.getElementById('unit-score')).visibility]);
});
)"),
      client, 1280, 800, true);
  EXPECT_EQ(got, (std::vector<std::string>{"Peppa's Breakfast <b>早餐</b>", "3", "true", "true",
                                           "3", "hidden"}));
  // The resource's track is only measured: nothing is made in its folder.
  EXPECT_NE(access(dir_->Join("unit_zip_dl/AcitivityRes/r9801/bg.mp3").c_str(), F_OK), 0);
}

// The take over the whole demo clip is scored line by line (the line spoken wrong scores
// low, the others well) and kept as the task unit's result under the dubbing's action; reopening shows the kept score, and the take of the
// earlier visit can be heard again.
TEST_F(DubbingWebkit, TheDemoClipsLinesSpokenOnTheirCuesAreScoredAndKept) {
  ASSERT_TRUE(g_demo_unpacked) << "no demo data set in " << ZAV_DEMO_DIR;
  ASSERT_NE(g_take, nullptr) << "espeak-ng or flite could not speak the lines";
  const std::string page = "pop_dubbing.tpl?caller=task&unitId=9901&unitType=131&objId=5";
  RefPtr<SpeakingClient> client = new SpeakingClient(dir_->path(), mic_);
  const std::vector<std::string> got = OpenHarness(
      "dubbing_recorded", zavtest::HarnessPage(page, std::string(kCommon) + R"(
when(ready, function() {
  var d = idoc();
  d.getElementById('record').click();
  when(function() { return d.getElementById('unit-score').textContent !== '' ||
                           d.getElementById('record-status').className === 'error-text'; },
       function() {
    var scores = [].map.call(d.querySelectorAll('.dub-line .score'),
                             function(n) { return n.textContent; });
    var status = text('#record-status');
    // Closing now would lose the score: the page asks first, and a cancel keeps it open.
    var closed = false;
    var asked = inner().zavConfirmClose(function() { closed = true; });
    var question = [String(asked), String(d.getElementById('leave-dialog').hidden), text('#leave-text')];
    d.getElementById('leave-cancel').click();
    d.getElementById('submit').click();
    when(function() { return text('#status') === '成绩已提交'; }, function() {
      requestAnimationFrame(function() {
        app.sendMessage('Test.Done', [status, text('#unit-score'),
                                      String(d.getElementById('mine').disabled)].concat(scores,
                        question, [String(closed), String(inner().zavConfirmClose(function() {}))]));
      });
    });
  });
});
)"),
      client, 1280, 800, true);
  ASSERT_EQ(got.size(), 11u) << (got.empty() ? "no report" : got[0] + " " + got.back());
  EXPECT_EQ(std::vector<std::string>(got.begin() + 6, got.end()),
            (std::vector<std::string>{"true", "false",
                                      "还有未提交的成绩，关闭后将丢失。确定关闭吗？", "false",
                                      "false"}));
  EXPECT_EQ(got[0], "配音完成");
  EXPECT_EQ(got[2], "false");
  const int first = std::stoi(got[3]), wrong = std::stoi(got[4]), third = std::stoi(got[5]);
  EXPECT_GE(first, 50);
  EXPECT_GE(third, 45);
  EXPECT_LT(wrong, std::min(first, third) - 15);
  EXPECT_EQ(client->recordings, 1);
  EXPECT_EQ(Query("select objId, unitId, type, actionType from zav_resultlist"), "5|9901|131|41;");
  const std::string kept = Query("select fraction from zav_resultlist");
  ASSERT_FALSE(kept.empty());
  EXPECT_NEAR(std::stod(kept), std::stoi(got[1]), 1.0);
  EXPECT_EQ(access(dir_->Join("temp/db_5_131_9901.wav").c_str(), F_OK), 0);

  RefPtr<SpeakingClient> again = new SpeakingClient(dir_->path(), mic_);
  const std::vector<std::string> reopened = OpenHarness(
      "dubbing_reopened", zavtest::HarnessPage(page, std::string(kCommon) + R"(
when(ready, function() {
  var d = idoc(), mine = d.getElementById('mine');
  var shown = [text('#score-label'), text('#unit-score'), String(mine.disabled)];
  mine.click();
  when(function() { return mine.classList.contains('playing') ||
                           d.getElementById('record-status').className === 'error-text'; },
       function() { app.sendMessage('Test.Done', shown.concat([String(mine.classList.contains('playing'))])); });
});
)"),
      again, 1280, 800, true);
  EXPECT_EQ(reopened, (std::vector<std::string>{"上次提交的成绩", got[1], "false", "true"}));
  EXPECT_EQ(again->recordings, 0);

  // The take mixed with the background into a video that plays in place, then published
  // under a name of the user's own, shared.
  RefPtr<SpeakingClient> publisher = new SpeakingClient(dir_->path(), mic_);
  const std::vector<std::string> published = OpenHarness(
      "dubbing_published", zavtest::HarnessPage(page, std::string(kCommon) + R"(
when(ready, function() {
  var d = idoc(), v = d.getElementById('video'), before = v.src;
  d.getElementById('mix').click();
  when(function() { return /合成完成|失败/.test(text('#status')) && v.readyState >= 1; }, function() {
    var mixed = [text('#status'), String(v.src !== before && v.src.indexOf('blob:') === 0),
                 String(Math.round(v.duration))];
    d.getElementById('publish').click();
    var name = d.getElementById('public-name');
    mixed.push(name.value);
    name.value = '我的 <早餐> 配音';
    d.getElementById('publish-ok').click();
    when(function() { return /配音已发布|失败/.test(text('#status') + text('#publish-error')); },
         function() {
      app.sendMessage('Test.Done', mixed.concat([text('#status'), text('#publish-error'),
                                                 String(d.getElementById('publish-dialog').hidden)]));
    });
  });
});
)"),
      publisher, 1280, 800, true);
  EXPECT_EQ(published, (std::vector<std::string>{"合成完成，可播放预览", "true", "6",
                                                 "Breakfast Time", "配音已发布", "", "true"}));
  EXPECT_EQ(Query("select userId, unitId, publicName, publicType, isReady, isPublished "
                  "from zav_filmsharedtrack"),
            "7|9901|我的 <早餐> 配音|0|1|0;");
  const std::string mp3 = Query("select mp3File from zav_filmsharedtrack");
  ASSERT_GT(mp3.size(), 1u);
  EXPECT_EQ(access(dir_->Join("film_wav_dl/" + mp3.substr(0, mp3.size() - 1)).c_str(), F_OK), 0);
}

}  // namespace
}  // namespace zavenko
