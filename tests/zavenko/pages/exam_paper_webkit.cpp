// The exam paper's frames for real: WebKitGTK under a display, the program's renderer in the
// web process, the query dispatcher and the handlers over a runner on real SQLite files, and
// fixture paper folders. Each case opens a harness page that frames the real page, reads it
// through its DOM once it has settled and reports; the screenshot stays in
// build/page-shots/<shot>.png.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/process_runner.h"
#include "tests/support/fifo_microphone.h"
#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"
#include "tests/zavenko/pages/page_window_fixture.h"
#include "tests/zavenko/pages/shell_client.h"
#include "zavenko/util/downloaded_pages.h"
#include "zavenko/util/unzip.h"

namespace zavenko {
namespace {

using engine::RefPtr;

// Two sections of one item each, a recording per item, the whole schedule twelve seconds.
const char kPaper[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml><unitName>高一 英语口语模拟考试</unitName>"
    "<answerUrl>answer.html</answerUrl><overlayUrl>o.html</overlayUrl><sections>"
    "<section><secId>p1</secId><secName>第一部分 朗读</secName><stime>0:0:0</stime>"
    "<etime>0:0:6</etime><items><item><itemId>1</itemId><itemName>I get up at seven.</itemName>"
    "<itemScore>10</itemScore><stime>0:0:0</stime><etime>0:0:6</etime><mp3Recs><mp3Rec>"
    "<recId>r1</recId><stime>0:0:1</stime><etime>0:0:5</etime></mp3Rec></mp3Recs></item>"
    "</items></section><section><secId>p2</secId><secName>第二部分 回答问题</secName><items>"
    "<item><itemId>1</itemId><itemName>What do you do on weekends?</itemName><itemScore>10"
    "</itemScore><mp3Recs><mp3Rec><recId>r1</recId><stime>0:0:7</stime><etime>0:0:12</etime>"
    "</mp3Rec></mp3Recs></item></items></section></sections><evaluation><requirement>按时作答"
    "</requirement><item><level>优秀</level><proposals><proposal>回答完整</proposal></proposals>"
    "</item></evaluation></xml>";

std::string Harness(const std::string& page, const std::string& checks) {
  return zavtest::HarnessPage(page, std::string(zavtest::kReportWhenDrawn) + R"(
setTimeout(function() { report(['stopped', win().location.href]); }, 20000);
function settled(w) { return !!w && w.document.documentElement.dataset.ready === '1'; }
function q(w, sel) { return w.document.querySelector(sel); }
function all(w, sel) { return w.document.querySelectorAll(sel); }
function text(w, sel) { var n = q(w, sel); return n ? n.textContent.trim() : '<none>'; }
function shown(w, sel) { var n = q(w, sel); return !!n && !n.hidden && n.getClientRects().length > 0; }
)" + checks);
}

// Works as user 7, whose database is the 7.db that Count opens. Each test starts with paper 12 in
// place and adds what else it needs: rows through Exec, papers through Paper, then one Run for
// each page it opens.
class ExamPaperWebkit : public zavtest::PageWindowFixture<ShellClient> {
 protected:
  static void SetUpTestSuite() { StartSilentSuite(); }
  void SetUp() override {
    // The folder goes before paper 12 is written, so that no paper or trial sound from another
    // test can stand in for one this test should have made.
    std::filesystem::remove_all(dir_->Join("unit_zip_dl"));
    ResetFolder(7);
    Paper(12, kPaper);
  }
  // Puts a paper where the pages look for it: the 8 in the path is the unitType the page addresses
  // carry, and the last part is their testId. The answer and overlay pages are written for every
  // paper, so whether a frame shows them depends on what the list names.
  void Paper(int test, const std::string& list) {
    const std::string folder = "unit_zip_dl/8/" + std::to_string(test) + "/";
    dir_->WriteFile(folder + "list.xml", list);
    dir_->WriteFile(folder + "__zav__", "");
    dir_->WriteFile(folder + "answer.html",
                    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>"
                    "<h2>参考答案</h2></body></html>");
    dir_->WriteFile(folder + "o.html",
                    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>"
                    "<p>听到提示音后开始作答</p></body></html>");
  }
  // Reads one number over a connection of its own, apart from the program's. It gives -1 when the
  // statement cannot be prepared or yields no row, so a caller that polls for a count keeps
  // waiting instead of taking a failure for zero.
  int Count(const std::string& sql) {
    zavtest::RawSqlite raw(dir_->Join("7.db"));
    sqlite3_stmt* statement = nullptr;
    int n = -1;
    if (sqlite3_prepare_v2(raw.get(), sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
      n = sqlite3_column_int(statement, 0);
    // Finalizing is right on every path: after a failed prepare the statement is still null, and
    // SQLite ignores a null one.
    sqlite3_finalize(statement);
    return n;
  }
  std::vector<std::string> Run(const std::string& shot, const std::string& page,
                               const std::string& checks) {
    // The window size matters to the checks, since the level2 script compares the page's scroll
    // width with the window's inner width. Whatever the script reports comes back as strings, so
    // booleans are compared as "true" and "false" and counts as "2".
    return OpenHarness(shot, Harness(page, checks), new ShellClient(dir_->path()), 1280, 800, true);
  }
};

// Each frame of the family as a teacher sees it: what it shows, read once it has settled.
TEST_F(ExamPaperWebkit, EachFrameShowsItsContentOrWhyNot) {
  // The testLong of 20 is what the clock shows for test 12, as 20:00, in place of the paper's
  // twelve-second schedule. Tests 13 and 14 get no such row.
  Exec(
      "insert into zav_testTimeInfo (testId, ftime, etime, sendDat, testLong, isDel, testType, "
      "showResult) values (12, '', '', 'Y', 20, 0, 1, 1)");
  // A paper with markup in its names, escaped so that the XML parser hands the page real angle
  // brackets. The title must read as plain text and the tree must hold no b or img element. The
  // unbroken runs of 300 and 400 letters would widen the page if they did not wrap. It names no
  // overlay and no evaluation, hence '-' and 0 in what is expected, and its recording has no
  // times, which gives a clock of 0:01.
  Paper(13,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml><unitName>&lt;/script&gt;&lt;b&gt;粗体"
        "&lt;/b&gt;" +
            std::string(300, 'W') +
            "</unitName><answerUrl>../../../sys.db</answerUrl><sections><section><secName>&lt;img "
            "src=x onerror=alert(1)&gt;</secName><items><item><itemId>1</itemId><itemName>"
            "&lt;/script&gt;" +
            std::string(400, 'x') +
            "</itemName><mp3Recs><mp3Rec><recId>1</recId></mp3Rec></mp3Recs></item></items>"
            "</section></sections></xml>");
  // One name of 100000 characters is enough to have the whole paper refused: the page falls back
  // to its general title, shows the reason and offers no start button, which the script reports as
  // '-'.
  Paper(14, "<xml><unitName>" + std::string(100000, 'x') + "</unitName></xml>");
  const std::string answer = DownloadedPageAddress("8/12", "answer.html");
  // Reports fourteen values in the order of the expected lists, so a value added here needs its
  // place in each of them. Only the scheme of the overlay's address is kept, because the rest
  // varies with the paper. The script never acknowledges the tip, so it is still up in every case
  // that shows a paper.
  const std::string level2 = R"(
when(function() { return settled(win()); }, function() {
  var w = win();
  done([text(w, '#title'), all(w, '.test-section').length, all(w, '.test-recording').length,
        all(w, '#schedule tbody tr').length, all(w, '#schedule th').length,
        all(w, '#proposals li').length, text(w, '#clock-label') + ' ' + text(w, '#clock'),
        shown(w, '#tip-dialog'), shown(w, '#mic-check'), q(w, '#start') ? q(w, '#start').disabled : '-',
        text(w, '#test-error'), all(w, '#tree b, #tree img').length,
        q(w, '#overlay') ? q(w, '#overlay').src.split(':')[0] : '-',
        w.document.documentElement.scrollWidth <= w.innerWidth]);
});
)";
  // The answer page is waited for by its back button and a complete document, not by the ready
  // mark. When the address is refused there is no frame at all, so both frame values are '-' and
  // the message takes their place.
  const std::string framed = R"(
when(function() { return q(win(), '#back') && win().document.readyState === 'complete'; }, function() {
  var w = win(), frame = q(w, '#page');
  done([text(w, '#result'), frame ? frame.getAttribute('sandbox') : '-',
        frame ? frame.src.split(':')[0] : '-', text(w, '#no-page')]);
});
)";
  struct Case {
    std::string shot, page, checks;
    std::vector<std::string> expected;
  } cases[] = {
      {"pop_pqbk_level2",
       "pop_pqbk_level2.tpl?caller=pqbk&paperId=7&unitType=8&mode=0&testId=12",
       level2,
       {"高一 英语口语模拟考试", "2", "2", "2", "5", "1", "考试时长 20:00", "true", "true", "true",
        "<none>", "0", "vidavo-unit", "true"}},
      {"pop_pqbk_level2_hostile",
       "pop_pqbk_level2.tpl?paperId=7&unitType=8&testId=13",
       level2,
       {"</script><b>粗体</b>" + std::string(300, 'W'), "1", "1", "1", "5", "0", "考试时长 0:01",
        "true", "true", "true", "<none>", "0", "-", "true"}},
      {"pop_pqbk_level2_refused",
       "pop_pqbk_level2.tpl?paperId=7&unitType=8&testId=14",
       level2,
       {"模拟考试", "0", "0", "0", "0", "0", "<none> <none>", "false", "false", "-",
        "试卷内容中有过长的文字，无法读取，请重新下载后再试。", "0", "-", "true"}},
      {"pop_pqbk_answer",
       "pop_pqbk_answer.tpl?caller=pqbk&testId=12&paperId=7&unitType=8&url=" + answer +
           "&result=15.5",
       framed,
       {"15.5", "allow-scripts allow-same-origin", "vidavo-unit", "<none>"}},
      {"pop_pqbk_answer_refused",
       "pop_pqbk_answer.tpl?testId=12&url=../unit_zip_dl/8/12/answer.html&result=%3C/script%3E",
       framed,
       {"%3C/script%3E", "-", "-", "这个页面不能在这里打开。"}},
  };
  // The shot's name goes with a failure, since the lists alone do not tell which page differed.
  for (const Case& c : cases) EXPECT_EQ(Run(c.shot, c.page, c.checks), c.expected) << c.shot;
}

// The operation tip shows until it is acknowledged, and then never again.
TEST_F(ExamPaperWebkit, OperationTipShowsOnce) {
  const std::string page = "pop_pqbk_level2.tpl?paperId=7&unitType=8&testId=12";
  const std::vector<std::string> first = Run("pop_pqbk_level2_tip", page, R"(
when(function() { return settled(win()); }, function() {
  var w = win(), got = [shown(w, '#tip-dialog'), text(w, '.exam-tip li:last-child')];
  q(w, '#tip-ok').click();
  got.push(shown(w, '#tip-dialog'));
  done(got);
});
)");
  EXPECT_EQ(first, (std::vector<std::string>{"true", "考试中途只允许退出一次。", "false"}));
  const std::string check = R"(
when(function() { return settled(win()); }, function() { done([shown(win(), '#tip-dialog')]); });
)";
  // The acknowledgement reaches the database through the dispatcher.
  EXPECT_TRUE(engine::RunMessageLoopUntil(
      [this] {
        // Waiting for exactly one row comes before the page is opened again; otherwise the second
        // page could read the database ahead of the write and show the tip once more.
        return Count(
                   "select count(*) from zav_initializeInfo where initItem = "
                   "'showTestOperationTip'") == 1;
      },
      5000));
  EXPECT_EQ(Run("pop_pqbk_level2_tip_again", page, check), (std::vector<std::string>{"false"}));
}

// The report standing alone has no scores to show and says so; the trial opens a test's
// paper inside it with its own clock and without the tip, and without a test checks the
// devices (a sound that cannot be played says so).
TEST_F(ExamPaperWebkit, ReportAloneIsEmptyAndTheTrialRunsThePaperOnItsOwnClock) {
  EXPECT_EQ(Run("pop_pqbk_report_empty", "pop_pqbk_report.tpl", R"(
when(function() { return settled(win()); }, function() {
  var w = win();
  done([shown(w, '#no-report'), shown(w, '#total'), shown(w, '#export'), text(w, '#back')]);
});
)"),
            (std::vector<std::string>{"true", "false", "true", "返回考试"}));
  // The paper sits one frame deeper than in the other cases, so the script waits for the inner
  // window to exist and then to settle. The 30:00 is the trial's half hour, not the paper's twelve
  // seconds.
  EXPECT_EQ(Run("pop_pqbk_testing",
                "pop_pqbk_testing.tpl?caller=pqbk&paperId=7&unitType=8&mode=0&testId=12&testType=1",
                R"(
when(function() {
  var p = q(win(), '#paper').contentWindow;
  return p && settled(p);
}, function() {
  var w = win(), p = q(w, '#paper').contentWindow;
  done([text(w, '#trial-note'), text(p, '#title'), text(p, '#clock'), shown(p, '#tip-dialog')]);
});
)"),
            (std::vector<std::string>{"试考限时 30 分钟，可随时退出，成绩不保存",
                                      "高一 英语口语模拟考试", "30:00", "false"}));
  // Without a test, the trial checks the devices with the program's trial media.
  dir_->WriteFile("unit_zip_dl/1/0/entrance.mp3", "not a sound");
  // The address's unitType 1 and testId 0 match the folder the broken sound was written to.
  // Playback fails some time after the click, so a second wait holds the report until the error
  // text is filled, and the button must by then offer to play again.
  EXPECT_EQ(Run("pop_pqbk_testing_devices",
                "pop_pqbk_testing.tpl?caller=right_pqbktesting&paperId=0&unitType=1&testId=0",
                R"(
when(function() { return settled(win()); }, function() {
  var w = win();
  q(w, '#play-entrance').click();
  when(function() { return text(w, '#entrance-error') !== ''; }, function() {
    done([shown(w, '#devices'), shown(w, '#paper'), all(w, '#devices .card').length,
          text(w, '#entrance-error'), text(w, '#play-entrance')]);
  });
});
)"),
            (std::vector<std::string>{"true", "false", "3", "没有可播放的声音", "播放提示音"}));
}

// The demo's exam paper as `make run` serves it, unpacked as the download leaves it: its two
// sections show, each with its recording, and its whole schedule lasts under a minute.
TEST_F(ExamPaperWebkit, DemoPaperShowsItsSectionsAndAShortSchedule) {
  zavtest::TempDir work;
  // The demo data is built afresh into a folder apart from the program's, with two minutes
  // allowed. The asserts stop the test here if that fails, as there would be no zip to unpack.
  const platform::ProcessResult made =
      platform::RunProcess({ZAV_DEMO_DATA_PATH, "--out", work.Join("demo")}, "", 120000);
  ASSERT_EQ(made.outcome, platform::ProcessResult::Outcome::kExited);
  ASSERT_EQ(made.exit_code, 0);
  const std::string folder = dir_->Join("unit_zip_dl/8/9501/");
  // The target folder is made before the unpacking that fills it.
  std::filesystem::create_directories(folder);
  ASSERT_EQ(UnzipToFolderFlat(work.Join("demo/resources/zip/8/9501.zip"), folder), 0);
  dir_->WriteFile("unit_zip_dl/8/9501/__zav__", "");
  // The tip is dismissed before the screenshot. Only the part of the clock before the colon is
  // compared: a schedule of 45 seconds reads 0:45 and gives "0", so the demo may change its length
  // within the minute.
  const std::vector<std::string> report = Run(
      "pop_pqbk_level2_demo", "pop_pqbk_level2.tpl?caller=pqbk&paperId=9601&unitType=8&testId=9501",
      R"(
when(function() { return settled(win()); }, function() {
  var w = win();
  q(w, '#tip-ok').click();
  done([text(w, '#title'), all(w, '.test-section').length, all(w, '.test-recording').length,
        text(w, '#clock').split(':')[0], all(w, '#proposals li').length,
        q(w, '#overlay') ? 'overlay' : '-']);
});
)");
  EXPECT_EQ(report, (std::vector<std::string>{"英语听说测试（一）", "2", "2", "0", "2",
                                              "overlay"}));
}

}  // namespace
}  // namespace zavenko
