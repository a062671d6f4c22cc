// The exam pages for real: WebKitGTK under a display, the program's renderer in the web
// process, the query dispatcher and the handlers' delegate set with the download pool over
// real databases, and the fake service on 127.0.0.1 (downloads, "刷新"). The open and scored
// lists are rows of one table, each over exams with hostile names and over an empty
// database; a paper is downloaded from its row; an exam's detail and the trial are checked
// through script. Screenshots stay in build/page-shots/exam_*.png.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/window.h"
#include "tests/fake_service/fake_service.h"
#include "tests/fake_service/fake_store.h"
#include "tests/support/page_engine.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_maker.h"
#include "tests/zavenko/pages/service_page_fixture.h"
#include "tests/zavenko/pages/shell_client.h"
#include "zavenko/pages/exam/exam_testing_media.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/time_text.h"

namespace zavenko {
namespace {

constexpr uint64_t kSessionKey = 900007;

const char kPaper[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<xml><unitName>听说测试</unitName><answerUrl>answer.html</answerUrl><reportUrl>report.html</reportUrl>
<sections>
 <section><secId>A</secId><secName>第一节 朗读短文</secName><items>
  <item><itemId>1</itemId><itemScore>10</itemScore></item>
  <item><itemId>2</itemId><itemScore>10</itemScore></item></items></section>
 <section><secId>B</secId><secName>&lt;img src=x onerror=window.injected=1&gt;</secName><items>
  <item><itemId>1</itemId><itemScore>20</itemScore></item></items></section>
</sections>
<evaluation><requirement>读音清楚，语调自然 &lt;/script&gt;</requirement>
 <item><level>优秀</level><proposals><proposal>&lt;b&gt;继续保持&lt;/b&gt;</proposal></proposals></item>
</evaluation></xml>)";

class ExamPagesWebkit : public zavtest::ServicePageFixture {
 protected:
  static void SetUpTestSuite() {
    StartSuite();
    if (!ok_) return;
    AnswerFromStore();
    SignIn(kSessionKey);
    Sys("insert into zav_user (userId, username) values (7, 't')");
  }

  static void Clear() {
    User(
        "delete from zav_evaluation; delete from zav_testTimeInfo; "
        "delete from zav_evaluationScore;");
  }
  static void AddExam(int test, int paper, const std::string& name, const std::string& remark,
                      int64_t from, int64_t to) {
    User(
        "insert into zav_testTimeInfo (testId, ftime, etime, remark, sendDat, testLong, "
        "testType, showResult, isDel) values (" +
        std::to_string(test) + ", " + zavtest::SqlQuoted(Stamp(from)) + ", " +
        zavtest::SqlQuoted(Stamp(to)) + ", " + zavtest::SqlQuoted(remark) + ", 'Y', 30, 0, 1, 0)");
    User(
        "insert into zav_evaluation (paperId, unitType, paperName, zipFile, isDel, testId) "
        "values (" +
        std::to_string(paper) + ", 8, " + zavtest::SqlQuoted(name) + ", '/zip/8/" +
        std::to_string(test) + ".zip', 0, " + std::to_string(test) + ")");
  }
  static void AddScore(int test, int paper, double score, const std::string& report = "",
                       const std::string& time = "20260910100000", int paper_score = 100) {
    User(
        "insert into zav_evaluationScore (testId, paperId, paperScore, evalScore, evalTime, "
        "reportContent, resultContent, isDel) values (" +
        std::to_string(test) + ", " + std::to_string(paper) + ", " +
        std::to_string(paper_score) + ", " + std::to_string(score) + ", " +
        zavtest::SqlQuoted(time) + ", " + zavtest::SqlQuoted(report) + ", 'r', 0)");
  }

