// The homework lists over a real user database at a fixed time in Asia/Shanghai: which tasks
// each list takes, the tree grid's rows, the unit and task scores with and without real-time
// evaluation (the delayed-score rule), hostile names and remarks, and how each list ends
// without a user or after a database error.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <stdlib.h>

#include <ctime>
#include <string>
#include <vector>

#include "tests/zavenko/pages/page_fixture.h"
#include "zavenko/db/database.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/homework/historyhomework_list_controller.h"
#include "zavenko/pages/homework/homework_tasks.h"
#include "zavenko/pages/homework/overduehomework_list_controller.h"
#include "zavenko/pages/homework/overduehomework_rework_controller.h"
#include "zavenko/pages/homework/task_remarks.h"
#include "zavenko/pages/homework/todayhomework_list_controller.h"
#include "zavenko/pages/homework/todohomework_list_controller.h"
#include "zavenko/util/time_text.h"

namespace zavtest {
namespace {

// Stores tasks, results and remarks in a test database, renders the list controllers over
// templates of bare variables and compares the short text that comes out. Page writes the template
// file and calls RenderAt with kNow, so end times and result ages built as Stamp(kNow ± n) mean
// the same on whatever day the tests run. The suite's time zone has to be set before the first
// Stamp, and rows have to be added before the render that should show them. The order of AddResult
// and AddRemark calls is part of a test's input, because the first stored row wins.
const char kGridTemplate[] = "<TMPL_VAR TASKID_0>|<TMPL_VAR GRID_DATAS>";
// Nothing stands outside the loop, so an empty list renders as an empty string. The bars and
// brackets keep blank values visible at their position in the expected text.
const char kOverdueTemplate[] =
    "<TMPL_LOOP HOMEWORK_INFO>[<TMPL_VAR HW_ID>|<TMPL_VAR HW_TASK_ID>|<TMPL_VAR HW_F_TIME>|"
    "<TMPL_VAR HW_E_TIME>|<TMPL_VAR HW_COMMENT>|<TMPL_VAR HW_CONTENT>|"
    "<TMPL_LOOP HOME_WORK_SUB_INFO>(<TMPL_VAR HW_SUB_CONTENT>=<TMPL_VAR HW_SUB_UNIT_SCORE>)"
    "</TMPL_LOOP>|<TMPL_VAR HW_REWORD>|<TMPL_VAR HW_ITEM_HAS_SUB>|<TMPL_VAR HW_SIZE>|"
    "<TMPL_VAR HW_SUM_SCORE>]</TMPL_LOOP>";
// TASKID_0 stands before the loop, so the task named by the query still shows when the list has no
// rows.
const char kReworkTemplate[] =
    "<TMPL_VAR TASKID_0><TMPL_LOOP HOMEWORK_INFO>[<TMPL_VAR HW_TASK_ID>|<TMPL_VAR HW_CONTENT>|"
    "<TMPL_VAR HW_UNIT_SCORE>|<TMPL_VAR HW_REWORD>|<TMPL_VAR HW_SIZE>|<TMPL_VAR HW_SUM_SCORE>]"
    "</TMPL_LOOP>";
const char kTodayTemplate[] =
    "<TMPL_VAR TASKID_0><TMPL_LOOP HOMEWORK_INFO>[<TMPL_VAR HW_ID>|<TMPL_VAR HW_TASK_ID>|"
    "<TMPL_VAR HW_CONTENT>|<TMPL_VAR HW_SIZE>]</TMPL_LOOP>";

// 2026-09-10 12:00:00 in Shanghai.
constexpr int64_t kNow = 1789012800;

// Gives the 14-digit text the tables store, in the process's local time zone. The std::tm fields
// count years from 1900 and months from 0, hence the two additions.
std::string Stamp(int64_t t) {
  std::tm local{};
  zavenko::ToLocalTime(local, t);
  return zavenko::FormatTimestamp14(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                    local.tm_hour, local.tm_min, local.tm_sec);
}

// A unit object of a task's "unitList".
std::string Unit(int id, int type, int action, const std::string& name = "Unit",
                 const std::string& content = "Content") {
  // The name and content are pasted in unescaped, so a caller has to pass text that is already
  // valid inside a JSON string. The hostile-name test uses this to write its own escapes.
  return "{\"unitId\":" + std::to_string(id) + ",\"unitType\":" + std::to_string(type) +
         ",\"actionType\":" + std::to_string(action) + ",\"unitName\":\"" + name +
         "\",\"content\":\"" + content + "\"}";
}

class HomeworkLists : public PageFixture {
 protected:
  static void SetUpTestSuite() {
    // The expected stamps are Shanghai wall-clock times. tzset makes the C library take up the new
    // TZ value before any time is converted.
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
  }
  void SetUp() override {
    // Stops a test at once if the zone or kNow is off. Otherwise the failures would show up as
    // wrong list membership and be hard to trace.
    ASSERT_EQ(Stamp(kNow), "20260910120000");
    SignIn();
  }
  // The end time and the unit list are plain text here, so tests can store malformed ones.
  // Submitted and ended are independent: a task can be submitted while its end time still lies
  // ahead.
  void AddTask(int id, const std::string& etime, bool submitted, const std::string& units,
               const std::string& ftime = "20260901080000") {
    ExecUser("insert into zav_tasklist (taskId, ftime, etime, unitList, isSubmit) values (" +
             std::to_string(id) + ", " + Quoted(ftime) + ", " + Quoted(etime) + ", " +
             Quoted(units) + ", " + (submitted ? "1" : "0") + ")");
  }
  void AddResult(int task, int unit, int type, int action, double fraction,
                 const std::string& time = "20260901080000") {
    // The counter is static, so result ids stay distinct over all the tests of one process,
    // including the case loop that empties the table between rounds.
    static int n = 0;
    ExecUser(
        "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, fraction, "
        "taskTime, isLocalOnly, isReady, state, fileNo) values ('r" +
        std::to_string(++n) + "', " + std::to_string(task) + ", " + std::to_string(unit) + ", " +
        std::to_string(type) + ", " + std::to_string(action) + ", " + std::to_string(fraction) +
        ", " + Quoted(time) + ", 0, 1, 0, 0)");
  }
  void AddRemark(int task, const std::string& text) {
    ExecUser("insert into zav_taskremark (taskId, content, createTime) values (" +
             std::to_string(task) + ", " + Quoted(text) + ", '20260901080000')");
  }
  void RealTime(bool on) {
    // Real-time evaluation is switched by the user's module list: with "M_02@1" scores show at
    // once, with an empty list they are subject to the 12-hour delay.
    runner_.SetUserModuleList(on ? std::vector<std::string>{"M_02@1"} : std::vector<std::string>{});
  }

