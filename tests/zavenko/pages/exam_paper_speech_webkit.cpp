// An exam paper run against its clock and answered aloud, with nothing stood in for:
// WebKitGTK under a display, the program's renderer, the query dispatcher and the handlers'
// delegate set (the recorder, the save and the local scoring engine), and a microphone of the
// test's own (an ALSA device fed from a FIFO) into which espeak-ng or flite speaks as each
// recording starts. The screenshots stay in build/page-shots/pop_pqbk_level2_*.png.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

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

using engine::ProcessMessage;
using engine::RefPtr;
using zavtest::SayingClient;
using zavtest::SpeakClip;

// Spoken clips by name, made once for the suite.
std::vector<int16_t>* g_check = nullptr;
std::vector<int16_t>* g_read = nullptr;
std::vector<int16_t>* g_answer = nullptr;

// A read-aloud item and a question, one recording each, eleven seconds in all.
const char kPaper[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml><unitName>高一 英语口语模拟考试</unitName>"
    "<sections><section><secId>p1</secId><secName>朗读</secName><items>"
    "<item><itemId>1</itemId><itemName>Good morning, my name is Li Ming.</itemName>"
    "<itemScore>10</itemScore><mp3Recs><mp3Rec><recId>r1</recId><stime>0:0:1</stime>"
    "<etime>0:0:5</etime></mp3Rec></mp3Recs></item></items></section>"
    "<section><secId>p2</secId><secName>回答问题</secName><items>"
    "<item><itemId>1</itemId><itemName>I like apples very much.</itemName>"
    "<itemScore>10</itemScore><mp3Recs><mp3Rec><recId>r1</recId><stime>0:0:6</stime>"
    "<etime>0:0:10</etime></mp3Rec></mp3Recs></item></items></section></sections></xml>";

const char kPage[] = "pop_pqbk_level2.tpl?caller=pqbk&paperId=9601&unitType=8&mode=0&testId=9501";

class ExamPaperSpeechWebkit : public zavtest::SpeakingPageFixture<SayingClient> {
 protected:
  static void SetUpTestSuite() {
    StartSpeakingSuite([](zavtest::TempDir& dir) {
      g_check = new std::vector<int16_t>();
      g_read = new std::vector<int16_t>();
      g_answer = new std::vector<int16_t>();
      if (!SpeakClip(dir, "Testing, one, two, three.", g_check) ||
          !SpeakClip(dir, "Good morning, my name is Li Ming.", g_read) ||
          !SpeakClip(dir, "The weather is nice, let us go to the park.", g_answer))
        g_check->clear();
    });
  }
  static void TearDownTestSuite() {
    SpeakingPageFixture<SayingClient>::TearDownTestSuite();
    delete g_check;
    delete g_read;
    delete g_answer;
  }
  void SetUp() override {
    ASSERT_FALSE(g_check->empty()) << "flite or espeak-ng could not speak";
    ResetFolder(7);
    runner_.CreateJobPools();
    dir_->WriteFile("unit_zip_dl/8/9501/list.xml", kPaper);
    // The paper may run one minute, shows its score and sends its recordings.
    Exec(
        "insert into zav_testTimeInfo (testId, ftime, etime, sendDat, testLong, isDel, "
        "testType, showResult) values (9501, '', '', 'Y', 1, 0, 1, 1)");
  }
  std::vector<std::string> Run(const std::string& shot, RefPtr<SayingClient> client,
                               const std::string& script) {
    return OpenHarness(shot, zavtest::HarnessPage(kPage, R"(
function report(values) { app.sendMessage('Test.Done', values.map(String)); }
setTimeout(function() { report(['stopped']); }, 28000);
function q(w, sel) { return w.document.querySelector(sel); }
function text(w, sel) { var n = q(w, sel); return n ? n.textContent : '<none>'; }
// The microphone check, then `then` with its status.
function check(w, then) {
  q(w, '#mic-test').click();
  when(function() { return !q(w, '#mic-test').disabled; }, function() {
    then(text(w, '#mic-status'), q(w, '#start').disabled);
  });
}
)" + script),
                       client, 1280, 800, true);
  }
};

// Silence is refused before the clock starts; then the clock runs the schedule: each slot is
// recorded at its time and scored (the right sentence well, another sentence poorly), the
// paper's points are kept with the takes through the exam records, and the report shows them.
TEST_F(ExamPaperSpeechWebkit, SilenceIsRefusedThenEachSlotIsRecordedScoredAndKept) {
  RefPtr<SayingClient> client =
      new SayingClient(dir_->path(), mic_, {std::vector<int16_t>(), *g_check, *g_read, *g_answer});
  const std::vector<std::string> report = Run("pop_pqbk_level2_spoken", client, R"(
when(function() { return win().document.documentElement.dataset.ready === '1'; }, function() {
  var w = win(), got = [];
  q(w, '#tip-ok').click();
  check(w, function(silent, refused) {
    got.push(silent, refused);
    check(w, function(heard, blocked) {
      got.push(heard, blocked);
      q(w, '#start').click();
      var took = Date.now();
      when(function() {
        return w.document.documentElement.dataset.kept === '1' ||
               text(w, '#status').indexOf('失败') >= 0;
      }, function() {
        var scores = [].map.call(w.document.querySelectorAll('.test-recording .score'),
                                 function(s) { return s.textContent; });
        got.push(scores[0], scores[1], text(w, '#status'), text(w, '#test-score'),
                 Date.now() - took >= 10000, q(w, '.test-recording .mine').disabled);
        q(w, '#show-report').click();
        when(function() {
          var r = q(w, '#answer-frame').contentDocument;
          return r && r.documentElement.dataset.ready === '1';
        }, function() {
          var r = q(w, '#answer-frame').contentDocument;
          got.push(r.getElementById('total-score').textContent,
                   r.querySelectorAll('#takes tbody tr').length);
          requestAnimationFrame(function() { report(got); });
        });
      });
    });
  });
});
)");
  ASSERT_EQ(report.size(), 12u) << (report.empty() ? "no report" : report[0]);
  EXPECT_EQ(report[0], "没有检测到声音，请检查麦克风是否打开、音量是否合适，然后重新检测。");
  EXPECT_EQ(report[1], "true");
  EXPECT_EQ(report[2], "麦克风正常，可以开始考试");
  EXPECT_EQ(report[3], "false");
  const int right = std::stoi(report[4]), wrong = std::stoi(report[5]);
  EXPECT_GE(right, 60);
  EXPECT_LT(wrong, right - 10);
  EXPECT_EQ(report[6], "成绩已保存");
  EXPECT_EQ(report[8], "true") << "the paper ended before its schedule";
  EXPECT_EQ(client->recordings, 4u);
  // Kept through the exam records: the paper's full marks, the points earned and each take.
  const std::string row = Query(
      "select testId, paperId, paperScore, isDel, answer like '%pq_9501_9601_1%' from "
      "zav_evaluationScore");
  EXPECT_EQ(row, "9501|9601|20.0|0|1;");
  const std::string kept = Query("select evalScore from zav_evaluationScore");
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(report[7].substr(0, report[7].find(' ')), report[10]);
  EXPECT_NEAR(std::stod(kept), std::stod(report[10]), 0.05);
  EXPECT_EQ(report[9], "false") << "a take cannot be heard again";
  EXPECT_EQ(report[11], "2");
  // The test sends its recordings: each take went, as an MP3, with the paper's result.
  const std::string result = Query("select objId, unitId, type, isUploadedWav from zav_resultlist");
  EXPECT_EQ(result, "9501|9601|8|1;");
  const std::string uuid = Query("select resultUuid from zav_resultlist");
  int mp3s = 0;
  if (uuid.size() > 1)
    for (const auto& f : std::filesystem::directory_iterator(
             dir_->Join("task_wav_up/" + uuid.substr(0, uuid.size() - 1))))
      mp3s += f.path().extension() == ".mp3";
  EXPECT_EQ(mp3s, 2);
  EXPECT_EQ(
      Query("select count(*) from zav_initializeInfo where initItem = 'showTestOperationTip'"),
      "1;");
}

// Leaving a running paper warns that only one exit is allowed and remembers it; the next
// sitting may not leave again.
TEST_F(ExamPaperSpeechWebkit, LeavingARunningPaperIsAllowedOnce) {
  const std::string leave = R"(
when(function() { return win().document.documentElement.dataset.ready === '1'; }, function() {
  var w = win();
  if (q(w, '#tip-ok')) q(w, '#tip-ok').click();
  check(w, function() {
    q(w, '#start').click();
    when(function() { return w.document.documentElement.dataset.state === 'running'; }, function() {
      var closed = false;
      var asked = w.zavConfirmClose(function() { closed = true; });
      var got = [asked, text(w, '#leave-text'), q(w, '#leave-ok').hidden];
      var refused = q(w, '#leave-ok').hidden;
      q(w, refused ? '#leave-cancel' : '#leave-ok').click();
      // Leaving closes once the exit is kept; a refusal only closes the question.
      when(function() { return refused ? q(w, '#leave-dialog').hidden : closed; }, function() {
        got.push(closed);
        requestAnimationFrame(function() { report(got); });
      });
    });
  });
});
)";
  EXPECT_EQ(
      Run("pop_pqbk_level2_leave", new SayingClient(dir_->path(), mic_, {*g_check}), leave),
      (std::vector<std::string>{
          "true",
          "考试中途只允许退出一次。退出后本次作答不会保存，再次进入后将不能再退出。确定退出吗？",
          "false", "true"}));
  EXPECT_EQ(Query("select initValue from zav_initializeInfo where initItem = "
                  "'testOnceExit9501paperId9601'"),
            "true;");
  EXPECT_EQ(
      Run("pop_pqbk_level2_leave_again", new SayingClient(dir_->path(), mic_, {*g_check}), leave),
      (std::vector<std::string>{"true", "本场考试已经退出过一次，不能再次退出，请完成考试。",
                                "true", "false"}));
}

}  // namespace
}  // namespace zavenko
