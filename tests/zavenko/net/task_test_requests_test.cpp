// Task, remark and test lists against the fake service and a real user database: the pages
// it receives, insert against update (reverse order for tasks, kept submitted marks),
// papers keyed by test, and refused, cut and failing pages.
#include "zavenko/net/task_test_requests.h"

#include "tests/zavenko/net/list_test_fixture.h"

namespace zavtest {
namespace {

using namespace zavenko;

class TaskTestLists : public ListTest {
 protected:
  bool SyncTasks() {
    return SyncWith<TaskListRequest>([](TaskListRequest& r, bool) { return r.Parse(); });
  }
  bool SyncRemarks() {
    return SyncWith<TaskRemarkRequest>([](TaskRemarkRequest& r, bool) { return r.Parse(); });
  }
  // Runs one page directly, without the paging of SyncTasks, so a body needs no page count. False
  // may come from the transfer or from Parse.
  bool ParseTasks(const std::string& body) {
    fake_.Script("index.do?action=tasklist", FakeReply::Json(body));
    TaskListRequest r(fake_.BaseUrl());
    r.SetParams(std::to_string(kSessionKey), "", "0");
    return r.ExecuteGet() && r.Parse();
  }
  // The unit list is given as raw JSON text, and the same text is expected back from the database
  // column.
  static FakeTask Task(int id, std::string remark) {
    FakeTask t;
    t.taskId = id;
    t.ftime = "2026-01-01 08:00:00";
    t.etime = "2026-01-08 08:00:00";
    t.remark = std::move(remark);
    t.unitList = R"([{"unitId":5,"unitType":1}])";
    return t;
  }
};

TEST_F(TaskTestLists, PagesCarryTheSessionStampAndPageNumber) {
  // Three tasks at two a page make two requests; the single remark and the empty test list still
  // take one each.
  for (int i = 1; i <= 3; ++i) store_.AddTask(Task(i, "r"));
  store_.AddTaskRemark({1, "well done", "2026-01-02"});
  store_.SetPageSize(2);
  store_.SetStamp("NEW");
  ASSERT_TRUE(SyncTasks());
  ASSERT_TRUE(SyncRemarks());
  std::string stamp;
  // The stamp is both sent and received: OLD goes out with the request and NEW, set in the store
  // above, comes back for the next sync.
  ASSERT_TRUE(SyncAll<TestListRequest>("OLD", &stamp));
  EXPECT_EQ(stamp, "NEW");
  struct Case {
    const char* route;
    size_t pages;
    const char* action;
  } cases[] = {{"index.do?action=tasklist", 2, "tasklist"},
               {"index.do?action=taskremark", 1, "taskremark"},
               {"index.do?action=testlist", 1, "testlist"}};
  for (const auto& c : cases) {
    auto log = fake_.RequestsFor(c.route);
    ASSERT_EQ(log.size(), c.pages) << c.route;
    // Comparing the pointers is enough, since c refers to an element of cases. Only the test list
    // was given a stamp; the other two send it empty.
    EXPECT_EQ(log[0].query, std::string("action=") + c.action + "&sessionKey=900007&timestamp=" +
                                (c.route == cases[2].route ? "OLD" : "") + "&pageNum=0");
    EXPECT_TRUE(log[0].proofOk);
  }
}

TEST_F(TaskTestLists, TasksInsertInReverseKeepSubmittedMarksAndTheFirstDuplicate) {
  store_.AddTask(Task(1, "\xE6\x9C\x97\xE8\xAF\xBB 'one'"));
  store_.AddTask(Task(2, "two"));
  // Tasks are handled from the end of the list, so this one is inserted first, then task 2, and
  // then the first entry updates the row of task 1. That leaves the rows in the order 1, 2 with
  // the text of the first entry.
  store_.AddTask(Task(1, "later duplicate"));
  ASSERT_TRUE(SyncTasks());
  EXPECT_EQ(Rows("select taskId, remark, unitList, isSubmit from zav_tasklist order by _ID"),
            (std::vector<std::string>{
                "1|\xE6\x9C\x97\xE8\xAF\xBB 'one'|[{\"unitId\":5,\"unitType\":1}]|0",
                "2|two|[{\"unitId\":5,\"unitType\":1}]|0"}));

  // The mark is local knowledge, and the update of task 2 below must not set it back to 0.
  Exec("update zav_tasklist set isSubmit=1 where taskId=2");
  // Task 2 sends an object as its unit list and task 3 sends none: both are stored as empty text,
  // while the empty array of task 4 stays "[]". The id "5" is a text and 7 is no object, so both
  // are skipped and the page still succeeds.
  ASSERT_TRUE(ParseTasks(R"({"result":true,"taskList":[
      {"taskId":2,"ftime":"f","etime":"e","remark":"changed","sendDat":"s","unitList":{}},
      {"taskId":3,"ftime":"f","etime":"e","remark":"no units","sendDat":"s"},
      {"taskId":4,"ftime":"f","etime":"e","unitList":[]},
      {"taskId":"5","ftime":"f","etime":"e"},
      7]})"));
  EXPECT_EQ(Rows("select taskId, remark, unitList, isSubmit from zav_tasklist where taskId>1 "
                 "order by taskId"),
            (std::vector<std::string>{"2|changed||1", "3|no units||0", "4||[]|0"}));