  // Passing signed_in as false hands the controller a null runner, which is how a page without a
  // user is tested. The clock is kNow in both cases.
  template <class Controller>
  std::string Page(const char* name, const char* tpl, const std::string& query = "",
                   bool signed_in = true) {
    dir_.WriteFile(std::string("rorivivozu/") + name, tpl);
    std::string page = Controller::RenderAt(dir_.Join(std::string("rorivivozu/") + name), query,
                                            signed_in ? &runner_ : nullptr, kNow);
    std::string text;
    // Newlines are dropped so the expected texts can be written as one line.
    for (char c : page)
      if (c != '\n') text += c;
    return text;
  }
  std::string Todo() {
    return Page<zavenko::TodohomeworkListController>("todohomework_list.tpl", kGridTemplate);
  }
  std::string History() {
    return Page<zavenko::HistoryhomeworkListController>("historyhomework_list.tpl", kGridTemplate);
  }
  std::string Overdue() {
    return Page<zavenko::OverduehomeworkListController>("overduehomework_list.tpl",
                                                        kOverdueTemplate);
  }
  std::string Rework(const std::string& query) {
    return Page<zavenko::OverduehomeworkReworkController>("overduehomework_rework.tpl",
                                                          kReworkTemplate, query);
  }
  std::string Today() {
    return Page<zavenko::TodayhomeworkListController>("todayhomework_list.tpl", kTodayTemplate);
  }

