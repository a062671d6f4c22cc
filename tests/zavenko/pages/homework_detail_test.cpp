// The homework detail pages over a real user database: the practice each unit is asked for,
// its scores or "完成", when the task may be submitted, the question units folded into one
// row, the unit files' state, the task that is not there, a database error, and hostile
// texts in the task row and its unit list.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "tests/zavenko/pages/page_fixture.h"
#include "zavenko/util/file_util.h"

namespace zavtest {
namespace {

const char kTemplate[] =
    "id=<TMPL_VAR TASK_ID>|can=<TMPL_VAR TASK_CANSUBMIT>|eval=<TMPL_VAR EVAL_STATE>"
    "|f=<TMPL_VAR TASK_FTIME>|e=<TMPL_VAR TASK_ETIME>|r=<TMPL_VAR TASK_REMARK>"
    "|s=<TMPL_VAR TASK_SENDDAT>|sub=<TMPL_VAR TASK_IS_SUBMIT>|no=<TMPL_VAR TASK_NORESULT>"
    "|<TMPL_IF UNIT_INFO>rows<TMPL_ELSE>norows</TMPL_IF>#"
    "<TMPL_LOOP UNIT_INFO>[<TMPL_VAR UNIT_ID>,<TMPL_VAR UNIT_TYPE>,<TMPL_VAR UNIT_NAME>,"
    "<TMPL_VAR CONTENT>,<TMPL_VAR HAS_LESSON_NO>,<TMPL_VAR LESSON_NO>,<TMPL_VAR OBJ_ID>,"
    "<TMPL_VAR QUESTION_IDS>,<TMPL_VAR UNIT_PIC>,<TMPL_VAR UNIT_ZIPFILE>,"
    "<TMPL_VAR UNIT_ZIP_STATUS>,<TMPL_VAR UNIT_ZIP_TYPE>,<TMPL_VAR UNIT_ACTIONTYPE_STATUS>,"
    "<TMPL_VAR UNIT_DEFEN_STATUS>,<TMPL_VAR UNIT_DISP_SCORE0>,<TMPL_VAR UNIT_DISP_SCORE1>,"
    "<TMPL_VAR UNIT_DISP_SCORE2>]</TMPL_LOOP>";

// Only what decides the scores and the submission.
const char kScoreTemplate[] =
    "can=<TMPL_VAR TASK_CANSUBMIT>#<TMPL_LOOP UNIT_INFO>[<TMPL_VAR UNIT_ID>:"
    "<TMPL_VAR UNIT_ACTIONTYPE_STATUS>,<TMPL_VAR UNIT_DEFEN_STATUS>,<TMPL_VAR UNIT_DISP_SCORE0>,"
    "<TMPL_VAR UNIT_DISP_SCORE1>,<TMPL_VAR UNIT_DISP_SCORE2>]</TMPL_LOOP>";

const char kDetail[] = "homework_detail.tpl";
const char kBuz[] = "homework_detail_buz.tpl";

struct Result {
  int unitId, type, actionType;
  double fraction;
  int objId = 88;
};

class HomeworkDetail : public PageFixture {
 protected:
  static void SetUpTestSuite() {
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
  }
  void SetUp() override {
    SignIn();
    // Scores are final only while evaluation is real-time.
    runner_.SetUserModuleList({"M_02@1"});
  }