  // With remarks it is the other way round from tasks: of two for one task the later wins, and a
  // single row remains.
  store_.AddTaskRemark({2, "first", "t1"});
  store_.AddTaskRemark({2, "\xE5\xA5\xBD second", "t2"});
  ASSERT_TRUE(SyncRemarks());
  EXPECT_EQ(Rows("select taskId, content, createTime from zav_taskremark"),
            (std::vector<std::string>{"2|\xE5\xA5\xBD second|t2"}));
}

TEST_F(TaskTestLists, TestsAndTheirPapersAreKeyedByTest) {
  FakeTest t;
  t.testId = 40;
  t.ftime = "f";
  t.etime = "e";
  t.testLong = 45;
  t.showResult = 1;
  FakePaper p;
  p.paperId = 7;
  p.paperName = "\xE8\xAF\x95\xE5\x8D\xB7";
  p.gradeName = "八年级";
  p.content = "{\"parts\":3}";
  t.papers = {p};
  FakePaper q = p;
  // Sent with type 91, this paper keeps it, whatever its grade; the grade matters when the type
  // cannot be read, as in the second sync below.
  q.paperId = 8;
  q.gradeName = "高二";
  q.unitType = 91;
  q.isDel = true;
  t.papers.push_back(q);
  store_.AddTest(t);
  FakeTest u = t;
  u.testId = 41;
  // Paper 7 is in both tests on purpose and has to end up as two rows.
  u.testType = 2;
  u.papers = {p};
  store_.AddTest(u);
  // A paper with the same id but test 0. It must come through the sync unchanged, nulls included,
  // which it would not if papers were matched by paperId alone.
  Exec(
      "insert into zav_evaluation (paperId, unitType, paperName, testId) values (7, 91, 'loose', "
      "0)");
  ASSERT_TRUE(SyncAll<TestListRequest>());
  EXPECT_EQ(Rows("select testId, testLong, showResult, testType, isDel from zav_testTimeInfo "
                 "order by testId"),
            (std::vector<std::string>{"40|45|1|0|0", "41|45|1|2|0"}));
  EXPECT_EQ(Rows("select testId, paperId, unitType, isDel, content from zav_evaluation "
                 "order by testId, paperId"),
            (std::vector<std::string>{"0|7|91|<null>|<null>", "40|7|92|0|{\"parts\":3}",
                                      "40|8|91|1|{\"parts\":3}", "41|7|92|0|{\"parts\":3}"}));

  // Odd paper members take their defaults; a second sync updates in place.
  fake_.Script("index.do?action=testlist", FakeReply::Json(R"({"result":true,"totalPage":1,
      "taskList":[{"testId":40,"ftime":"f2","etime":"e2","testLong":10,"showResult":0,
      "paperList":[{"paperId":7,"paperName":"n","gradeName":"高二","isDel":1,"unitType":"92"}]},
      {"testId":42,"ftime":"f","etime":"e"}]})"));
  ASSERT_TRUE(SyncAll<TestListRequest>());
  // The type "92" is a text, so it is derived from the grade and becomes 93. An isDel of 1 is no
  // boolean and counts as 0, and the missing content overwrites the old one with empty text.
  EXPECT_EQ(Raw().One("select unitType, isDel, content, paperName from zav_evaluation "
                      "where testId=40 and paperId=7"),
            "93|0||n");
  // Still four: paper 7 was updated in place, and paper 8 stays although the new list no longer
  // names it.
  EXPECT_EQ(Raw().One("select count(*) from zav_evaluation"), "4");
  EXPECT_EQ(Raw().One("select ftime, testLong from zav_testTimeInfo where testId=40"), "f2|10");
  // Test 42 came without length, result mark or papers and is added all the same.
  EXPECT_EQ(Raw().One("select count(*) from zav_testTimeInfo"), "3");
}

TEST_F(TaskTestLists, RefusedCutOrFailingPagesWriteNothing) {
  store_.AddTask(Task(1, "kept"));
  ASSERT_TRUE(SyncTasks());
  const auto kept = Rows("select taskId, remark from zav_tasklist");
  for (const char* body : {R"({"result":false,"taskList":[{"taskId":9}]})",
                           R"({"result":true,"taskList":{"taskId":9}})",
                           R"({"result":true,"taskList":[{"taskId":9,"ftime":"f)"}) {
    // A false result, a list that is an object and a cut body all fail before task 9 can be
    // written.
    EXPECT_FALSE(ParseTasks(body)) << body;
    EXPECT_EQ(Rows("select taskId, remark from zav_tasklist"), kept) << body;
  }
  FakeReply cut = FakeReply::Json(R"({"result":true,"taskList":[]})");
  // The complete body would be a valid empty list, so it is the cut that makes the sync fail.
  cut.truncateAt = 9;
  fake_.Script("index.do?action=tasklist", cut);
  EXPECT_FALSE(SyncTasks());

  // A test whose paper SQLite refuses: the test row goes back with it.
  FakeTest t;
  t.testId = 50;
  FakePaper p;
  p.paperId = 66;
  t.papers = {p};
  store_.AddTest(t);
  // The condition hits only this paper, so the test row is written first and the refusal comes in
  // the middle of the page.
  RefuseInsert("zav_evaluation", "NEW.paperId = 66");
  EXPECT_FALSE(SyncAll<TestListRequest>());
  // Test and papers stand or fall together; a test left without its paper would look complete to
  // whoever reads the table.
  EXPECT_EQ(Raw().One("select count(*) from zav_testTimeInfo"), "0");
  AllowInserts("zav_evaluation");
  // The same page is accepted once inserts are allowed again, so the failed attempt left nothing
  // behind that blocks a retry.
  EXPECT_TRUE(SyncAll<TestListRequest>());
  EXPECT_EQ(Raw().One("select count(*) from zav_testTimeInfo"), "1");
}

}  // namespace
}  // namespace zavtest
