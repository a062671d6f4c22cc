// The home page after sign-in over a runner with a real user database, at fixed times in
// Asia/Shanghai: the seven day windows across month and year ends, the averages of the
// user's own practice, the task counts and the flags.
#include "zavenko/pages/catalog/main_afterlogin_controller.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <ctime>
#include <string>

#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

// DAY7 is the day of the render and DAY1 the day six days earlier, so the row runs from newest to
// oldest: for 1 January 2026 DAY7 is 1月1日 and DAY1 is 12月26日.
const char kTemplate[] =
    "<TMPL_VAR YEAR>-<TMPL_VAR MONTH>-<TMPL_VAR DAY>|todo=<TMPL_VAR TODO_NUM>"
    "|over=<TMPL_VAR UNFINISH_NUM>|key=<TMPL_VAR SESSION_KEY>"
    "|<TMPL_VAR DAY7_DATE>=<TMPL_VAR DAY7_SCORE>|<TMPL_VAR DAY6_DATE>=<TMPL_VAR DAY6_SCORE>"
    "|<TMPL_VAR DAY5_DATE>=<TMPL_VAR DAY5_SCORE>|<TMPL_VAR DAY4_DATE>=<TMPL_VAR DAY4_SCORE>"
    "|<TMPL_VAR DAY3_DATE>=<TMPL_VAR DAY3_SCORE>|<TMPL_VAR DAY2_DATE>=<TMPL_VAR DAY2_SCORE>"
    "|<TMPL_VAR DAY1_DATE>=<TMPL_VAR DAY1_SCORE>|num=<TMPL_VAR CJFX_NUM>"
    "|best=<TMPL_VAR CJFX_SCORE>|rec=<TMPL_VAR HAS_TRAIN_RECORD>|exam=<TMPL_VAR HAS_EXAMINATION>";

// Reads the parts in the zone that SetUpTestSuite sets. tm counts years from 1900 and months from
// 0, and tm_isdst = -1 leaves daylight saving to mktime.
time_t LocalTime(int year, int month, int day, int hour) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_isdst = -1;
  return mktime(&t);
}

class AfterloginPage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
  }
  // The folder and the user id are set before GetUserDb, which is called for its effect alone: the
  // tests write at once to the tables of 7.db, the file named after user 7.
  AfterloginPage() {
    dir_.WriteFile("page.tpl", kTemplate);
    runner_.SetAppDir(dir_.path());
    runner_.SetCurUserId(7);
    runner_.GetUserDb();
  }
  // Writes through a connection of its own, beside the runner's. A failed ASSERT leaves only this
  // helper, so the test fails but still runs on.
  void Exec(const std::string& sql) {
    zavtest::RawSqlite raw(dir_.Join("7.db"));
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(raw.get(), sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
  }
  // The static counter gives each row its own resultUuid. An obj_id of 0 marks the user's own
  // practice, any other a task's result; task_time is written as YYYYMMDDhhmmss.
  void AddResult(int obj_id, double fraction, const std::string& task_time) {
    static int n = 0;
    Exec(
        "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, fraction, "
        "taskTime, isLocalOnly, isReady, state, fileNo) values ('r" +
        std::to_string(++n) + "', " + std::to_string(obj_id) + ", 1, 0, 1, " +
        std::to_string(fraction) + ", '" + task_time + "', 0, 1, 0, 0)");
  }
  std::string Render(time_t now, ZavRunner* runner) {
    return MainAfterloginController::RenderAt(dir_.Join("page.tpl"), runner, now);
  }

  zavtest::TempDir dir_;
  ZavRunner runner_;
};

// Today is (80 + 90) / 2 = 85.0, and num=2 shows that the zero, the task's result and the row of
// 25 December are left out. The noon row counts although the page is rendered at 10:00, as days
// are compared and not hours.
TEST_F(AfterloginPage, ResultsOnlyTodayAndTheWindowAcrossTheYearEnd) {
  AddResult(0, 80, "20260101083000");
  AddResult(0, 90, "20260101120000");
  AddResult(0, 0, "20260101120000");    // not scored
  AddResult(5, 100, "20260101120000");  // a task's result
  AddResult(0, 70, "20251225120000");   // seven days back: outside
  EXPECT_EQ(Render(LocalTime(2026, 1, 1, 10), &runner_),
            "2026-1-1|todo=0|over=0|key=|1月1日=85.0|12月31日=0.0|12月30日=0.0|12月29日=0.0"
            "|12月28日=0.0|12月27日=0.0|12月26日=0.0|num=2|best=85.0|rec=1|exam=0");
}

// 28 February averages (60 + 40) / 2 = 50.0. num counts the four results, not the three days that
// have any, and best is the highest day average.
TEST_F(AfterloginPage, BestDayAverageAndTheMonthEnd) {
  AddResult(0, 80, "20260301090000");
  AddResult(0, 60, "20260228090000");
  AddResult(0, 40, "20260228100000");
  AddResult(0, 60, "20260224090000");
  EXPECT_EQ(Render(LocalTime(2026, 3, 1, 23), &runner_),
            "2026-3-1|todo=0|over=0|key=|3月1日=80.0|2月28日=50.0|2月27日=0.0|2月26日=0.0"
            "|2月25日=0.0|2月24日=60.0|2月23日=0.0|num=4|best=80.0|rec=1|exam=0");
}

// Tasks 1 and 2 are open and 3 is overdue; 4 is submitted and counts in neither number. The end
// times lie decades away, so the real clock can be used.
TEST_F(AfterloginPage, OpenAndOverdueTasks) {
  Exec(
      "insert into zav_tasklist (taskId, ftime, etime, isSubmit) values "
      "(1, '', '20991231235959', 0), (2, '', '20991231235959', 0), "
      "(3, '', '20000101000000', 0), (4, '', '20991231235959', 1)");
  std::string page = Render(time(nullptr), &runner_);
  // The bars at both ends match whole fields, so over=10 would not pass as over=1.
  EXPECT_NE(page.find("|todo=2|over=1|"), std::string::npos) << page;
}

// The first render proves that the flag starts at 0, so the change comes from the two rows, which
// share testId 3.
TEST_F(AfterloginPage, AnOpenUnscoredExamSetsTheFlag) {
  std::string page = Render(time(nullptr), &runner_);
  EXPECT_NE(page.find("|exam=0"), std::string::npos) << page;
  Exec(
      "insert into zav_evaluation (paperId, unitType, paperName, testId, isDel) values "
      "(3, 7, 'p', 3, 0)");
  Exec(
      "insert into zav_testTimeInfo (testId, ftime, etime, isDel) values "
      "(3, '20000101000000', '20991231235959', 0)");
  page = Render(time(nullptr), &runner_);
  EXPECT_NE(page.find("|exam=1"), std::string::npos) << page;
}

TEST_F(AfterloginPage, NobodySignedIn) {
  ZavRunner nobody;
  nobody.SetAppDir(dir_.path());
  // The cast gives both list entries one type, which the braced list needs for its type to be
  // deduced. A runner without a user and a null runner must both still print the seven dates, with
  // zeros.
  for (ZavRunner* runner : {&nobody, static_cast<ZavRunner*>(nullptr)}) {
    EXPECT_EQ(Render(LocalTime(2026, 5, 20, 8), runner),
              "2026-5-20|todo=0|over=0|key=|5月20日=0.0|5月19日=0.0|5月18日=0.0|5月17日=0.0"
              "|5月16日=0.0|5月15日=0.0|5月14日=0.0|num=0|best=0.0|rec=0|exam=0");
  }
}

}  // namespace
}  // namespace zavenko
