// The open and the scored exam lists over a real user database at fixed times in
// Asia/Shanghai: the window's edges, which score rows take an exam off the open list and onto
// the scored one (by its test AND paper), deleted and test-less score rows, the score and
// show-result cells, the once-exit flag, the package cells, a database made before the views,
// hostile names, and how each list ends without a user or after a database error.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <string>

#include "tests/support/raw_sqlite.h"
#include "tests/zavenko/pages/page_fixture.h"
#include "zavenko/pages/exam/right_pqbkhistory_controller.h"
#include "zavenko/pages/exam/right_pqbklist_controller.h"

namespace zavtest {
namespace {

const char kListTemplate[] =
    "<TMPL_LOOP PAPER_INFO>[<TMPL_VAR TEST_ID>/<TMPL_VAR PAPER_ID>|<TMPL_VAR UNIT_TYPE>|"
    "<TMPL_VAR PAPER_NAME>|<TMPL_VAR TEST_LONG>|<TMPL_VAR TEST_FTIME>|<TMPL_VAR TEST_ETIME>|"
    "<TMPL_VAR TEST_REMARK>|<TMPL_VAR TEST_TYPE>|<TMPL_VAR PAPER_PIC>|<TMPL_VAR PAPER_ZIPFILE>|"
    "<TMPL_VAR PAPER_ZIP_STATUS>|<TMPL_VAR ONCE_EXIT_TEST>]</TMPL_LOOP>";
const char kHistoryTemplate[] =
    "<TMPL_LOOP PAPER_INFO>[<TMPL_VAR TEST_ID>/<TMPL_VAR PAPER_ID>|<TMPL_VAR PAPER_NAME>|"
    "<TMPL_VAR TEST_EVAL_SCORE>|<TMPL_VAR SHOW_RESULT>|<TMPL_VAR PAPER_ZIP_STATUS>]</TMPL_LOOP>";
// Only the ids of each row.
const char kIdsTemplate[] =
    "<TMPL_LOOP PAPER_INFO><TMPL_VAR TEST_ID>/<TMPL_VAR PAPER_ID> </TMPL_LOOP>";

// 2026-09-10 in Shanghai at the given time of day.
int64_t At(int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 8;
  t.tm_mday = 10;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = 0;
  return static_cast<int64_t>(mktime(&t));
}
// Noon of that day; local time is pinned once the suite starts.
int64_t Noon() { return At(12, 0, 0); }

class ExamLists : public PageFixture {
 protected:
  static void SetUpTestSuite() {
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
  }
  void SetUp() override { SignIn(); }

  void AddTest(int test, const std::string& from = "20260910080000",
               const std::string& to = "20260910170000", const std::string& show = "1") {
    ExecUser(
        "insert into zav_testTimeInfo (testId, ftime, etime, remark, sendDat, testLong, "
        "testType, showResult, isDel) values (" +
        std::to_string(test) + ", " + Quoted(from) + ", " + Quoted(to) +
        ", '带好耳机', 'Y', 30, 2, " + show + ", 0)");
  }
  void AddPaper(int test, int paper, const std::string& name = "期中口语测试") {
    ExecUser(
        "insert into zav_evaluation (paperId, unitType, paperName, zipFile, isDel, testId) "
        "values (" +
        std::to_string(paper) + ", 8, " + Quoted(name) + ", '/zip/8/" + std::to_string(test) +
        ".zip', 0, " + std::to_string(test) + ")");
  }
  void AddScore(const std::string& test, int paper, double score, int deleted = 0,
                const std::string& time = "20260910100000") {
    ExecUser(
        "insert into zav_evaluationScore (testId, paperId, paperScore, evalScore, evalTime, "
        "isDel) values (" +
        test + ", " + std::to_string(paper) + ", 100, " + std::to_string(score) + ", " +
        Quoted(time) + ", " + std::to_string(deleted) + ")");
  }