  // Open exams, one of them already downloaded, and scored ones, with names that try to leave
  // their box and their script.
  static void FillExams() {
    const int64_t now = time(nullptr);
    AddExam(41, 401, "期中英语听说测试", "带好耳机", now - 3600, now + 3600);
    AddExam(42, 402, "<img src=x onerror=window.injected=1></script>", std::string(2000, 'R'),
            now - 3600, now + 7200);
    AddExam(43, 403, std::string(100000, 'W'), "", now - 7200, now + 7200);
    runner_->MarkUnitZipFileReady(8, 43);
    AddExam(31, 301, "上周的听说测试", "", now - 8 * 86400, now - 7 * 86400);
    AddScore(31, 301, 92.333333);
    AddExam(32, 302, "第一次听说测试 <b>x</b>", "", now - 9 * 86400, now - 8 * 86400);
    AddScore(32, 302, 55, "", "20260909100000");
    // 14.2 of 20 points is a good result, not a low one.
    AddExam(33, 303, "单元小测", "", now - 10 * 86400, now - 9 * 86400);
    AddScore(33, 303, 14.2, "", "20260908100000", 20);
  }
};

// What each list shows: its rows, the first row's name, its coloured score, which buttons a
// downloaded and a not downloaded paper offer, and its empty state.
TEST_F(ExamPagesWebkit, EachListShowsItsExamsOrItsEmptyState) {
  const char kGather[] = R"(
when(function() { return ready(doc()); }, function() {
  var rows = doc().querySelectorAll('tr.exam');
  function buttons(row) {
    return [].filter.call(row.querySelectorAll('.action .btn'), function(b) { return !b.hidden; })
        .map(function(b) { return b.textContent; }).join('+');
  }
  var ready = doc().querySelector('tr.exam.already_zipfile');
  var missing = doc().querySelector('tr.exam.none_zipfile');
  done([rows.length, text('#list-title'), rows.length ? rows[0].querySelector('.exam-name').textContent : '',
        text('.result-score.score-high, .result-score.score-mid'),
        text('.result-score.score-low'), ready ? buttons(ready) : '', missing ? buttons(missing) : '',
        shown('#empty'), shown('#empty') ? text('#empty') : '', fits(), win().injected === undefined,
        text('#lists a.current'), doc().querySelectorAll('b, img[src="x"]').length,
        rows.length ? rows[0].querySelector('.exam-name').title.length : 0,
        // A row is one line of the table: its cells side by side.
        [].every.call(rows, function(r) {
          return [].every.call(r.cells, function(c) { return c.offsetTop === r.cells[0].offsetTop; });
        }),
        [].map.call(doc().querySelectorAll('.result-score.score-low'), function(n) {
          return n.textContent;
        }).join(',')]);
});)";
  // clang-format off
  const struct {
    const char* name;
    const char* page;
    int rows;
    const char* title;
    const char* firstName;
    const char* highScore;
    const char* lowScore;
    const char* readyButtons;
    const char* missingButtons;
    const char* tab;
    const char* emptyText;
  } cases[] = {
      {"list", "right_pqbklist.tpl", 3, "待完成的测试", "", "<none>", "<none>", "开始测试",
       "下载试卷", "待完成的测试", "暂无待完成的测试"},
      {"history", "right_pqbkhistory.tpl", 3, "已评分的测试", "上周的听说测试", "92.3333", "55",
       "", "下载试卷+查看详情", "已评分的测试", "暂无已评分的测试"},
  };
  // clang-format on
  for (bool filled : {true, false}) {
    Clear();
    if (filled) FillExams();
    for (const auto& c : cases) {
      const std::string shot = std::string("exam_") + c.name + (filled ? "" : "_empty");
      SCOPED_TRACE(shot);
      const std::vector<std::string> got = Run(shot, c.page, kGather);
      ASSERT_EQ(got.size(), 16u);
      EXPECT_EQ(got[0], std::to_string(filled ? c.rows : 0));
      EXPECT_EQ(got[1], c.title);
      if (filled) {
        // The open list has the newest test first: 43, whose name is 100,000 letters.
        if (*c.firstName)
          EXPECT_EQ(got[2], c.firstName);
        else
          EXPECT_EQ(got[2], std::string(100000, 'W'));
        EXPECT_EQ(got[3], c.highScore);
        EXPECT_EQ(got[4], c.lowScore);
        EXPECT_EQ(got[5], c.readyButtons);
        EXPECT_EQ(got[6], c.missingButtons);
      }
      EXPECT_EQ(got[7], filled ? "false" : "true");
      if (!filled) EXPECT_NE(got[8].find(c.emptyText), std::string::npos) << got[8];
      EXPECT_EQ(got[9], "true") << "the page is wider than its window";
      EXPECT_EQ(got[10], "true") << "markup of a name ran";
      EXPECT_EQ(got[11], c.tab);
      EXPECT_EQ(got[12], "0") << "markup of a name became elements";
      if (filled) EXPECT_EQ(got[13], c.name == std::string("list") ? "100000" : "7");
      EXPECT_EQ(got[14], "true") << "a row's cells stand one under another";
      const std::string all_low = c.lowScore == std::string("<none>") ? "" : c.lowScore;
      EXPECT_EQ(got[15], filled ? all_low : "") << "a score is coloured by its paper's points";
    }
  }
}

// A paper not yet downloaded is fetched from its row with its progress; the row then offers
// its start. A paper the service does not have says so in place and can be tried again.
TEST_F(ExamPagesWebkit, APaperIsDownloadedFromItsRow) {
  Clear();
  const int64_t now = time(nullptr);
  AddExam(51, 501, "可以下载的试卷", "", now - 3600, now + 3600);
  AddExam(52, 502, "服务器上没有的试卷", "", now - 3600, now + 3600);
  CreateDirectoryTree(dir_->Join("res/zip/8"));
  zavtest::MakeZip(dir_->Join("res/zip/8/51.zip"), {{"list.xml", kPaper}});
  const std::vector<std::string> got = Run("exam_list_download", "right_pqbklist.tpl", R"(
when(function() { return ready(doc()); }, function() {
  var rows = {}; doc().querySelectorAll('tr.exam').forEach(function(r) { rows[r.dataset.testId] = r; });
  rows['51'].querySelector('.download').click();
  rows['52'].querySelector('.download').click();
  when(function() {
    return rows['51'].classList.contains('already_zipfile') &&
           rows['52'].querySelector('.error-text').textContent !== '';
  }, function() {
    done([rows['51'].querySelector('.download').hidden, rows['51'].querySelector('.start').hidden,
          rows['51'].querySelector('.progress').hidden,
          rows['52'].querySelector('.error-text').textContent,
          rows['52'].querySelector('.download').disabled, rows['52'].querySelector('.start').hidden]);
  });
});)");
  EXPECT_EQ(got, (std::vector<std::string>{"true", "false", "true",
                                           "试卷下载失败，请检查网络后重试", "false", "true"}));
  EXPECT_TRUE(runner_->IsUnitZipFileReady(8, 51));
  EXPECT_TRUE(PathExists(dir_->Join("unit_zip_dl/8/51/list.xml")));
}

// "刷新" brings the tests and the scores from the service; the open list then shows the new
// exam, and the scored one is left out of it for the scored list.
TEST_F(ExamPagesWebkit, RefreshBringsTheTestsAndTheirScores) {
  Clear();
  const int64_t now = time(nullptr);
  for (int id : {61, 62}) {
    zavtest::FakeTest test;
    test.testId = id;
    test.ftime = Stamp(now - 3600);
    test.etime = Stamp(now + 3600);
    test.testLong = 20;
    test.showResult = 1;
    zavtest::FakePaper paper;
    paper.paperId = id * 10;
    paper.paperName = id == 61 ? "新的听说测试" : "已经评分的测试";
    paper.unitType = 8;
    paper.zipFile = "/zip/8/" + std::to_string(id) + ".zip";
    test.papers.push_back(paper);
    store_->AddTest(test);
  }
  zavtest::FakePaperScore score;
  score.testId = 62;
  score.paperId = 620;
  score.paperScore = 88;
  score.createTime = "20260910100000";
  store_->AddPaperScore(score);
  const std::vector<std::string> got = Run("exam_list_refresh", "right_pqbklist.tpl", R"(
when(function() { return ready(doc()); }, function() {
  var before = count('tr.exam'), first = doc();
  doc().getElementById('refresh').click();
  when(function() { return doc() !== first && ready(doc()); }, function() {
    done([before, count('tr.exam'), text('tr.exam .exam-name'), text('tr.exam .length')]);
  });
});)");
  EXPECT_EQ(got, (std::vector<std::string>{"0", "1", "新的听说测试", "20 分钟"}));
  EXPECT_EQ(runner_->CheckHasPqbk(), 1);
}

// An open exam's detail shows its sections and marks, its requirement and proposals as text,
// and offers its start and the trial; a scored one offers its answer and report and shows
// the teacher's comment; a paper not downloaded says so.
TEST_F(ExamPagesWebkit, TheDetailShowsThePaperAndWhatTheExamOffers) {
  Clear();
  const int64_t now = time(nullptr);
  AddExam(71, 701, "期末听说测试", "", now - 3600, now + 3600);
  AddExam(72, 702, "已评分的期中测试", "", now - 9 * 86400, now - 8 * 86400);
  AddScore(72, 702, 86, "朗读流利 <script>window.injected=1</script>");
  for (int test : {71, 72}) {
    const std::string folder = "unit_zip_dl/8/" + std::to_string(test) + "/";
    dir_->WriteFile(folder + "list.xml", kPaper);
    dir_->WriteFile(folder + "__zav__", "");
  }
  const char kGather[] = R"(
when(function() { return ready(doc()); }, function() {
  function visible(id) { var n = doc().getElementById(id); return !!n && !n.hidden; }
  done([text('#paper-name'), text('#total-score'), count('#sections tbody tr'),
        text('#sections tbody tr:last-child td:nth-child(2)'), text('#item-count'),
        text('#requirement'), text('#proposals li'), visible('start'), visible('trial'),
        visible('show-answer'), visible('show-report'), text('#report-content'),
        doc().getElementById('back').getAttribute('href'), win().injected === undefined,
        doc().querySelectorAll('#proposals b, #sections img').length, fits()]);
});)";
  std::vector<std::string> got =
      Run("exam_detail_open", "right_pqbklistdetail.tpl?testId=71&paperId=701&unitType=8&mode=0",
          kGather);
  EXPECT_EQ(got, (std::vector<std::string>{
                     "期末听说测试", "40", "2", "<img src=x onerror=window.injected=1>", "共 3 题",
                     "读音清楚，语调自然 </script>", "<b>继续保持</b>", "true", "true", "false",
                     "false", "<none>", "right_pqbklist.tpl", "true", "0", "true"}));
  got = Run("exam_detail_scored",
            "right_pqbklistdetail.tpl?testId=72&paperId=702&unitType=8&mode=1", kGather);
  ASSERT_EQ(got.size(), 16u);
  EXPECT_EQ(got[0], "已评分的期中测试");
  EXPECT_EQ(got[7], "false");
  EXPECT_EQ(got[8], "false");
  EXPECT_EQ(got[9], "true");
  EXPECT_EQ(got[10], "true");
  EXPECT_EQ(got[11], "朗读流利 <script>window.injected=1</script>");
  EXPECT_EQ(got[12], "right_pqbkhistory.tpl");
  EXPECT_EQ(got[13], "true");
  got = Run("exam_detail_missing",
            "right_pqbklistdetail.tpl?testId=79&paperId=709&unitType=8&mode=0", R"(
when(function() { return ready(doc()); }, function() {
  done([text('#test-error'), !doc().getElementById('start').hidden, text('#paper-name')]);
});)");
  EXPECT_EQ(got, (std::vector<std::string>{"试卷还没有下载，请返回测试列表下载后再打开。", "false",
                                           "测试详情"}));
}