  // The grid of a page rendered over kGridTemplate.
  static rapidjson::Document Grid(const std::string& page) {
    rapidjson::Document doc;
    // The grid starts after the first bar of kGridTemplate; TASKID_0 before it is a number or
    // blank. A page of "9|[...]" is parsed from "[".
    doc.Parse(page.substr(page.find('|') + 1).c_str());
    // This expectation does not end the test, since the method has to return a document. Callers
    // that go on to index the grid check IsArray or the size first.
    EXPECT_TRUE(doc.IsArray()) << page;
    return doc;
  }
  // The task ids of the task rows of a grid, in order.
  static std::string GridTasks(const std::string& page) {
    rapidjson::Document grid = Grid(page);
    std::string ids;
    // rapidjson asserts when GetArray is called on a value that is not an array, so a grid that
    // failed to parse yields no ids instead.
    if (!grid.IsArray()) return ids;
    for (const auto& row : grid.GetArray())
      if (row["indent"].GetInt() == 0) ids += std::to_string(row["taskId"].GetInt()) + " ";
    return ids;
  }
  static std::string Member(const rapidjson::Value& row, const char* name) {
    auto it = row.FindMember(name);
    return it == row.MemberEnd() ? "<none>" : it->value.IsString() ? it->value.GetString() : "?";
  }
};

TEST_F(HomeworkLists, EachListTakesItsTasksNewestFirst) {
  RealTime(true);
  AddTask(10, Stamp(kNow), false, "[]");         // ends exactly now: still open
  AddTask(11, Stamp(kNow - 1), false, "[]");     // ended a second ago
  AddTask(12, Stamp(kNow + 86400), true, "[]");  // submitted early
  AddTask(13, "2026091012", false, "[]");        // no 14-digit end time
  AddTask(14, Stamp(kNow + 600), false, "[]");
  AddTask(15, "20260910120000x", true, "[]");  // not 14 characters either
  // The higher task id comes first. Task 10 is still in because a task is past only once its end
  // time is below now, not equal to it.
  EXPECT_EQ(GridTasks(Todo()), "14 10 ");
  EXPECT_EQ(Todo().substr(0, 3), "14|");
  // Task 12 is past through its submission alone, its end being a day ahead. Tasks 13 and 15 are
  // in neither list, and being submitted does not bring 15 in.
  EXPECT_EQ(GridTasks(History()), "12 11 ");
  EXPECT_EQ(Today(), "14[1|14||0][2|10||0]");
  const std::string overdue = Overdue();
  EXPECT_NE(overdue.find("[1|12|"), std::string::npos) << overdue;
  EXPECT_NE(overdue.find("[2|11|"), std::string::npos) << overdue;
  EXPECT_EQ(overdue.find("|13|"), std::string::npos) << overdue;
  // The rework view lists the overdue tasks whatever task its query names.
  EXPECT_EQ(Rework("taskId=77"), "77[12|||0|0|-][11|||1|0|]");
}

TEST_F(HomeworkLists, ListsReadAgainShowEachTasksUnitsAsTheyAreNow) {
  // Both tasks hold identical list text, so anything shared by that text must still give each unit
  // row its own task id, and a change to task 7 must not reach task 8.
  const std::string two = "[" + Unit(1, 0, 1, "One") + "," + Unit(2, 1, 2, "Two") + "]";
  AddTask(7, "20261001080000", false, two);
  AddTask(8, "20261001080000", false, two);  // the same list text in two tasks
  auto names = [this] {
    std::string shown;
    for (const auto& row : Grid(Todo()).GetArray())
      shown += std::to_string(row["taskId"].GetInt()) + ":" + Member(row, "unitName") + " ";
    return shown;
  };
  // A task row has a blank unitName, so "8: " is the task itself and "8:One" is one of its units.
  EXPECT_EQ(names(), "8: 8:One 8:Two 7: 7:One 7:Two ");
  ExecUser("update zav_tasklist set unitList = " + Quoted("[" + Unit(3, 0, 1, "Three") + "]") +
           " where taskId = 7");
  EXPECT_EQ(names(), "8: 8:One 8:Two 7: 7:Three ");
  // Cuts the JSON off in the middle of an object. Task 8 keeps its row but loses its units.
  ExecUser("update zav_tasklist set unitList = '[{\"unitId\":' where taskId = 8");
  EXPECT_EQ(names(), "8: 7: 7:Three ");
  EXPECT_EQ(Today(), "8[1|8||][2|7|Content|1]");  // no list: no count
}

TEST_F(HomeworkLists, TheGridLinksEachUnitRowToItsTaskRow) {
  // With no task the open list gives TASKID_0 as 0, while the history leaves it blank.
  EXPECT_EQ(Todo(), "0|[]");
  EXPECT_EQ(History(), "|[]");
  AddTask(7, "20261001080000", false, "[]");
  AddTask(9, "20261001083000", false,
          "[" + Unit(1, 0, 1, "", "apple") + "," + Unit(2, 1, 2, "Text", "") + "]",
          "20260905073000");
  const std::string page = Todo();
  // Compared as raw text, so the order of members and their types are fixed too: id and rowNo are
  // strings, taskId and parent numbers. The id counts all rows and rowNo just the tasks, so task 7
  // is id 4 but rowNo 2. A blank unit name or content becomes "[未命名]", while the blanks of a task
  // row stay blank.
  EXPECT_EQ(page,
            "9|[{\"id\":\"1\",\"taskId\":9,\"indent\":0,\"parent\":null,\"rowNo\":\"1\","
            "\"ftime\":\"2026-09-05 07:30\",\"etime\":\"2026-10-01 08:30\",\"content\":\"\","
            "\"unitName\":\"\",\"detail\":\"详情\"},"
            "{\"id\":\"2\",\"taskId\":9,\"indent\":1,\"parent\":0,\"rowNo\":\"\",\"ftime\":\"\","
            "\"etime\":\"\",\"content\":\"apple\",\"unitName\":\"[未命名]\",\"detail\":\"\"},"
            "{\"id\":\"3\",\"taskId\":9,\"indent\":1,\"parent\":0,\"rowNo\":\"\",\"ftime\":\"\","
            "\"etime\":\"\",\"content\":\"[未命名]\",\"unitName\":\"Text\",\"detail\":\"\"},"
            "{\"id\":\"4\",\"taskId\":7,\"indent\":0,\"parent\":null,\"rowNo\":\"2\","
            "\"ftime\":\"2026-09-01 08:00\",\"etime\":\"2026-10-01 08:00\",\"content\":\"\","
            "\"unitName\":\"\",\"detail\":\"详情\"}]");
  // The history rows carry the scores and the remark instead of the details entry.
  ExecUser("update zav_tasklist set isSubmit = 1");
  // Without real-time evaluation these tasks, which have no results, would show "完成" in place of a
  // score.
  RealTime(true);
  AddRemark(9, "Good");
  // Task 9 has units but no results and scores 0.0; task 7 has no units and shows "-". In unit
  // rows taskScore comes before taskRemark, in task rows after it, and the comparison notices the
  // order.
  EXPECT_EQ(History(),
            "|[{\"id\":\"1\",\"taskId\":9,\"indent\":0,\"parent\":null,\"rowNo\":\"1\","
            "\"ftime\":\"2026-09-05 07:30\",\"etime\":\"2026-10-01 08:30\",\"content\":\"\","
            "\"unitName\":\"\",\"unitScore\":\"\",\"taskRemark\":\"Good\",\"taskScore\":\"0.0\"},"
            "{\"id\":\"2\",\"taskId\":9,\"indent\":1,\"parent\":0,\"rowNo\":\"\",\"ftime\":\"\","
            "\"etime\":\"\",\"content\":\"apple\",\"unitName\":\"[未命名]\",\"unitScore\":\"0.0\","
            "\"taskScore\":\"\",\"taskRemark\":\"\"},"
            "{\"id\":\"3\",\"taskId\":9,\"indent\":1,\"parent\":0,\"rowNo\":\"\",\"ftime\":\"\","
            "\"etime\":\"\",\"content\":\"[未命名]\",\"unitName\":\"Text\",\"unitScore\":\"0.0\","
            "\"taskScore\":\"\",\"taskRemark\":\"\"},"
            "{\"id\":\"4\",\"taskId\":7,\"indent\":0,\"parent\":null,\"rowNo\":\"2\","
            "\"ftime\":\"2026-09-01 08:00\",\"etime\":\"2026-10-01 08:00\",\"content\":\"\","
            "\"unitName\":\"\",\"unitScore\":\"\",\"taskRemark\":\"\",\"taskScore\":\"-\"}]");
}

// Every scoring case through both past lists, which must agree: the history grid's unit and
// task scores, and the overdue list's unit cells, weight and score.
TEST_F(HomeworkLists, UnitAndTaskScoresFollowTheDelayedScoreRule) {
  // Results are inserted in the order written, which decides which of two with the same unit, type
  // and action counts. A negative age stores "2026", a time that cannot be read.
  struct Result {
    int unit, type, action;
    double fraction;
    int64_t age;  // seconds before now
  };
  const int64_t hour = 3600;
  // clang-format off
  const struct {
    const char* name;
    bool realTime, submitted;
    std::string units;
    std::vector<Result> results;
    std::vector<std::string> unitScores;
    const char* taskScore;  // history; the overdue list shows "" for a task not submitted
    // How many scores the task's mean is divided by. A unit of type 0 with action 0 asks for two
    // readings and weighs 2, so with one unit of type 5 beside it the sum is divided by 3: (95 +
    // 70 + 60) / 3 = 75.0.
    int weight;
  } cases[] = {
      {"both readings", true, true, "[" + Unit(1, 0, 0) + "]",
       {{1, 0, 1, 80, 100 * hour}, {1, 0, 2, 90, 100 * hour}}, {"80.0    90.0"}, "85.0", 2},
      {"one reading missing counts 0", true, true, "[" + Unit(1, 0, 0) + "]",
       {{1, 0, 1, 80, hour}}, {"80.0    0.0"}, "40.0", 2},
      {"no results", true, true, "[" + Unit(1, 0, 0) + "]", {}, {"0.0    0.0"}, "0.0", 2},
      {"one reading asked", true, true, "[" + Unit(1, 1, 2) + "," + Unit(2, 0, 1) + "]",
       {{1, 1, 2, 70, hour}, {1, 1, 1, 99, hour}, {2, 0, 1, 50, hour}}, {"70.0", "50.0"}, "60.0", 2},
      {"other kinds use reading 0, 3 counts as 0", true, true, "[" + Unit(5, 5, 9) + "]",
       {{5, 5, 3, 66, hour}}, {"66.0"}, "66.0", 1},
      {"the first stored result counts", true, true, "[" + Unit(5, 5, 0) + "]",
       {{5, 5, 0, 40, hour}, {5, 5, 0, 95, hour}}, {"40.0"}, "40.0", 1},
      {"the first stored result counts, the higher one too", true, true,
       "[" + Unit(5, 5, 0) + "," + Unit(1, 0, 0) + "]",
       {{1, 0, 2, 60, hour}, {5, 5, 0, 95, hour}, {1, 0, 1, 70, hour}, {5, 5, 0, 40, hour},
        {1, 0, 2, 10, hour}}, {"95.0", "70.0    60.0"}, "75.0", 3},
      {"a result of another task or kind is not taken", true, true, "[" + Unit(5, 5, 0) + "]",
       {{5, 6, 0, 40, hour}, {6, 5, 0, 95, hour}}, {"0.0"}, "0.0", 1},
      {"an unknown reading of words shows nothing and weighs 2", true, true,
       "[" + Unit(1, 0, 7) + "," + Unit(5, 5, 0) + "]", {{5, 5, 0, 90, hour}}, {"", "90.0"},
       "30.0", 3},
      {"no units", true, true, "[]", {}, {}, "-", 0},
      {"not valid JSON", true, true, "[{", {}, {}, "-", 0},
      {"not submitted", true, false, "[" + Unit(5, 5, 0) + "]", {{5, 5, 0, 90, hour}},
       {"90.0"}, "补做", 1},
      {"held back 11 hours", false, true, "[" + Unit(1, 0, 0) + "]",
       {{1, 0, 1, 80, 20 * hour}, {1, 0, 2, 60, 11 * hour}}, {" "}, "完成", 2},
      {"shown at 12 hours", false, true, "[" + Unit(1, 0, 0) + "]",
       {{1, 0, 1, 80, 12 * hour}, {1, 0, 2, 60, 13 * hour}}, {"80.0    60.0"}, "70.0", 2},
      {"an unreadable result time does not count", false, true, "[" + Unit(5, 5, 0) + "]",
       {{5, 5, 0, 80, -1}, {5, 5, 0, 70, 13 * hour}}, {"80.0"}, "80.0", 1},
      {"held back without results", false, true, "[" + Unit(1, 0, 1) + "]", {}, {" "}, "完成", 1},
      {"held back without units", false, true, "[]", {}, {}, "完成", 0},
      {"not submitted, held back", false, false, "[" + Unit(5, 5, 0) + "]", {}, {" "}, "补做", 1},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases reuse task id 40, so the rows of the case before have to go first.
    ExecUser("delete from zav_tasklist; delete from zav_resultlist;");
    RealTime(c.realTime);
    // A submitted task ends tomorrow, so its submission is what puts it in the past lists; one not
    // submitted has to have ended, here a minute ago.
    AddTask(40, c.submitted ? Stamp(kNow + 86400) : Stamp(kNow - 60), c.submitted, c.units);
    for (const Result& r : c.results)
      AddResult(40, r.unit, r.type, r.action, r.fraction, r.age < 0 ? "2026" : Stamp(kNow - r.age));
    // Matches the unit 5, type 5 of several cases but belongs to task 41. If results were not kept
    // apart by task, the case that expects 0.0 for that unit would show 10.0.
    AddResult(41, 5, 5, 0, 10);  // another task's

    rapidjson::Document grid = Grid(History());
    // One task row and one row per unit. Unreadable JSON gives the task row alone, just as an
    // empty list does.
    ASSERT_EQ(grid.Size(), 1 + c.unitScores.size());
    EXPECT_EQ(Member(grid[0], "taskScore"), c.taskScore);
    std::string cells;
    for (size_t k = 0; k < c.unitScores.size(); ++k) {
      EXPECT_EQ(Member(grid[k + 1], "unitScore"), c.unitScores[k]) << k;
      // The overdue list leaves unit scores blank for a task not submitted, although the history
      // shows them, as with the 90.0 of "not submitted".
      cells += "(Content=" + (c.submitted ? c.unitScores[k] : "") + ")";
    }
    const std::string shown = c.submitted ? c.taskScore : "";
    const std::string content = c.unitScores.empty() ? "" : "Content";
    // "无" stands where a task has no remark. After the unit cells come the rework flag, whether
    // there are units, the weight and the score, so "both readings" ends in "|0|1|2|85.0]".
    EXPECT_EQ(
        Overdue(),
        "[1|40|2026-09-01 08:00|" +
            zavenko::FormatTimestampMinutes(c.submitted ? Stamp(kNow + 86400) : Stamp(kNow - 60)) +
            "|无|" + content + "|" + cells + "|" + (c.submitted ? "0" : "1") + "|" +
            (c.weight ? "1" : "0") + "|" + std::to_string(c.weight) + "|" + shown + "]");
    // The rework view has one unit score column, filled from the first unit even when the task has
    // several. An empty query gives task id 0.
    const std::string first = c.submitted && !c.unitScores.empty() ? c.unitScores[0] : "";
    EXPECT_EQ(Rework(""), "0[40|" + content + "|" + first + "|" + (c.submitted ? "0" : "1") + "|" +
                              std::to_string(c.weight) + "|" + shown + "]");
  }
}

TEST_F(HomeworkLists, ManyResultsOfTasksStoredInTurnKeepTheFirstOfEachKey) {
  RealTime(true);
  AddTask(40, Stamp(kNow + 86400), true, "[" + Unit(5, 5, 0) + "," + Unit(1, 0, 0) + "]");
  AddTask(41, Stamp(kNow + 86400), true, "[" + Unit(5, 5, 0) + "]");
  // More results of task 40 than it sorts in place, stored in turn with task 41's.
  for (int i = 0; i < 40; ++i) {
    // Even rounds store unit 5; odd ones store unit 1 with action 1 when i is 1, 5, 9 and action 2
    // when i is 3, 7, 11. As fractions fall from 90, the first of each key are 90 (i = 0), 89 (i =
    // 1) and 87 (i = 3).
    AddResult(40, i % 2 ? 1 : 5, i % 2 ? 0 : 5, i % 2 ? 1 + i % 4 / 2 : 0, 90 - i);
    // These fractions rise from 10, so the first stored is also the lowest. Picking the best or
    // the latest result would show here.
    AddResult(41, 5, 5, 0, 10 + i);
  }
  rapidjson::Document grid = Grid(History());
  ASSERT_EQ(grid.Size(), 5u);
  EXPECT_EQ(grid[0]["taskId"].GetInt(), 41);
  EXPECT_EQ(Member(grid[1], "unitScore"), "10.0");
  EXPECT_EQ(Member(grid[3], "unitScore"), "90.0");
  EXPECT_EQ(Member(grid[4], "unitScore"), "89.0    87.0");
  // (90 + 89 + 87) / 3 = 88.67, rounded to one decimal.
  EXPECT_EQ(Member(grid[2], "taskScore"), "88.7");
}

// The rows of the last render are taken again only while the file stays as it was: every
// change shows at the next render, whoever made it and however.
TEST_F(HomeworkLists, ARenderAfterAnyChangeShowsTheChange) {
  RealTime(true);
  AddTask(40, Stamp(kNow - 60), true, "[" + Unit(5, 5, 0) + "]");
  AddResult(40, 5, 5, 0, 50);
  auto score = [this] {
    // The size is checked before the unit row is read, so a wrong grid fails the comparison with a
    // readable text instead of an assertion in rapidjson.
    rapidjson::Document grid = Grid(History());
    return grid.IsArray() && grid.Size() == 2 ? Member(grid[1], "unitScore") : "<no unit row>";
  };
  EXPECT_EQ(score(), "50.0");
  // Nothing changed since the render above, so this is the case where the last rows may be taken
  // again. The writes that follow then meet rows already kept.
  EXPECT_EQ(score(), "50.0");
  sql::Database* db = runner_.GetUserDb();
  auto own_write = [db](const std::string& statement) {
    // Writes through the handle the page itself reads with, whereas ExecUser stands for a writer
    // on another connection. A check for changes has to notice both.
    sql::RecordSet(db->getHandle()).query(statement);
  };
  own_write("update zav_resultlist set fraction = 60");  // the page's own connection
  EXPECT_EQ(score(), "60.0");
  {
    // Inside the thread's own transaction the list shows what it wrote so far.
    sql::Transaction writing(*db);
    own_write("update zav_resultlist set fraction = 70");
    // Rows rendered here hold uncommitted data. They must not be served after the rollback, when
    // the score has to be 60.0 again.
    EXPECT_EQ(score(), "70.0");
  }
  EXPECT_EQ(score(), "60.0");  // rolled back
  // Written while the connection was closed, then opened again: two fresh connections see
  // their file's states under the same numbers.
  const std::string path = dir_.Join("7.db");
  db->close();
  db->open(path);
  // Closed and reopened with no write between, the list still reads the same. The next round does
  // write between, and must not be taken for this one.
  EXPECT_EQ(score(), "60.0");
  db->close();
  ExecUser("update zav_resultlist set fraction = 80");
  db->open(path);
  EXPECT_EQ(score(), "80.0");
  // The remarks, the task rows and the results, from another connection.
  auto remark = [this] { return Member(Grid(History())[0], "taskRemark"); };
  AddRemark(40, "Good");
  EXPECT_EQ(remark(), "Good");
  ExecUser("update zav_taskremark set content = 'Better'");
  EXPECT_EQ(remark(), "Better");
  EXPECT_NE(Overdue().find("|Better|"), std::string::npos);
  // The result of unit 5 no longer matches any unit, so the new score can come only from the row
  // added for unit 6.
  ExecUser("update zav_tasklist set unitList = " + Quoted("[" + Unit(6, 5, 0) + "]"));
  AddResult(40, 6, 5, 0, 90);
  EXPECT_EQ(score(), "90.0");
  ExecUser("update zav_resultlist set fraction = 99999999999999.9 where unitId = 6");
  EXPECT_EQ(score(), "99999999999999.9");  // longer than the text a result keeps
  // Clearing the submission is not enough to reopen the task, because its end had passed; both
  // have to change for it to move to the open list.
  ExecUser("update zav_tasklist set isSubmit = 0, etime = " + Quoted(Stamp(kNow + 60)));
  EXPECT_EQ(GridTasks(History()), "");
  EXPECT_EQ(GridTasks(Todo()), "40 ");
}

TEST_F(HomeworkLists, EachTaskKeepsItsFirstStoredRemark) {
  // Returns a copy of the remarks, so a comparison does not depend on how long the object returned
  // by ReadTaskRemarks lives.
  auto remarks = [this] { return *zavenko::homework::ReadTaskRemarks(runner_.GetUserDb()); };
  EXPECT_TRUE(remarks().empty());
  AddRemark(3, "好");
  AddRemark(3, "second");
  AddRemark(5, "<b>");
  AddRemark(1, "x");
  AddRemark(5, "y");
  // The result is ordered by task id, not by insertion, and holds the text as stored: "<b>" is not
  // yet escaped at this stage.
  EXPECT_EQ(remarks(), (zavenko::homework::TaskRemarks{{1, "x"}, {3, "好"}, {5, "<b>"}}));
  ExecUser("drop table zav_taskremark");
  EXPECT_TRUE(remarks().empty());
  // Without a database the reader still returns an object to dereference, an empty one, as it does
  // when the table is missing.
  EXPECT_TRUE(zavenko::homework::ReadTaskRemarks(nullptr)->empty());
}

TEST_F(HomeworkLists, HostileNamesAndRemarksStayText) {
  RealTime(true);
  const std::string huge(100000, 'w');
  // The last name is the JSON escape a\"quote, which reads back as a"quote. The others need no
  // escaping to be valid in the stored list.
  const std::string names[] = {"<b onmouseover=alert(1)>bold</b>", "</script><script>x()</script>",
                               huge, "a\\\"quote"};
  std::string units = "[";
  for (int k = 0; k < 4; ++k) units += (k ? "," : "") + Unit(k + 1, 5, 0, names[k], names[k]);
  AddTask(50, Stamp(kNow - 60), false, units + "]");
  AddTask(51, Stamp(kNow + 60), false, units + "]");
  // A NUL inside the stored list: the list is refused, the task still shows.
  AddTask(49, Stamp(kNow - 120), true, "[" + Unit(1, 5, 0, "nul\\u0000name") + "]");
  AddRemark(50, "<img src=x onerror=alert(1)>\"&'");
  for (const std::string& page : {History(), Todo()}) {
    EXPECT_EQ(page.find("</script"), std::string::npos);
    // Unit names are escaped at the level of the JSON text: no '<' appears in the page, yet
    // parsing the grid gives back the original markup, as the checks below show.
    EXPECT_EQ(page.find('<'), std::string::npos);
    rapidjson::Document grid = Grid(page);
    ASSERT_TRUE(grid.IsArray());
    // Five rows are one task with its four units. The history has a sixth for task 49, which
    // follows task 50, so the indexes below hold for both pages.
    ASSERT_GE(grid.Size(), 5u);
    EXPECT_EQ(Member(grid[1], "unitName"), names[0]);
    EXPECT_EQ(Member(grid[2], "content"), names[1]);
    EXPECT_EQ(Member(grid[3], "unitName").size(), 100000u);
    EXPECT_EQ(Member(grid[4], "unitName"), "a\"quote");
  }
  rapidjson::Document history = Grid(History());
  ASSERT_EQ(history.Size(), 6u);  // task 50 with its four units, task 49 without any
  // Unlike unit names, a remark is escaped as HTML, so the entities are still there after the grid
  // has been parsed.
  EXPECT_EQ(Member(history[0], "taskRemark"),
            "&lt;img src=x onerror=alert(1)&gt;&quot;&amp;&apos;");
  EXPECT_EQ(history[5]["taskId"].GetInt(), 49);
  EXPECT_EQ(Member(history[5], "taskScore"), "-");
  const std::string overdue = Overdue();
  EXPECT_NE(overdue.find("|&lt;img src=x onerror=alert(1)&gt;&quot;&amp;&apos;|"),
            std::string::npos);
}

TEST_F(HomeworkLists, TodayListsEachTaskWithItsFirstUnitAndCount) {
  AddTask(9, Stamp(kNow + 60), false,
          "[" + Unit(1, 0, 1, "W", "apple") + "," + Unit(2, 1, 2) + "]");
  AddTask(12, Stamp(kNow + 60), false, "[" + Unit(1, 0, 1, "W", "") + "]");
  AddTask(8, Stamp(kNow + 60), false, "[]");
  AddTask(7, Stamp(kNow + 60), false, "");
  AddTask(6, Stamp(kNow + 60), true, "[]");
  // A unit without content shows "[未命名]", and an empty list shows no content and a count of 0.
  // Task 7, whose list is blank text and not JSON, has no count at all. Task 6 is left out because
  // it is submitted.
  EXPECT_EQ(Today(), "12[1|12|[未命名]|1][2|9|apple|2][3|8||0][4|7||]");
  ExecUser("delete from zav_tasklist");
  EXPECT_EQ(Today(), "0");
}

TEST_F(HomeworkLists, ADatabaseErrorKeepsWhatEachListPromises) {
  RealTime(true);
  AddTask(30, Stamp(kNow + 60), false, "[" + Unit(1, 5, 0) + "]");
  AddTask(21, Stamp(kNow - 60), true, "[" + Unit(1, 5, 0) + "]");
  AddTask(20, Stamp(kNow - 60), true, "[" + Unit(1, 5, 0) + "]");
  // A result table the reader cannot query.
  ExecUser("drop table zav_resultlist; create table zav_resultlist (other text)");
  // The history keeps the task it was scoring, without units or score, and stops there.
  rapidjson::Document grid = Grid(History());
  ASSERT_EQ(grid.Size(), 1u);
  EXPECT_EQ(grid[0]["taskId"].GetInt(), 21);
  // The member is absent, not blank, which tells a score that could not be read from one that is
  // held back or zero.
  EXPECT_EQ(Member(grid[0], "taskScore"), "<none>");
  // The lists of whole rows show none; the rework view still names its task.
  EXPECT_EQ(Overdue(), "");
  // Just the leading digits of the query's value are taken as the task id. The task rows are gone
  // but TASKID_0 stands outside the loop.
  EXPECT_EQ(Rework("taskId=5x"), "5");
  // The open lists read no results.
  EXPECT_EQ(GridTasks(Todo()), "30 ");
  // Without a result table every score is 0.0.
  ExecUser("drop table zav_resultlist");
  // A missing result table counts as having no results, unlike the table above that exists but
  // cannot be queried, so the history is complete again.
  EXPECT_EQ(Member(Grid(History())[0], "taskScore"), "0.0");
  // Without a task table, or a user, every list is empty.
  ExecUser("drop table zav_tasklist");
  EXPECT_EQ(Todo(), "0|[]");
  EXPECT_EQ(Page<zavenko::HistoryhomeworkListController>("historyhomework_list.tpl", kGridTemplate,
                                                         "", false),
            "|[]");
  EXPECT_EQ(Page<zavenko::TodayhomeworkListController>("todayhomework_list.tpl", kTodayTemplate, "",
                                                       false),
            "0");
}

TEST_F(HomeworkLists, EveryListIsRenderedThroughTheFactoryWithItsSyncTime) {
  ExecSys("insert into zav_user (userId, username) values (7, 'u')");
  runner_.SetTaskListTimeStamp("20260909173000");
  // Render takes no time, so this task is given an end after the real clock. One set from kNow
  // would drop out of the open list once that date had passed.
  AddTask(3, Stamp(time(nullptr) + 86400), false, "[]");
  const char* names[] = {"todohomework_list.tpl", "historyhomework_list.tpl",
                         "overduehomework_list.tpl", "overduehomework_rework.tpl",
                         "todayhomework_list.tpl"};
  for (const char* name : names)
    EXPECT_EQ(Render(name, "<TMPL_VAR SYNC_TIME>", ""), "2026-09-09 17:30") << name;
  EXPECT_EQ(Render("todohomework_list.tpl", "<TMPL_VAR TASKID_0>", ""), "3");
  // A new stamp shows at once, written through the runner or by another connection, and
  // each user has their own.
  auto shown = [this] { return Render("historyhomework_list.tpl", "<TMPL_VAR SYNC_TIME>", ""); };
  runner_.SetTaskListTimeStamp("20260910083000");
  EXPECT_EQ(shown(), "2026-09-10 08:30");
  // Goes around the runner, so a sync time remembered from the call above would show 08:30 here.
  ExecSys("update zav_user set taskListTimeStamp = '20260910093000'");
  EXPECT_EQ(shown(), "2026-09-10 09:30");
  // No stamp was stored for user 8, so the sync time is blank and user 7's is not carried over.
  runner_.SetCurUserId(8);
  EXPECT_EQ(shown(), "");
}

}  // namespace
}  // namespace zavtest