  void AddTask(int task_id, const std::string& unit_list, const std::string& remark = "做完",
               int submitted = 0) {
    ExecUser(
        "insert into zav_tasklist (taskId, ftime, etime, remark, sendDat, unitList, "
        "isSubmit) values (" +
        std::to_string(task_id) + ", '20261229080000', '20261230235900', " + Quoted(remark) +
        ", 'Y', " + Quoted(unit_list) + ", " + std::to_string(submitted) + ")");
  }
  void AddResults(const std::vector<Result>& results) {
    static int n = 0;
    for (const Result& r : results)
      ExecUser(
          "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, "
          "fraction, taskTime, isLocalOnly, isReady, state, fileNo) values ('r" +
          std::to_string(++n) + "', " + std::to_string(r.objId) + ", " + std::to_string(r.unitId) +
          ", " + std::to_string(r.type) + ", " + std::to_string(r.actionType) + ", " +
          std::to_string(r.fraction) + ", '20261229100000', 1, 0, 1, 0)");
  }
  // A unit object of the task's list.
  static std::string Unit(int id, int type, int action, const std::string& name = "U",
                          const std::string& extra = "", const std::string& zip = "") {
    return "{\"unitId\":" + std::to_string(id) + ",\"unitType\":" + std::to_string(type) +
           ",\"actionType\":" + std::to_string(action) + ",\"unitName\":\"" + name +
           "\",\"content\":\"c\",\"zipFile\":\"" +
           (zip.empty() ? "/zip/" + std::to_string(id) + ".zip" : zip) + "\"" + extra + "}";
  }
  static std::string List(const std::vector<std::string>& units) {
    std::string out = "[";
    for (const std::string& u : units) out += (out.size() > 1 ? "," : "") + u;
    return out + "]";
  }
  std::string Page(const char* name, const std::string& query, const std::string& tpl = kTemplate) {
    return Render(name, tpl, query);
  }
};

TEST_F(HomeworkDetail, TaskHeaderAndOneRowPerUnit) {
  AddTask(88,
          List({Unit(300111, 0, 1, "Words: Hello", ",\"lessonNo\":\"Lesson 1\""),
                Unit(300112, 1, 2, "", ",\"picurl\":\"http://p/1.png\"")}),
          "读 & 背");
  runner_.MarkUnitZipFileReady(0, 300111);
  EXPECT_EQ(Page(kDetail, "taskId=88"),
            "id=88|can=0|eval=0|f=2026-12-29 08:00|e=2026-12-30 23:59|r=读 &amp; 背|s=Y|sub=|no="
            "|rows#"
            "[300111,0,Words: Hello,c,1,Lesson 1,0,,,http://127.0.0.1:1/zip/300111.zip,"
            "already_zipfile,0,action_1,none_defen,,,]"
            "[300112,1,[未命名],c,0,,0,,,http://127.0.0.1:1/zip/300112.zip,none_zipfile,1,"
            "action_4,none_defen,,,]");
  // The other page: the submission mark and the pictures (the unit's own, else its kind's).
  AddTask(89,
          List({Unit(1, 0, 1, "W"), Unit(2, 1, 2, "T", ",\"picurl\":\"http://p/1.png\""),
                Unit(3, 3, 0)}),
          "", 1);
  EXPECT_EQ(Page(kBuz, "taskId=89"),
            "id=89|can=0|eval=0|f=2026-12-29 08:00|e=2026-12-30 23:59|r=|s=Y|sub=1|no=|rows#"
            "[1,0,W,c,0,,,,images/muban_shu.png,http://127.0.0.1:1/zip/1.zip,none_zipfile,0,"
            "action_1,none_defen,,,]"
            "[2,1,T,c,0,,,,http://p/1.png,http://127.0.0.1:1/zip/2.zip,none_zipfile,1,"
            "action_4,none_defen,,,]"
            "[3,3,U,c,0,,,,,http://127.0.0.1:1/zip/3.zip,none_zipfile,3,action_0,none_defen,,,]");
}

// Each unit's practice words, which stored result fills which score, and whether the task
// may then be submitted; one unit per case, so the flag is that unit's alone.
TEST_F(HomeworkDetail, RequiredPracticeScoresAndTheSubmitRule) {
  const struct {
    const char* page;
    std::string unit;
    std::vector<Result> results;
    const char* expected;
  } cases[] = {
      // Words: listen-and-say (1), dictation (2), or both when the task names neither.
      {kDetail, Unit(1, 0, 1), {{1, 0, 1, 86.5}}, "can=1#[1:action_1,c1_defen,,86.5,]"},
      {kDetail, Unit(1, 0, 1), {{1, 0, 2, 86.5}}, "can=0#[1:action_1,none_defen,,,]"},
      {kDetail, Unit(1, 0, 2), {{1, 0, 2, 70}}, "can=1#[1:action_2,c2_defen,,,70.0]"},
      {kDetail,
       Unit(1, 0, 0),
       {{1, 0, 1, 60}, {1, 0, 2, 61}},
       "can=1#[1:action_1_2,c1_2_defen,,60.0,61.0]"},
      {kDetail, Unit(1, 0, 0), {{1, 0, 1, 60}}, "can=0#[1:action_1_2,c1_2_defen,,60.0,]"},
      {kBuz,
       Unit(1, 0, 7),
       {{1, 0, 1, 60}, {1, 0, 2, 61}},
       "can=1#[1:action_12,c12_defen,,60.0,61.0]"},
      // Texts: reading (1), recitation (2), both.
      {kDetail, Unit(2, 1, 1), {{2, 1, 1, 99}}, "can=1#[2:action_3,c1_defen,,99.0,]"},
      {kDetail, Unit(2, 1, 2), {}, "can=0#[2:action_4,none_defen,,,]"},
      {kDetail, Unit(2, 1, 3), {{2, 1, 2, 1}}, "can=0#[2:action_3_4,c1_2_defen,,,1.0]"},
      {kBuz, Unit(2, 1, 3), {{2, 1, 1, 5}, {2, 1, 2, 1}}, "can=1#[2:action_34,c12_defen,,5.0,1.0]"},
      // A result of another unit, kind or task counts for nothing.
      {kDetail,
       Unit(2, 1, 1),
       {{3, 1, 1, 99}, {2, 0, 1, 99}, {2, 1, 1, 99, 87}},
       "can=0#[2:action_3,none_defen,,,]"},
      // Other kinds need a result of action 0, and only when the unit asks for action 0;
      // an action outside 0 to 2 counts as 0.
      {kDetail, Unit(5, 3, 0), {{5, 3, 5, 42}}, "can=1#[5:action_0,c0_defen,42.0,,]"},
      {kDetail, Unit(5, 3, 1), {{5, 3, 0, 42}}, "can=0#[5:action_0,none_defen,,,]"},
      {kDetail, Unit(5, 10, 0), {{5, 10, 0, 12.5}}, "can=1#[5:action_0,c0_defen,完成,,]"},
      // Scores at the edge of "完成"; a stored 0 is a result.
      {kDetail, Unit(5, 3, 0), {{5, 3, 0, 899.9}}, "can=1#[5:action_0,c0_defen,899.9,,]"},
      {kDetail, Unit(5, 3, 0), {{5, 3, 0, 900}}, "can=1#[5:action_0,c0_defen,完成,,]"},
      {kDetail, Unit(5, 3, 0), {{5, 3, 0, 0}}, "can=1#[5:action_0,c0_defen,0.0,,]"},
      // Units the detail page asks nothing of; the other page asks a result of action 0.
      {kDetail, Unit(6, 31, 0), {}, "can=1#[6:action_31,none_defen,,,]"},
      {kDetail, Unit(6, 41, 0), {}, "can=1#[6:action_41,none_defen,,,]"},
      {kDetail, Unit(6, 21, 0), {{6, 21, 0, 50}}, "can=1#[6:action_21,c0_defen,50.0,,]"},
      {kBuz, Unit(6, 31, 0), {}, "can=0#[6:action_0,none_defen,,,]"},
      {kBuz, Unit(6, 12, 0), {{6, 12, 0, 77}}, "can=1#[6:action_0,c0_defen,77.0,,]"},
  };
  int task = 100;
  for (const auto& c : cases) {
    ++task;
    SCOPED_TRACE(c.unit + " on " + c.page);
    AddTask(task, List({c.unit}));
    std::vector<Result> results = c.results;
    for (Result& r : results) r.objId = r.objId == 88 ? task : 9999;
    AddResults(results);
    EXPECT_EQ(Page(c.page, "taskId=" + std::to_string(task), kScoreTemplate), c.expected);
  }
}

TEST_F(HomeworkDetail, TwoResultsOfOneKindTheFirstReadCounts) {
  AddTask(88, List({Unit(1, 1, 1)}));
  AddResults({{1, 1, 1, 40}, {1, 1, 1, 95}});
  EXPECT_EQ(Page(kDetail, "taskId=88", kScoreTemplate), "can=1#[1:action_3,c1_defen,,40.0,]");
}

// Without real-time evaluation a stored score is not final: every result reads "完成".
TEST_F(HomeworkDetail, DelayedScoresReadDone) {
  runner_.SetUserModuleList({});
  AddTask(88, List({Unit(1, 0, 0), Unit(2, 3, 0)}));
  AddResults({{1, 0, 1, 12}, {1, 0, 2, 95}, {2, 3, 0, 33}});
  const std::string page = Page(kDetail, "taskId=88");
  EXPECT_NE(page.find("|eval=1|"), std::string::npos) << page;
  EXPECT_EQ(Page(kDetail, "taskId=88", kScoreTemplate),
            "can=1#[1:action_1_2,c1_2_defen,,完成,完成][2:action_0,c0_defen,完成,,]");
}

// The question units of a kind are one row on the detail page, named with their count; a
// unit without a question id adds nothing to it, and with no ids at all the kind is not
// shown. The other page lists each unit.
TEST_F(HomeworkDetail, QuestionUnitsFoldIntoOneRow) {
  AddTask(88, List({Unit(70, 12, 0, "题目", ",\"objId\":\"11\""), Unit(1, 0, 1, "W"),
                    Unit(71, 12, 0, "二", ",\"objId\":\"12\""),
                    Unit(72, 12, 0, "三", ",\"objId\":\"13\""), Unit(80, 13, 0, "视频"),
                    Unit(81, 13, 0, "视频2", ",\"objId\":11"),
                    Unit(82, 12, 0, "后", ",\"objId\":\"\"")}));
  const char kRows[] =
      "<TMPL_LOOP UNIT_INFO>[<TMPL_VAR UNIT_ID>|<TMPL_VAR UNIT_NAME>|<TMPL_VAR OBJ_ID>|"
      "<TMPL_VAR QUESTION_IDS>|<TMPL_VAR UNIT_ZIP_STATUS>]</TMPL_LOOP>";
  EXPECT_EQ(Page(kDetail, "taskId=88", kRows),
            "[70|题目 共3题|11|11,12,13|already_zipfile][1|W|0||none_zipfile]");
  EXPECT_EQ(Page(kBuz, "taskId=88", kRows),
            "[70|题目|||none_zipfile][1|W|||none_zipfile][71|二|||none_zipfile]"
            "[72|三|||none_zipfile][80|视频|||none_zipfile][81|视频2|||none_zipfile]"
            "[82|后|||none_zipfile]");
}

// Which unit type the files are looked for under, and the state that gives.
TEST_F(HomeworkDetail, UnitFilesAreLookedForUnderTheirKind) {
  AddTask(88, List({Unit(1, 21, 0, "2026中考模拟"), Unit(2, 21, 0, "高考真题"),
                    Unit(3, 21, 0, "期中"), Unit(4, 41, 0), Unit(5, 31, 0), Unit(6, 0, 1)}));
  runner_.MarkUnitZipFileReady(5, 1);
  runner_.MarkUnitZipFileReady(21, 2);
  runner_.MarkUnitZipFileReady(6, 0);
  const char kRows[] =
      "<TMPL_LOOP UNIT_INFO>[<TMPL_VAR UNIT_ID>:<TMPL_VAR UNIT_ZIP_TYPE>,"
      "<TMPL_VAR UNIT_ZIP_STATUS>]</TMPL_LOOP>";
  EXPECT_EQ(Page(kDetail, "taskId=88", kRows),
            "[1:5,already_zipfile][2:6,none_zipfile][3:4,none_zipfile][4:13,already_zipfile]"
            "[5:31,already_zipfile][6:0,none_zipfile]");
  EXPECT_EQ(Page(kBuz, "taskId=88", kRows),
            "[1:21,none_zipfile][2:21,already_zipfile][3:21,none_zipfile][4:41,none_zipfile]"
            "[5:31,none_zipfile][6:0,none_zipfile]");
}

// A task that is not there, or a list that holds no units: the page still comes, saying so.
TEST_F(HomeworkDetail, MissingTaskAndEmptyOrBrokenUnitLists) {
  AddTask(88, "[]");
  AddTask(89, "{\"unitId\":1}");
  AddTask(90, "[{\"unitId\":1,");
  AddTask(91, std::string(100, '[') + std::string(100, ']'));
  AddTask(92, "[1, \"x\", null]");
  const char kHead[] =
      "id=<TMPL_VAR TASK_ID>|can=<TMPL_VAR TASK_CANSUBMIT>|no=<TMPL_VAR TASK_NORESULT>"
      "|<TMPL_IF UNIT_INFO>rows<TMPL_ELSE>norows</TMPL_IF>";
  const struct {
    const char* query;
    const char* expected;
  } cases[] = {
      {"", "id=0|can=1|no=noresult|norows"},
      {"taskId=abc", "id=0|can=1|no=noresult|norows"},
      {"taskId=77", "id=77|can=1|no=noresult|norows"},
      {"taskId=0088x", "id=88|can=1|no=|norows"},
      {"taskId=89", "id=89|can=1|no=|norows"},
      {"taskId=90", "id=90|can=1|no=|norows"},
      {"taskId=91", "id=91|can=1|no=|norows"},
      {"taskId=92", "id=92|can=1|no=|norows"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    for (const char* name : {kDetail, kBuz}) EXPECT_EQ(Page(name, c.query, kHead), c.expected);
  }
  // No one signed in, or no task table: no task.
  ExecUser("drop table zav_tasklist");
  EXPECT_EQ(Page(kDetail, "taskId=88", kHead), "id=88|can=1|no=noresult|norows");
  runner_.SetCurUserId(0);
  EXPECT_EQ(Page(kBuz, "taskId=88", kHead), "id=88|can=1|no=noresult|norows");
}

// A result table that cannot be read: the task's header stays, no rows are shown, and the
// task is not offered for submission, since its units are not known to be done; without the
// table the units simply have no scores.
TEST_F(HomeworkDetail, ResultTableThatFailsOrIsMissing) {
  AddTask(88, List({Unit(1, 0, 1)}));
  ExecUser("drop table zav_resultlist");
  EXPECT_EQ(Page(kDetail, "taskId=88", kScoreTemplate), "can=0#[1:action_1,none_defen,,,]");
  ExecUser("create table zav_resultlist (_ID integer primary key, unitId integer)");
  for (const char* name : {kDetail, kBuz}) {
    const std::string page =
        Page(name, "taskId=88", std::string(kTemplate) + "|failed=<TMPL_VAR READ_FAILED>");
    EXPECT_EQ(page.substr(0, page.find('#')),
              "id=88|can=0|eval=0|f=2026-12-29 08:00|e=2026-12-30 23:59|r=做完|s=Y|sub=" +
                  std::string(name == kBuz ? "0" : "") + "|no=|norows");
    EXPECT_NE(page.find("|failed=1"), std::string::npos);
  }
  // A task that is read whole says nothing of a failure.
  EXPECT_EQ(Page(kDetail, "taskId=77", "<TMPL_VAR READ_FAILED>"), "");
}

// Texts from the task row and its unit list reach the page as they are, for the template to
// escape (the remark comes escaped already); ids are numbers, and names are never paths.
TEST_F(HomeworkDetail, HostileTextsStayTexts) {
  const std::string long_text(100000, 'x');
  AddTask(88,
          List({Unit(1, 0, 1, "<img src=x onerror=alert(1)></script>",
                     ",\"lessonNo\":\"../../sys.db\",\"objId\":\"../5\"", "/../../7.db"),
                Unit(2, 12, 0, "../../etc", ",\"objId\":\"../1\""), Unit(3, 1, 1, long_text)}),
          "<b>读</b>\"'</script>" + long_text);
  ExecUser("update zav_tasklist set sendDat = 'a' || char(0) || '<i>' where taskId = 88");
  AddTask(89, "");
  ExecUser(
      "update zav_tasklist set remark = 'a' || char(0) || '<b>', unitList = "
      "'[{\"unitId\":1,\"unitName\":\"a\\u0000b\"}]' where taskId = 89");
  const std::string page = Page(kDetail, "taskId=88");
  EXPECT_NE(page.find("|r=&lt;b&gt;读&lt;/b&gt;&quot;&apos;&lt;/script&gt;" + long_text + "|"),
            std::string::npos);
  EXPECT_NE(page.find("[1,0,<img src=x onerror=alert(1)></script>,c,1,../../sys.db,0,,,"
                      "http://127.0.0.1:1/../../7.db,none_zipfile,0,action_1,"),
            std::string::npos)
      << page.substr(0, 400);
  EXPECT_NE(page.find("[2,12,../../etc 共1题,c,0,,0,../1,,"), std::string::npos);
  EXPECT_NE(page.find("[3,1," + long_text + ",c,"), std::string::npos);
  EXPECT_FALSE(zavenko::PathExists(dir_.Join("unit_zip_dl")));
  // A stored text ends at a NUL; a list holding one is no list.
  EXPECT_NE(page.find("|s=a|"), std::string::npos);
  const std::string other = Page(kDetail, "taskId=89");
  EXPECT_NE(other.find("|r=a|"), std::string::npos) << other;
  EXPECT_NE(other.find("|norows#"), std::string::npos) << other;
}

// A unit object that lacks members, or carries them as other types, reads them as 0 and "":
// it is a words unit 0 asking for both practices, so the task waits for it.
TEST_F(HomeworkDetail, UnitWithoutItsMembers) {
  AddTask(88, "[{}, {\"unitId\":\"5\",\"unitType\":1.5,\"unitName\":7,\"lessonNo\":3}]");
  EXPECT_EQ(Page(kDetail, "taskId=88"),
            "id=88|can=0|eval=0|f=2026-12-29 08:00|e=2026-12-30 23:59|r=做完|s=Y|sub=|no=|rows#"
            "[0,0,[未命名],,0,,0,,,http://127.0.0.1:1,none_zipfile,0,action_1_2,none_defen,,,]"
            "[0,0,[未命名],,1,,0,,,http://127.0.0.1:1,none_zipfile,0,action_1_2,none_defen,,,]");
}

// An empty resource address leaves the unit's own zip path.
TEST_F(HomeworkDetail, EmptyResourceAddressKeepsTheZipPath) {
  runner_.SetServerUrl("");
  AddTask(88, List({Unit(1, 0, 1)}));
  EXPECT_EQ(Page(kDetail, "taskId=88", "<TMPL_LOOP UNIT_INFO><TMPL_VAR UNIT_ZIPFILE></TMPL_LOOP>"),
            "/zip/1.zip");
}

}  // namespace
}  // namespace zavtest
