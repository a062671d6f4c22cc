// The timed homework test and its answer frame for real: WebKitGTK under a display, the
// program's renderer in the web process, the query dispatcher over a runner on real SQLite
// files, and fixture test folders. The recorder, the scorer and the upload are stood in for
// (a take becomes a WAV in "temp", a take scores by the text it was scored against), so the
// page's own road runs whole. Each test opens a harness page that frames the real page,
// checks it through its DOM and reports; the screenshot stays in
// build/page-shots/<shot>.png.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/window.h"
#include "platform/process_runner.h"
#include "tests/support/fifo_microphone.h"
#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_maker.h"
#include "tests/zavenko/pages/page_window_fixture.h"
#include "tests/zavenko/pages/training_stand_in_client.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/downloaded_pages.h"
#include "zavenko/util/unzip.h"

namespace zavenko {
namespace {

using engine::ListValue;
using engine::RefPtr;

// The test's stand-ins: each take's length is kept and the take named raw-<n>, a reference
// text is scored from `scores`.
class TestClient : public TrainingStandInClient {
 public:
  using TrainingStandInClient::TrainingStandInClient;

  std::map<std::string, std::string> scores = {{"Good morning, everyone.", "90.0"},
                                               {"How are you today?", "70.0"}};
  std::vector<std::string> seconds;  // each take's length, whole seconds

