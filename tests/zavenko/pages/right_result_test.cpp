// The practice results page and the upload page over a real user database and the core's
// unit map: which results each lists and in what order, the label of each kind of practice,
// the seven days' figures, and how each ends without a user or after a database error.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <string>

#include "tests/zavenko/pages/page_fixture.h"
#include "zavenko/pages/records/right_result_controller.h"
#include "zavenko/util/time_text.h"

namespace zavtest {
namespace {

const char kResultTemplate[] =
    "<TMPL_VAR DAY7_NUM>/<TMPL_VAR DAY7_SCORE>/<TMPL_VAR DAY6_NUM>/<TMPL_VAR DAY6_SCORE>"
    "|rec=<TMPL_VAR HAS_TRAIN_RECORD>|<TMPL_IF RESULT_INFO>list<TMPL_ELSE>nolist</TMPL_IF>"
    "<TMPL_LOOP RESULT_INFO>[<TMPL_VAR RESULT_NO>|<TMPL_VAR RESULT_UNIT>|"
    "<TMPL_VAR RESULT_CONTENT>|<TMPL_VAR RESULT_DATE>|<TMPL_VAR RESULT_SCORE>]</TMPL_LOOP>";

const char kUploadTemplate[] =
    "failed=<TMPL_VAR READ_FAILED><TMPL_LOOP WAITING_INFO>[<TMPL_VAR RESULT_NO>|"
    "<TMPL_VAR RESULT_UNIT>|<TMPL_VAR RESULT_SCORE>|<TMPL_VAR RESULT_IS_TASK>|"
    "<TMPL_VAR RESULT_REFUSED>]</TMPL_LOOP>";

std::string Now14(time_t t) {
  std::tm local{};
  zavenko::ToLocalTime(local, t);
  return zavenko::FormatTimestamp14(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                    local.tm_hour, local.tm_min, local.tm_sec);
}

class ResultPages : public PageFixture {
 protected:
  static void SetUpTestSuite() {
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
  }
  struct Row {
    int objId = 0, unitId = 1, type = 0, actionType = 1;
    double fraction = 80;
    std::string taskTime = "20260903101500";
    int state = 0;
    int localOnly = 0, ready = 1, uploaded = 1;
  };
  void Add(const Row& r) {
    static int n = 0;
    ExecUser(
        "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, fraction, "
        "taskTime, isLocalOnly, isReady, state, fileNo, isUploaded) values ('u" +
        std::to_string(++n) + "', " + std::to_string(r.objId) + ", " + std::to_string(r.unitId) +
        ", " + std::to_string(r.type) + ", " + std::to_string(r.actionType) + ", " +
        std::to_string(r.fraction) + ", " + Quoted(r.taskTime) + ", " +
        std::to_string(r.localOnly) + ", " + std::to_string(r.ready) + ", " +
        std::to_string(r.state) + ", 0, " + std::to_string(r.uploaded) + ")");
  }
  void AddUnit(int id, int type, const std::string& name, const std::string& content) {
    ExecUser(
        "insert into zav_partabccatalog (unitId, unitName, unitType, content, isDel) values (" +
        std::to_string(id) + ", " + Quoted(name) + ", " + std::to_string(type) + ", " +
        Quoted(content) + ", 0)");
  }
  std::string Results() { return Render("right_result.tpl", kResultTemplate, ""); }
  std::string Uploads() { return Render("upload_info.tpl", kUploadTemplate, ""); }
  // The rows part of the results page.
  std::string ResultRows() {
    std::string page = Results();
    size_t at = page.find('[');
    return at == std::string::npos ? "" : page.substr(at);
  }
};

TEST_F(ResultPages, EachKindOfPracticeHasItsLabel) {
  SignIn();
  AddUnit(1, 0, "Words", "apple");
  AddUnit(2, 1, "Text", "Hello.");
  AddUnit(3, 13, "Cartoon", "Good morning.");
  AddUnit(4, 13, "Silent", "");
  AddUnit(5, 91, "Exam", "E");
  AddUnit(6, 4, "Talk", "T");
  AddUnit(7, 77, "Other", "O");
  // A book with lesson 21 for the unit-sync results, and book 88 for special training.
  ExecUser(
      "insert into zav_bookcatalog (bookId, bookName, lessonList, isDel) values (88, 'Book A', "
      "'[{\"lessonId\": 21, \"lessonName\": \"Lesson 1\", \"unitList\": []}]', 0)");
  runner_.LoadUnitTypeContentMap();
  const struct {
    int unitId, type, actionType, state;
    const char* cells;
  } cases[] = {
      {1, 0, 1, 0, "Words[单词听说]|apple"},
      {1, 0, 2, 0, "Words[单词听写]|apple"},
      {1, 0, 3, 0, "Words[单词音标]|apple"},
      {1, 0, 9, 0, "Words|apple"},
      {2, 1, 1, 0, "Text[课文朗读]|Hello."},
      {2, 1, 2, 0, "Text[课文背诵]|Hello."},
      {2, 1, 5, 0, "Text|Hello."},
      {3, 13, 1, 0, "[卡通配音]|Good morning."},
      {4, 13, 1, 0, "[卡通配音]|Silent"},
      {5, 91, 1, 0, "[考试测评]|Exam"},
      {6, 4, 1, 0, "[听说练习]|Talk"},
      {21, 21, 1, 0, "[单元同步]|Book A Lesson 1"},
      {22, 21, 1, 0, "[单元同步]| "},  // a lesson the map does not hold
      {1, 22, 1, 88, "[专项练习]语法|Book A"},
      {7, 22, 1, 88, "[专项练习]句型|Book A"},
      {9, 22, 1, 5, "[专项练习]|"},  // no category, no book
      {7, 77, 1, 0, "Other|O"},
      {99, 0, 1, 0, "[单词听说]|"},  // a unit the map does not hold
  };
  for (const auto& c : cases) {
    ExecUser("delete from zav_resultlist");
    Row r;
    r.unitId = c.unitId;
    r.type = c.type;
    r.actionType = c.actionType;
    r.state = c.state;
    Add(r);
    EXPECT_EQ(ResultRows(), std::string("[1|") + c.cells + "|2026-09-03 10:15|80]")
        << c.unitId << " " << c.type << " " << c.actionType;
  }
}

TEST_F(ResultPages, OnlyScoredSelfPracticeIsListedNewestFirst) {
  SignIn();
  Row r;
  r.unitId = 0;
  r.type = 5;  // a label without a unit name
  auto add = [&](int obj, double fraction, const char* time) {
    r.objId = obj;
    r.fraction = fraction;
    r.taskTime = time;
    Add(r);
  };
  add(0, 85.5, "20260901080000");
  add(0, 0, "20260909080000");      // no score
  add(9001, 90, "20260909080000");  // a task's
  add(-3, 90, "20260909080000");    // an activity's
  add(0, 60, "20260902080000");
  add(0, 70.25, "2026");  // not 14 characters: shown as it is
  EXPECT_EQ(ResultRows(),
            "[1|[听说练习]||2026-09-02 08:00|60]"
            "[2|[听说练习]||2026-09-01 08:00|85.5]"
            "[3|[听说练习]||2026|70.25]");
}

TEST_F(ResultPages, TheNewest2000AreListed) {
  SignIn();
  std::string sql = "begin;";
  for (int i = 0; i < 2005; ++i)
    sql +=
        "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, fraction, "
        "taskTime, isLocalOnly, isReady, state, fileNo) values ('r" +
        std::to_string(i) + "', 0, 1, 5, 1, " + std::to_string(i + 1) + ", '2026" +
        std::to_string(10000000000 + i).substr(1) + "', 0, 1, 0, 0);";
  ExecUser(sql + "commit;");
  const std::string rows = ResultRows();
  size_t count = 0;
  for (size_t at = rows.find('['); at != std::string::npos; at = rows.find('[', at + 1)) ++count;
  EXPECT_EQ(count, 2000u + 2000u);  // every row's label holds one "[" of its own
  EXPECT_EQ(rows.rfind("[1|[听说练习]||", 0), 0u);
  EXPECT_NE(rows.find("|2005][2|"), std::string::npos);  // the newest first
  EXPECT_NE(rows.find("[2000|[听说练习]||"), std::string::npos);
  EXPECT_EQ(rows.find("[2001|"), std::string::npos);
  EXPECT_EQ(rows.substr(rows.size() - 3), "|6]");  // the five oldest are left out
}

TEST_F(ResultPages, TheDaysCountTodaysPracticeAndYesterdayStaysEmpty) {
  SignIn();
  const time_t now = time(nullptr);
  Row r;
  r.taskTime = Now14(now);
  r.fraction = 90;
  Add(r);
  r.fraction = 71;
  Add(r);
  r.objId = 5;  // a task's result counts nowhere here
  Add(r);
  dir_.WriteFile("days.tpl", kResultTemplate);
  std::string page = zavenko::RightResultController::RenderAt(dir_.Join("days.tpl"), &runner_, now);
  EXPECT_EQ(page.substr(0, page.find("|list")), "2/80.5/0/0.0|rec=1");
}

TEST_F(ResultPages, NobodySignedInAndABrokenTableKeepTheDays) {
  EXPECT_EQ(Results(), "0/0.0/0/0.0|rec=0|nolist");
  SignIn();
  EXPECT_EQ(Results(), "0/0.0/0/0.0|rec=0|nolist");  // no results yet: the same
  Add(Row());
  EXPECT_EQ(Results().substr(0, 26), "0/0.0/0/0.0|rec=0|list[1|[");
  // A table without the columns the list reads: the statement fails, the days still show.
  ExecUser("drop table zav_resultlist");
  ExecUser("create table zav_resultlist (_ID integer primary key, objId integer)");
  EXPECT_EQ(Results(), "0/0.0/0/0.0|rec=0|nolist");
}

TEST_F(ResultPages, HostileUnitNamesReachTheCellsWhole) {
  SignIn();
  const std::string long_name(100000, 'n');
  AddUnit(1, 0, "<b>x</b></script>", "a\"b'c&d");
  AddUnit(2, 0, long_name, "");
  ExecUser(
      "insert into zav_partabccatalog (unitId, unitName, unitType, content, isDel) values "
      "(3, 'cut' || char(0) || 'after', 0, '', 0)");
  runner_.LoadUnitTypeContentMap();
  const struct {
    int unit;
    std::string cells;
  } cases[] = {
      {1, "<b>x</b></script>[单词听说]|a\"b'c&d"},
      {2, long_name + "[单词听说]|"},
      {3, "cut[单词听说]|"},  // a NUL ends the name
  };
  for (const auto& c : cases) {
    ExecUser("delete from zav_resultlist");
    Row r;
    r.unitId = c.unit;
    Add(r);
    EXPECT_EQ(ResultRows(), "[1|" + c.cells + "|2026-09-03 10:15|80]") << c.unit;
  }
}

TEST_F(ResultPages, TheUploadPageListsWhatTheServiceHasNotTaken) {
  EXPECT_EQ(Uploads(), "failed=0");
  SignIn();
  EXPECT_EQ(Uploads(), "failed=0");
  Row r;
  r.type = 5;
  r.localOnly = 1;
  r.uploaded = 0;
  r.fraction = 61;
  r.taskTime = "20260901080000";
  Add(r);  // waiting
  r.fraction = 62;
  r.taskTime = "20260902080000";
  r.uploaded = -1;
  Add(r);  // refused once: still waiting
  r.objId = 9001;
  r.fraction = 63;
  r.taskTime = "20260903080000";
  r.uploaded = 0;
  Add(r);  // a task's result waits too
  r.objId = 0;
  r.ready = 0;
  r.fraction = 64;
  Add(r);  // not ready: not sent, not listed
  r.ready = 1;
  r.localOnly = 0;
  r.fraction = 65;
  Add(r);  // taken
  EXPECT_EQ(Uploads(), "failed=0[1|[听说练习]|63|1|0][2|[听说练习]|62|0|1][3|[听说练习]|61|0|0]");
  ExecUser("drop table zav_resultlist");
  ExecUser("create table zav_resultlist (_ID integer primary key, objId integer)");
  EXPECT_EQ(Uploads(), "failed=1");
}

TEST_F(ResultPages, TheCentreHoldsNoSessionKey) {
  SignIn();
  runner_.SetSessionKey(987654321);
  EXPECT_EQ(Render("main_center.tpl", "key=<TMPL_VAR SESSION_KEY>|", ""), "key=|");
}

}  // namespace
}  // namespace zavtest