// The trial shows its three steps over complete media, and a clear message when the media
// cannot be made complete.
TEST_F(ExamPagesWebkit, TheTrialShowsItsStepsOrWhyItCannot) {
  DeleteDirectoryTree(dir_->Join("pqbk_testing"));
  DeleteDirectoryTree(dir_->Join("unit_zip_dl/1"));
  const char kGather[] = R"(
when(function() { return ready(doc()); }, function() {
  done([count('.trial-step'), count('video'), text('#media-missing'),
        !doc().getElementById('start').hidden, fits()]);
});)";
  std::vector<std::string> got = Run("exam_trial_missing", "right_pqbktesting.tpl", kGather);
  EXPECT_EQ(got,
            (std::vector<std::string>{"0", "0", "考前试音所需的文件不完整，请重新安装程序后再试。",
                                      "false", "true"}));
  for (const char* name : exam::kTestingMediaFiles)
    dir_->WriteFile(std::string("pqbk_testing/") + name, "media");
  got = Run("exam_trial", "right_pqbktesting.tpl?testId=71&paperId=701&unitType=8&mode=0", kGather);
  EXPECT_EQ(got, (std::vector<std::string>{"3", "2", "<none>", "true", "true"}));
  EXPECT_TRUE(exam::TestingMediaComplete(dir_->path()));
}

}  // namespace
}  // namespace zavenko
