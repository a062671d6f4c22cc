// The timed homework test answered aloud, with nothing stood in for: WebKitGTK under a
// display, the program's renderer, the query dispatcher and the handlers' delegate set (the
// recorder, the save and the local scoring engine), and a microphone of the test's own (an
// ALSA device fed from a FIFO) into which flite or espeak-ng speaks each answer as its
// recording starts. The screenshot stays in build/page-shots/pop_tasktest_level2_spoken.png.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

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
// the next answer.
class SpeakingClient : public ShellClient {
 public:
  SpeakingClient(const std::string& dir, zavtest::FifoMicrophone* mic)
      : ShellClient(dir), mic_(mic) {}
  size_t spoken = 0;

 protected:
  void Saw(const ProcessMessage& m) override {
    if (m.GetName() == "JsExt.Recording" && spoken < g_answers->size())
      mic_->Play((*g_answers)[spoken++]);
  }

 private:
  zavtest::FifoMicrophone* mic_;
};

// Two items of one recording each, four seconds long.
const char kTest[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml><unitName>朗读测验</unitName><sections>"
    "<section><secId>1</secId><secName>朗读</secName><items>"
    "<item><itemId>1</itemId><itemName>Good morning, my name is Li Ming.</itemName>"
    "<itemScore>10</itemScore><mp3Recs><mp3Rec><recId>1</recId><stime>0:0:1</stime>"
    "<etime>0:0:5</etime><evalType>read</evalType></mp3Rec></mp3Recs></item>"
    "<item><itemId>2</itemId><itemName>I like apples very much.</itemName>"
    "<itemScore>10</itemScore><mp3Recs><mp3Rec><recId>1</recId><stime>0:0:6</stime>"
    "<etime>0:0:10</etime><evalType>read</evalType></mp3Rec></mp3Recs></item>"
    "</items></section></sections></xml>";

class TasktestSpeechWebkit : public zavtest::SpeakingPageFixture<SpeakingClient> {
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
    dir_->WriteFile("unit_zip_dl/11/21/list.xml", kTest);
  }
};

// The right sentence scores well, another sentence poorly; the test's result is the mean
// of the two (both items carry ten points), kept under action type 0.
TEST_F(TasktestSpeechWebkit, SpokenAnswersAreRecordedScoredAndKept) {
  RefPtr<SpeakingClient> client = new SpeakingClient(dir_->path(), mic_);
  const std::vector<std::string> report = OpenHarness(
      "pop_tasktest_level2_spoken",
      zavtest::HarnessPage("pop_tasktest_level2.tpl?caller=homework&unitId=21&unitType=11&objId=0",
                           R"(
function report(values) { app.sendMessage('Test.Done', values.map(String)); }
setTimeout(function() { report(['stopped']); }, 40000);
function q(w, sel) { return w.document.querySelector(sel); }
function sayAll(w, i, then) {
  var lines = w.document.querySelectorAll('.test-recording');
  if (i >= lines.length) return then();
  lines[i].querySelector('.say').click();
  when(function() {
    return lines[i].querySelector('.score').textContent !== '' ||
           lines[i].parentNode.querySelector('.error-text').textContent !== '';
  }, function() { sayAll(w, i + 1, then); });
}
when(function() { return win().document.documentElement.dataset.ready === '1'; }, function() {
  var w = win();
  sayAll(w, 0, function() {
    var scores = [].map.call(w.document.querySelectorAll('.test-recording .score'),
                             function(s) { return s.textContent; });
    var errors = [].map.call(w.document.querySelectorAll('.test-item .error-text'),
                             function(s) { return s.textContent; }).join('');
    q(w, '#submit').click();
    when(function() { return q(w, '#status').textContent === '成绩已提交'; }, function() {
      requestAnimationFrame(function() {
        report([scores[0], scores[1], errors, q(w, '#test-score').textContent]);
      });
    });
  });
});
)"),
      client, 1280, 800, true);
  ASSERT_EQ(report.size(), 4u) << (report.empty() ? "no report" : report[0]);
  EXPECT_EQ(report[2], "");
  const int right = std::stoi(report[0]), wrong = std::stoi(report[1]);
  EXPECT_GE(right, 60);
  EXPECT_LT(wrong, right - 10);
  EXPECT_EQ(client->spoken, 2u);
  const std::string row = Query("select objId, unitId, type, actionType from zav_resultlist");
  EXPECT_EQ(row, "0|21|11|0;");
  const std::string kept = Query("select fraction from zav_resultlist");
  ASSERT_FALSE(kept.empty());
  EXPECT_NEAR(std::stod(kept), std::stoi(report[3]), 1.0);
}

}  // namespace
}  // namespace zavenko
