// An oral test run on its schedule with nothing stood in for: WebKitGTK under a display, the
// program's renderer, the query dispatcher and the handlers' delegate set (the recorder, the
// save and the local scoring engine), and a microphone of the test's own (an ALSA device fed
// from a FIFO) into which flite or espeak-ng speaks each answer as its recording starts. The
// screenshot stays in build/page-shots/pop_oraltest_level2_run.png.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/window.h"
#include "tests/support/fifo_microphone.h"
#include "tests/support/raw_sqlite.h"
#include "tests/support/speech_maker.h"
#include "tests/support/temp_dir.h"
#include "tests/zavenko/pages/page_window_fixture.h"
#include "tests/zavenko/pages/speaking_page_fixture.h"
#include "zavenko/eval/speech_audio.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

using engine::Browser;
using engine::ProcessMessage;
using engine::RefPtr;

// The sentences spoken, one per recording in the order the recordings are taken.
std::vector<std::vector<int16_t>>* g_answers = nullptr;

// The browser side as the program wires it; a recording request first has the speaker start
// the next answer. The time each recording was asked for is kept, from the first.
class SpeakingClient : public ShellClient {
 public:
  SpeakingClient(const std::string& dir, zavtest::FifoMicrophone* mic)
      : ShellClient(dir), mic_(mic) {}
  size_t spoken = 0;
  std::vector<std::chrono::steady_clock::time_point> asked;

 protected:
  void Saw(const ProcessMessage& m) override {
    if (m.GetName() != "JsExt.Recording") return;
    asked.push_back(std::chrono::steady_clock::now());
    if (spoken < g_answers->size()) mic_->Play((*g_answers)[spoken++]);
  }

 private:
  zavtest::FifoMicrophone* mic_;
};

// Two items of one slot each, timed to the millisecond: the first at 1.5 s, the second at
// 7.25 s, four seconds each.
const char kUnit[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml><unitName>Part A 朗读</unitName>"
    "<sections><section><secId>1</secId><secName>朗读句子</secName><items>"
    "<item><itemId>1</itemId><itemName>Good morning, my name is Li Ming.</itemName>"
    "<itemScore>10</itemScore><mp3Recs><mp3Rec><recId>1</recId><stime>0:0:1.5</stime>"
    "<etime>0:0:5.5</etime></mp3Rec></mp3Recs></item>"
    "<item><itemId>2</itemId><itemName>I like apples very much.</itemName>"
    "<itemScore>10</itemScore><mp3Recs><mp3Rec><recId>1</recId><stime>0:0:7.25</stime>"
    "<etime>0:0:11.25</etime></mp3Rec></mp3Recs></item>"
    "</items></section></sections></xml>";

class OraltestSpeechWebkit : public zavtest::SpeakingPageFixture<SpeakingClient> {
 protected:
  static void SetUpTestSuite() {
    StartSpeakingSuite([](zavtest::TempDir& dir) {
      // The first answer is the item's sentence, the second another one.
      g_answers = new std::vector<std::vector<int16_t>>(2);
      if (!zavtest::SpeakClip(dir, "Good morning, my name is Li Ming.", &(*g_answers)[0]) ||
          !zavtest::SpeakClip(dir, "The weather is nice, let us go to the park.", &(*g_answers)[1]))
        g_answers->clear();
    });
  }
  static void TearDownTestSuite() {
    SpeakingPageFixture<SpeakingClient>::TearDownTestSuite();
    delete g_answers;
  }
  void SetUp() override {
    ASSERT_EQ(g_answers->size(), 2u) << "flite or espeak-ng could not speak the answers";
    ResetFolder(7);
    runner_.CreateJobPools();
    dir_->WriteFile("unit_zip_dl/4/9701/list.xml", kUnit);
    runner_.MarkUnitZipFileReady(4, 9701);
  }
  std::string Query(const std::string& sql) {
    return zavtest::RawSqlite(dir_->Join("7.db")).One(sql);
  }
};

// "开始测试" runs the schedule: each slot is recorded when the clock reaches it, the right
// sentence scores well and another sentence poorly, and the test's score is shown and kept.
TEST_F(OraltestSpeechWebkit, ScheduleRecordsEachSlotOnTimeAndScoresIt) {
  RefPtr<SpeakingClient> client = new SpeakingClient(dir_->path(), mic_);
  const std::vector<std::string> report = OpenHarness(
      "pop_oraltest_level2_run",
      zavtest::HarnessPage("pop_oraltest_level2.tpl?caller=partA&unitId=9701&unitType=4",
                           R"(
function report(values) { app.sendMessage('Test.Done', values.map(String)); }
setTimeout(function() { report(['stopped', win().document.getElementById('run-status').textContent]); }, 40000);
function q(w, sel) { return w.document.querySelector(sel); }
when(function() { return win().document.documentElement.dataset.ready === '1'; }, function() {
  var w = win();
  var during = [];
  q(w, '#start').click();
  during.push(q(w, '#start').hidden, q(w, '#stop').hidden, q(w, '.test-recording .say').disabled);
  when(function() { return q(w, '#test').dataset.run === 'done'; }, function() {
    var scores = [].map.call(w.document.querySelectorAll('.test-recording .score'),
                             function(s) { return s.textContent; });
    var errors = [].map.call(w.document.querySelectorAll('.test-item .error-text'),
                             function(s) { return s.textContent; }).join('');
    var after = [q(w, '#run-status').textContent, q(w, '#start').textContent,
                 q(w, '#test-score').textContent];
    q(w, '#submit').click();
    when(function() { return q(w, '#status').textContent === '成绩已提交'; }, function() {
      requestAnimationFrame(function() {
        report(during.concat([scores[0], scores[1], errors], after));
      });
    });
  });
});
)"),
      client, 1280, 800, true);
  ASSERT_EQ(report.size(), 9u) << (report.empty() ? "no report" : report[0] + " " + report[1]);
  EXPECT_EQ(report[0], "true");   // start hidden while it runs
  EXPECT_EQ(report[1], "false");  // stop shown
  EXPECT_EQ(report[2], "true");   // the single takes wait
  EXPECT_EQ(report[5], "");
  const int right = std::stoi(report[3]), wrong = std::stoi(report[4]);
  EXPECT_GE(right, 60);
  EXPECT_LT(wrong, right - 10);
  EXPECT_EQ(report[6], "测试结束，全部录音已评分");
  EXPECT_EQ(report[7], "重新测试");
  EXPECT_FALSE(report[8].empty());
  // Both slots were taken, the second about 5.75 s after the first (the first takes four
  // seconds and is scored before the clock reaches the second).
  ASSERT_EQ(client->asked.size(), 2u);
  EXPECT_EQ(client->spoken, 2u);
  const double apart =
      std::chrono::duration<double>(client->asked[1] - client->asked[0]).count();
  EXPECT_GT(apart, 4.0);
  EXPECT_LT(apart, 9.0);
  EXPECT_EQ(Query("select objId || '|' || unitId || '|' || type || '|' || actionType from "
                  "zav_resultlist"),
            "0|9701|4|0");
  EXPECT_NEAR(std::stod(Query("select fraction from zav_resultlist")), std::stoi(report[8]), 1.0);
}

}  // namespace
}  // namespace zavenko