  std::string Open(const char* tpl = kListTemplate, int64_t now = 0, bool user = true) {
    dir_.WriteFile("rorivivozu/right_pqbklist.tpl", tpl);
    return Flat(zavenko::RightPqbklistController::RenderAt(
        dir_.Join("rorivivozu/right_pqbklist.tpl"), user ? &runner_ : nullptr, now ? now : Noon()));
  }
  std::string Scored(const char* tpl = kHistoryTemplate, bool user = true) {
    dir_.WriteFile("rorivivozu/right_pqbkhistory.tpl", tpl);
    return Flat(zavenko::RightPqbkhistoryController::RenderWith(
        dir_.Join("rorivivozu/right_pqbkhistory.tpl"), user ? &runner_ : nullptr));
  }
  static std::string Flat(const std::string& page) {
    std::string text;
    for (char c : page)
      if (c != '\n') text += c;
    return text;
  }
};

TEST_F(ExamLists, AnOpenExamShowsEveryCellOfItsRow) {
  AddTest(9501);
  AddPaper(9501, 9601);
  EXPECT_EQ(Open(),
            "[9501/9601|8|期中口语测试|30|2026-09-10 08:00|2026-09-10 17:00|带好耳机|2|"
            "images/exam_pic.png|http://127.0.0.1:1/zip/8/9501.zip|none_zipfile|1]");
  runner_.MarkUnitZipFileReady(8, 9501);
  EXPECT_NE(Open().find("|already_zipfile|"), std::string::npos);
  // Without a resource address the package is named as the service names it.
  runner_.SetServerUrl("");
  EXPECT_NE(Open().find("|/zip/8/9501.zip|"), std::string::npos);
}

TEST_F(ExamLists, TheWindowHoldsItsStartButNotItsEnd) {
  AddTest(1, "20260910080000", "20260910090000");
  AddPaper(1, 11);
  const struct {
    int64_t now;
    bool listed;
  } cases[] = {
      {At(7, 59, 59), false}, {At(8, 0, 0), true}, {At(8, 59, 59), true}, {At(9, 0, 0), false}};
  for (const auto& c : cases)
    EXPECT_EQ(Open(kIdsTemplate, c.now), c.listed ? "1/11 " : "") << c.now - At(8, 0, 0);
}

TEST_F(ExamLists, AWindowThatIsNoTimestampLeavesOnlyItsRowOut) {
  AddTest(1, "2026091008", "20260910170000");
  AddPaper(1, 11);
  AddTest(2, "20260910080000", "");
  AddPaper(2, 21);
  AddTest(3);
  AddPaper(3, 31);
  EXPECT_EQ(Open(kIdsTemplate), "3/31 ");
}

// A score of one paper of a test leaves the test's other papers open, and a score of a paper
// the test does not have hides nothing: no exam is ever on neither list.
TEST_F(ExamLists, AScoreTakesOnlyItsOwnPaperOffTheOpenList) {
  AddTest(1);
  AddPaper(1, 11);
  AddPaper(1, 12);
  AddScore("1", 11, 80);
  AddTest(2);
  AddPaper(2, 21);
  AddScore("2", 99, 70);
  EXPECT_EQ(Open(kIdsTemplate), "2/21 1/12 ");
  EXPECT_EQ(Scored(kIdsTemplate), "1/11 ");
}

// The home page's count of open exams agrees with the open list.
TEST_F(ExamLists, TheHomePagesCountLeavesOutOnlyScoredPapers) {
  const int64_t now = time(nullptr);
  std::tm from{}, to{};
  const time_t start = static_cast<time_t>(now - 3600), end = static_cast<time_t>(now + 3600);
  localtime_r(&start, &from);
  localtime_r(&end, &to);
  char a[16], b[16];
  strftime(a, sizeof a, "%Y%m%d%H%M%S", &from);
  strftime(b, sizeof b, "%Y%m%d%H%M%S", &to);
  AddTest(1, a, b);
  AddPaper(1, 11);
  AddPaper(1, 12);
  AddScore("1", 11, 80);
  EXPECT_EQ(runner_.CheckHasPqbk(), 1);
  EXPECT_EQ(Open(kIdsTemplate, now), "1/12 ");
}

TEST_F(ExamLists, DeletedAndTestlessScoresHideNothing) {
  AddTest(1);
  AddPaper(1, 11);
  AddScore("1", 11, 80, /*deleted=*/1);
  AddTest(2);
  AddPaper(2, 21);
  AddScore("NULL", 21, 60);
  EXPECT_EQ(Open(kIdsTemplate), "2/21 1/11 ");
  EXPECT_EQ(Scored(kIdsTemplate), "");
}

TEST_F(ExamLists, ScoredExamsShowTheirScoreLatestFirstAndTheirResultUnlessHidden) {
  AddTest(1, "20260901080000", "20260901090000", "NULL");
  AddPaper(1, 11);
  AddScore("1", 11, 92.333333, 0, "20260902100000");
  AddTest(2, "20260901080000", "20260901090000", "0");
  AddPaper(2, 21);
  AddScore("2", 21, 100, 0, "20260903100000");
  // Scored exams are listed whatever their window.
  EXPECT_EQ(Scored(),
            "[2/21|期中口语测试|100|0|none_zipfile][1/11|期中口语测试|92.3333|1|none_zipfile]");
}

TEST_F(ExamLists, TwoPapersOfOneTestAreTwoRows) {
  AddTest(5);
  AddPaper(5, 51);
  AddPaper(5, 52);
  const std::string ids = Open(kIdsTemplate);
  EXPECT_TRUE(ids == "5/51 5/52 " || ids == "5/52 5/51 ") << ids;
}

TEST_F(ExamLists, TheOnceExitFlagCountsOnlyForItsOwnTestAndPaper) {
  AddTest(12);
  AddPaper(12, 34);
  AddPaper(12, 35);
  ASSERT_TRUE(runner_.AlreadyOnceExitTest(12, 34));
  const char tpl[] =
      "<TMPL_LOOP PAPER_INFO><TMPL_VAR PAPER_ID>=<TMPL_VAR ONCE_EXIT_TEST> </TMPL_LOOP>";
  const std::string flags = Open(tpl);
  EXPECT_NE(flags.find("34=0 "), std::string::npos) << flags;
  EXPECT_NE(flags.find("35=1 "), std::string::npos) << flags;
}

TEST_F(ExamLists, ADatabaseMadeBeforeTheViewsGetsThemOnTheFirstVisit) {
  AddTest(1);
  AddPaper(1, 11);
  AddTest(2);
  AddPaper(2, 21);
  AddScore("2", 21, 75);
  ExecUser(
      "DROP VIEW zav_pqbklist_view; DROP VIEW zav_pqbkhistory_view; "
      "DROP TABLE zav_initializeInfo");
  EXPECT_EQ(Open(kIdsTemplate), "1/11 ");
  EXPECT_EQ(Scored(kIdsTemplate), "2/21 ");
  RawSqlite raw(dir_.Join("7.db"));
  EXPECT_EQ(raw.One("select count(*) from sqlite_master where type = 'view' and name like "
                    "'zav_pqbk%_view'"),
            "2");
  EXPECT_EQ(raw.One("select count(*) from sqlite_master where name = 'zav_initializeInfo'"), "1");
  // The second visit reads the views it made.
  EXPECT_EQ(Open(kIdsTemplate), "1/11 ");
}

TEST_F(ExamLists, HostileNamesAndRemarksReachTheRowWhole) {
  const std::string long_name(100000, 'x');
  const std::string hostile[] = {"<b>期中</b>", "</script><script>alert(1)</script>", long_name,
                                 "a\\'\"b"};
  int test = 1;
  for (const std::string& name : hostile) {
    AddTest(test);
    AddPaper(test, test * 10, name);
    ++test;
  }
  AddTest(test);
  ExecUser("insert into zav_evaluation (paperId, unitType, paperName, isDel, testId) values (" +
           std::to_string(test * 10) + ", 8, 'before' || char(0) || 'after', 0, " +
           std::to_string(test) + ")");
  const char tpl[] = "<TMPL_LOOP PAPER_INFO>{<TMPL_VAR PAPER_NAME>}</TMPL_LOOP>";
  const std::string page = Open(tpl);
  for (const std::string& name : hostile)
    EXPECT_NE(page.find("{" + name + "}"), std::string::npos) << name.substr(0, 40);
  // A name is a text: it ends at a NUL.
  EXPECT_NE(page.find("{before}"), std::string::npos);
}

TEST_F(ExamLists, WithoutAUserBothListsAreEmptyAndADatabaseErrorGivesTheEmptyPage) {
  AddTest(1);
  AddPaper(1, 11);
  EXPECT_EQ(Open("list:<TMPL_LOOP PAPER_INFO>x</TMPL_LOOP>", 0, false), "list:");
  EXPECT_EQ(Scored("history:<TMPL_LOOP PAPER_INFO>x</TMPL_LOOP>", false), "history:");
  ExecUser("DROP TABLE zav_evaluationScore");
  EXPECT_EQ(Open("list:<TMPL_LOOP PAPER_INFO>x</TMPL_LOOP>"), "");
  EXPECT_EQ(Scored("history:<TMPL_LOOP PAPER_INFO>x</TMPL_LOOP>"), "");
}

}  // namespace
}  // namespace zavtest