 private:
  std::string Take(const ListValue& args) override {
    seconds.push_back(std::to_string(static_cast<int>(args.GetDouble(0))));
    return "raw-" + std::to_string(seconds.size());
  }
  Scoring Score(const std::string& reference) override {
    return {scores.count(reference) ? scores[reference] : "50.0", "{}"};
  }
};

std::string Harness(const std::string& page, const std::string& checks) {
  return zavtest::HarnessPage(page, std::string(zavtest::kReportWhenDrawn) + R"(
setTimeout(function() { report(['stopped', win().location.href]); }, 20000);
function settled(w) { return !!w && w.document.documentElement.dataset.ready === '1'; }
function q(w, sel) { return w.document.querySelector(sel); }
function all(w, sel) { return w.document.querySelectorAll(sel); }
function text(w, sel) { var n = q(w, sel); return n ? n.textContent : '<none>'; }
)" + checks);
}

std::string FixtureList() {
  std::ifstream in(ZAV_TIMED_TEST_FIXTURE, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

const char kTestPage[] =
    "pop_tasktest_level2.tpl?caller=homework&unitId=7&unitType=11&mode=0&objId=57&actionType=0";

class TasktestWebkit : public zavtest::PageWindowFixture<TestClient> {
 protected:
  static void SetUpTestSuite() { StartSilentSuite(); }
  void SetUp() override {
    std::filesystem::remove_all(dir_->Join("temp"));
    std::filesystem::remove_all(dir_->Join("unit_zip_dl"));
    ResetFolder(7);
    Unit(7, FixtureList());
  }
  // A downloaded test of type 11 with its pages and its marker.
  void Unit(int id, const std::string& list) {
    const std::string folder = "unit_zip_dl/11/" + std::to_string(id) + "/";
    dir_->WriteFile(folder + "list.xml", list);
    dir_->WriteFile(folder + "__zav__", "");
    dir_->WriteFile(
        folder + "answer/index.html",
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><h2>参考答案</h2>"
        "</body></html>");
    dir_->WriteFile(folder + "o.html",
                    "<!DOCTYPE html><html><head><meta "
                    "charset=\"utf-8\"></head><body><p>听到提示音后开始录音</p>"
                    "</body></html>");
  }
  std::vector<std::string> Run(const std::string& shot, const std::string& page,
                               const std::string& checks) {
    client_ = new TestClient(dir_->path());
    return OpenHarness(shot, Harness(page, checks), client_, 1280, 800, true);
  }
  RefPtr<TestClient> client_;
};

// Each state of the two pages, as a teacher sees it: what the page shows, read through its
// DOM once it has settled.
TEST_F(TasktestWebkit, EachPageShowsItsContentOrWhyNot) {
  Exec(
      "insert into zav_tasklist (taskId, ftime, etime, sendDat, isSubmit) values "
      "(57, '', '', 'Y', 0)");
  Exec(
      "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, fraction, "
      "taskTime, isLocalOnly, isReady, state, fileNo) values ('last', 57, 7, 11, 0, 86.5, '', "
      "0, 1, 1, 0)");
  Unit(8,
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml><unitName>&lt;/script&gt;&lt;b&gt;"
       "粗体&lt;/b&gt;" +
           std::string(300, 'W') +
           "</unitName><answerUrl>../../../sys.db"
           "</answerUrl><sections><section><secName>&lt;img src=x onerror=alert(1)&gt;</secName>"
           "<items><item><itemId>1</itemId><itemName>&lt;/script&gt;" +
           std::string(400, 'x') +
           "</itemName><mp3Recs><mp3Rec><recId>1</recId><evalType>&lt;i&gt;</evalType></mp3Rec>"
           "</mp3Recs></item></items></section></sections></xml>");
  Unit(9, "<xml><unitName>" + std::string(100000, 'x') + "</unitName></xml>");
  const std::string answer = zavenko::DownloadedPageAddress("11/7", "answer/index.html");
  const std::string level2 = R"(
when(function() { return settled(win()); }, function() {
  var w = win();
  done([text(w, '#title'), q(w, '#title').title.length, all(w, '.test-section').length,
        all(w, '.test-item').length, all(w, '.test-recording').length,
        all(w, '#schedule tbody tr').length, text(w, '#score-label'), text(w, '#test-score'),
        all(w, '#proposals li').length, text(w, '#test-error'), q(w, '#show-answer').hidden,
        all(w, '#tree b, #tree img, #tree i, #schedule i').length,
        q(w, '#overlay') ? q(w, '#overlay').src.split(':')[0] : '-',
        w.document.documentElement.scrollWidth <= w.innerWidth]);
});
)";
  const std::string framed = R"(
when(function() { return q(win(), '#back') && win().document.readyState === 'complete'; }, function() {
  var w = win(), frame = q(w, '#page');
  done([text(w, '#result'), frame ? frame.getAttribute('sandbox') : '-',
        frame ? frame.src.split(':')[0] : '-', text(w, '#no-page').trim()]);
});
)";
  struct Case {
    std::string shot, page, checks;
    std::vector<std::string> expected;
  } cases[] = {
      {"pop_tasktest_level2",
       kTestPage,
       level2,
       {"八年级 听说测验 一", "10", "2", "4", "3", "3", "上次提交的成绩", "87", "3", "<none>",
        "false", "0", "vidavo-unit", "true"}},
      {"pop_tasktest_level2_hostile",
       "pop_tasktest_level2.tpl?unitId=8&unitType=11",
       level2,
       {"</script><b>粗体</b>" + std::string(300, 'W'), "318", "1", "1", "1", "1", "还没有成绩", "",
        "0", "<none>", "true", "0", "-", "true"}},
      {"pop_tasktest_level2_refused",
       "pop_tasktest_level2.tpl?unitId=9&unitType=11",
       level2,
       {"作业测验", "0", "0", "0", "0", "0", "还没有成绩", "", "0",
        "测验内容中有过长的文字，无法读取，请重新下载后再试。", "true", "0", "-", "true"}},
      {"pop_tasktest_level2_missing",
       "pop_tasktest_level2.tpl?unitId=10&unitType=11",
       level2,
       {"作业测验", "0", "0", "0", "0", "0", "还没有成绩", "", "0",
        "测验内容还没有下载，请返回作业详情下载后再打开。", "true", "0", "-", "true"}},
      {"pop_tasktest_answer",
       "pop_tasktest_answer.tpl?caller=tasktest&unitId=7&unitType=11&objId=57&url=" + answer +
           "&result=86.5",
       framed,
       {"86.5", "allow-scripts allow-same-origin", "vidavo-unit", "<none>"}},
      {"pop_tasktest_answer_refused",
       "pop_tasktest_answer.tpl?unitId=7&unitType=11&url=http://evil.example/a.html&result="
       "%3C/script%3E",
       framed,
       {"%3C/script%3E", "-", "-", "这个页面不能在这里打开。"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.shot, c.page, c.checks), c.expected) << c.shot;
  }
}

// A teacher answers the test: each recording is taken for its scheduled time and scored
// against its item's text; the test's score is the points earned of those the recordings can
// earn; closing before it is kept asks first; 提交成绩 keeps it under action type 0 and
// sends it; the answer page then opens beside the test with that score.
TEST_F(TasktestWebkit, AnswersAreRecordedScoredKeptAndTheAnswerPageOpens) {
  const std::vector<std::string> report = Run("pop_tasktest_level2_answered", kTestPage, R"(
function sayAll(w, i, then) {
  var buttons = all(w, '.test-recording .say');
  if (i >= buttons.length) return then();
  buttons[i].click();
  var score = all(w, '.test-recording .score')[i];
  when(function() { return score.textContent !== ''; }, function() { sayAll(w, i + 1, then); });
}
when(function() { return settled(win()); }, function() {
  var w = win(), got = [q(w, '#submit').disabled, text(w, '#submit-hint')];
  sayAll(w, 0, function() {
    got.push(text(w, '#test-score'), q(w, '#submit').disabled,
             text(w, '.test-item[data-item-id="s1.i2"] .test-points'),
             all(w, '#schedule .rec-score .score')[2].textContent);
    // Closing now would drop the scores: the shell's close is asked about first.
    var closed = false;
    got.push(w.zavConfirmClose(function() { closed = true; }), q(w, '#leave-dialog').hidden,
             text(w, '#leave-text'));
    q(w, '#leave-cancel').click();
    got.push(closed, q(w, '#leave-dialog').hidden);
    q(w, '#submit').click();
    when(function() { return text(w, '#upload-status') === '已保存，提交作业后上传'; }, function() {
      got.push(text(w, '#status'));
      q(w, '#show-answer').click();
      when(function() {
        var a = q(w, '#answer-frame').contentDocument;
        return a && a.getElementById('result') && a.readyState === 'complete';
      }, function() {
        var a = q(w, '#answer-frame').contentDocument;
        got.push(a.getElementById('result').textContent, a.getElementById('page').src.split(':')[0],
                 q(w, '#answer-dialog').hidden);
        a.getElementById('back').click();
        // Kept scores are not offered again.
        got.push(q(w, '#answer-dialog').hidden, q(w, '#submit').disabled);
        done(got);
      });
    });
  });
});
)");
  EXPECT_EQ(report,
            (std::vector<std::string>{
                "true", "还有 3 个录音未评分，全部评分后可提交", "83", "false", "1.8 / 2.5 分",
                "70", "true", "false", "还有未提交的成绩，关闭后将丢失。确定关闭吗？", "false",
                "true", "成绩已提交", "83.3", "vidavo-unit", "false", "true", "true"}));
  // Each take lasted its span in the schedule and was scored against its item's text.
  EXPECT_EQ(client_->seconds, (std::vector<std::string>{"8", "6", "6"}));
  EXPECT_EQ(client_->references,
            (std::vector<std::string>{"Good morning, everyone.", "How are you today?",
                                      "How are you today?"}));
  EXPECT_EQ(client_->saved,
            (std::vector<std::string>{"tt_57_11_7_0", "tt_57_11_7_1", "tt_57_11_7_2"}));
  EXPECT_EQ(Query("select objId, unitId, type, actionType, fraction from zav_resultlist"),
            "57|7|11|0|83.3;");
  // A task's result is sent with the task's submission: the page asks for no upload.
  EXPECT_EQ(client_->uploads, 0);
}

// The demo's timed test as `make run` serves it, unpacked as the download leaves it: its
// three items show, and 听 plays the first item's part of the test's sound (seven seconds).
TEST_F(TasktestWebkit, DemoTestShowsItsItemsAndPlaysAnItemsPart) {
  zavtest::TempDir work;
  const platform::ProcessResult made =
      platform::RunProcess({ZAV_DEMO_DATA_PATH, "--out", work.Join("demo")}, "", 120000);
  ASSERT_EQ(made.outcome, platform::ProcessResult::Outcome::kExited);
  ASSERT_EQ(made.exit_code, 0);
  const std::string folder = dir_->Join("unit_zip_dl/11/9301/");
  std::filesystem::create_directories(folder);
  ASSERT_EQ(UnzipToFolderFlat(work.Join("demo/resources/zip/11/9301.zip"), folder), 0);
  ASSERT_EQ(runner_.DecodeMp3ToWav(folder + "test.mp3", folder + "test.wav"), 0);
  dir_->WriteFile("unit_zip_dl/11/9301/__zav__", "");
  const std::vector<std::string> report =
      Run("pop_tasktest_level2_demo",
          "pop_tasktest_level2.tpl?caller=homework&unitId=9301&unitType=11&mode=0&objId=9003", R"(
when(function() { return settled(win()); }, function() {
  var w = win(), got = [text(w, '#title'), all(w, '.test-item').length,
                        all(w, '#schedule tbody tr').length, all(w, '#proposals li').length];
  var listen = q(w, '.test-item .listen');
  listen.click();
  // The part plays to its end: the button shows it plays, then gives its label back with
  // nothing said against the sound.
  var started = Date.now();
  when(function() { return listen.textContent === '播放中'; }, function() {
    when(function() { return listen.textContent === '听'; }, function() {
      got.push(text(w, '.test-item .error-text'), Date.now() - started > 3000);
      done(got);
    });
  });
});
)");
  EXPECT_EQ(report, (std::vector<std::string>{"三年级 听说测验", "3", "3", "3", "", "true"}));
}

}  // namespace
}  // namespace zavenko
