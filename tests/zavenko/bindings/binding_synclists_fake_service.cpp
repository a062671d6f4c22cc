// The task, test and test-history list syncs against the fake service: every page stored and
// the stamp moved after the last one; a sync given up (a page that fails, page counts that
// are missing, zero or absurd, pages past the byte cap) storing nothing and keeping the old
// stamp; and the hop to the file thread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/zavenko/bindings/service_fixture.h"
#include "zavenko/bindings/binding_synctasklist.h"
#include "zavenko/bindings/binding_synctesthistorylist.h"
#include "zavenko/bindings/binding_synctestlist.h"

namespace zavtest {
namespace {

using zavenko::engine::ThreadId;

// Drives three sync requests, whose four lists each keep a stamp in zav_user, and checks rows,
// stamps and requested pages together. A list is fetched page by page with the stored stamp; rows
// and the new stamp are written only when the last page has arrived, so a sync that breaks off can
// be repeated from the old stamp. "JsExt.SyncTaskList" covers two lists, tasks and remarks, and
// one can complete while the other fails. FillStore provides good data, and ServePages or a
// scripted reply replaces one route with a faulty one.
const char kOldStamp[] = "20250101000000";
const char kNewStamp[] = "20260304050607";
const char* const kStampColumns[] = {"taskListTimeStamp", "taskRemarkTimeStamp",
                                     "testCatalogTimeStamp", "testHistoryTimeStamp"};

class SyncListsTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    zavenko::binding_synctestlist::createBindingDelegates(&set_);
    zavenko::binding_synctesthistorylist::createBindingDelegates(&set_);
    zavenko::binding_synctasklist::createBindingDelegates(&set_);
    // This is the stamp the store announces; hand-made pages announce a different one, so a stamp
    // wrongly taken from them would show.
    store_.SetStamp(kNewStamp);
  }

  std::string Stamp(const char* column) {
    auto rows = SysRows(std::string("select ") + column + " from zav_user where userId = 7");
    return rows.empty() ? "" : rows[0];
  }
  // Sets all four columns, so that a list which completes and one which is given up can be told
  // apart in the same case.
  void SetStamps(const std::string& stamp) {
    for (const char* c : kStampColumns)
      ExecSys(std::string("update zav_user set ") + c + " = '" + stamp + "'");
  }
  size_t Count(const std::string& table) {
    auto rows = UserRows("select count(*) from " + table);
    return rows.empty() ? 0 : std::stoul(rows[0]);
  }
  // Builds the expected form of Pages(route), "pageNum:timestamp" counted from 0: PagesFrom0(2, s)
  // is {"0:s", "1:s"}.
  static std::vector<std::string> PagesFrom0(int count, const std::string& stamp) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(std::to_string(i) + ":" + stamp);
    return out;
  }

  // `pages` pages of every list: one entry a page, and five a page for the paper scores.
  void FillStore(int pages) {
    store_.SetPageSize(1);
    for (int i = 1; i <= pages; ++i) {
      FakeTask task;
      task.taskId = i;
      task.remark = "作业 " + std::to_string(i);
      store_.AddTask(task);
      FakeTaskRemark remark;
      remark.taskId = i;
      remark.content = "good";
      store_.AddTaskRemark(remark);
      FakeTest test;
      test.testId = 100 + i;
      FakePaper paper;
      paper.paperId = 200 + i;
      paper.paperName = "paper";
      paper.unitType = 91;
      // One paper a test, so papers and tests both number `pages`.
      test.papers.push_back(paper);
      store_.AddTest(test);
    }
    // The smallest number of scores that needs `pages` pages of five: for 3 pages 5 * 2 + 1 = 11,
    // split 5, 5 and 1. The last page is therefore not full.
    for (int i = 1; i <= 5 * (pages - 1) + 1; ++i) {
      FakePaperScore score;
      score.testId = 100 + i;
      score.paperId = 200 + i;
      score.paperScore = 80;
      store_.AddPaperScore(score);
    }
  }

  // Answers `route` with hand-made pages of `member`, announcing `total` (none when it is
  // empty) and refusing the page numbered `refused` (-1: none).
  void ServePages(const std::string& route, const std::string& member, const std::string& item,
                  const std::string& total, int refused) {
    // Captures by copy, because the handler outlives this call and its string arguments.
    fake_.Override(route, [=](const FakeRequest& r, FakeService&) {
      const std::string page = r.Param("pageNum");
      // The refusal is well-formed JSON, so it is the false result that ends the sync and not a
      // parsing error.
      if (page == std::to_string(refused)) return FakeReply::Json(R"({"result":false,"msg":"x"})");
      std::string entry = item;
      // Replaces the first '#' only, and item must contain one: replace throws when find comes
      // back with npos. Page 0 yields id 1.
      entry.replace(entry.find('#'), 1, std::to_string(std::stoi(page) + 1));
      // total goes into the JSON as it stands, so a caller can pass a quoted "3" to announce text
      // instead of a number.
      return FakeReply::Json(std::string(R"({"result":true,)") +
                             (total.empty() ? "" : "\"totalPage\":" + total + ",") +
                             R"("timestamp":"20990101000000",")" + member + "\":[" + entry + "]}");
    });
  }
};

class SyncListsPages : public SyncListsTest, public ::testing::WithParamInterface<int> {};

TEST_P(SyncListsPages, EveryPageIsStoredAndTheStampMovesAfterTheLast) {
  const int pages = GetParam();
  FillStore(pages);
  // The three requests keep separate stamps, so none of them changes what the next one sends.
  EXPECT_EQ(AskBool("JsExt.SyncTaskList"), "true");
  EXPECT_EQ(AskBool("JsExt.SyncTestList"), "true");
  EXPECT_EQ(AskBool("JsExt.SyncTestHistoryList"), "true");
  // No stamp stored yet: every request carries an empty one.
  EXPECT_EQ(Pages("index.do?action=tasklist"), PagesFrom0(pages, ""));
  EXPECT_EQ(Pages("index.do?action=taskremark"), PagesFrom0(pages, ""));
  EXPECT_EQ(Pages("index.do?action=testlist"), PagesFrom0(pages, ""));
  EXPECT_EQ(Pages("index.do?action=getPaperResultList"), PagesFrom0(pages, ""));
  for (const char* column : kStampColumns) EXPECT_EQ(Stamp(column), kNewStamp) << column;
  EXPECT_EQ(Count("zav_tasklist"), static_cast<size_t>(pages));
  EXPECT_EQ(Count("zav_taskremark"), static_cast<size_t>(pages));
  EXPECT_EQ(Count("zav_testTimeInfo"), static_cast<size_t>(pages));
  EXPECT_EQ(Count("zav_evaluation"), static_cast<size_t>(pages));
  // 1 score for one page, 11 for three.
  EXPECT_EQ(Count("zav_evaluationScore"), static_cast<size_t>(5 * (pages - 1) + 1));
  EXPECT_EQ(UserRows("select remark from zav_tasklist where taskId = 1"),
            std::vector<std::string>{"作业 1"});

  // The next sync goes on from the stored stamp.
  fake_.ClearRequests();
  EXPECT_EQ(AskBool("JsExt.SyncTestList"), "true");
  // The list comes again from page 0, now carrying the stamp stored by the first sync.
  EXPECT_EQ(Pages("index.do?action=testlist"), PagesFrom0(pages, kNewStamp));
}

// With 1 the first page is also the last; with 3 there is a page in between that must not move the
// stamp.
INSTANTIATE_TEST_SUITE_P(OneAndThree, SyncListsPages, ::testing::Values(1, 3));

TEST_F(SyncListsTest, AFailedPageStoresNothingAndKeepsTheOldStamp) {
  // A case breaks one list. moved names the stamp of the list that shares its request, which must
  // complete nevertheless; it is empty where the request has a single list.
  struct Case {
    const char* request;
    const char* route;
    const char* member;
    const char* item;
    const char* table;
    const char* held;   // the stamp that must stay
    const char* moved;  // the other list's stamp, which completes ("" when none)
  } cases[] = {
      {"JsExt.SyncTaskList", "index.do?action=tasklist", "taskList", R"({"taskId":#})",
       "zav_tasklist", "taskListTimeStamp", "taskRemarkTimeStamp"},
      {"JsExt.SyncTaskList", "index.do?action=taskremark", "remarkList",
       R"({"taskId":#,"content":"c"})", "zav_taskremark", "taskRemarkTimeStamp",
       "taskListTimeStamp"},
      {"JsExt.SyncTestList", "index.do?action=testlist", "taskList", R"({"testId":#})",
       "zav_testTimeInfo", "testCatalogTimeStamp", ""},
      {"JsExt.SyncTestHistoryList", "index.do?action=getPaperResultList", "resultList",
       R"({"testId":#,"paperId":1,"paperScore":90})", "zav_evaluationScore", "testHistoryTimeStamp",
       ""},
  };
  // Gives the unbroken list of a task sync something real to finish with.
  FillStore(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.request) + " " + c.route);
    // Removes the previous case's pages. Otherwise the task list would still be failing when the
    // second case expects it to complete.
    fake_.ClearScripts();
    fake_.ClearRequests();
    SetStamps(kOldStamp);
    // Starts from an empty table, so a count of 0 also proves that the good first page was not
    // stored.
    ExecUser(std::string("delete from ") + c.table);
    // Announces three pages and refuses pageNum 1, the second one, so the sync fails after it has
    // already received usable rows.
    ServePages(c.route, c.member, c.item, "3", 1);
    EXPECT_EQ(AskBool(c.request), "false");
    EXPECT_EQ(Count(c.table), 0u);
    EXPECT_EQ(Stamp(c.held), kOldStamp);
    if (*c.moved) EXPECT_EQ(Stamp(c.moved), kNewStamp);
    // Page 2 is never asked for.
    EXPECT_EQ(Pages(c.route), PagesFrom0(2, kOldStamp));
  }
}

TEST_F(SyncListsTest, PageCountsThatEndNoListLeaveTheStamp) {
  // Zero, absent, negative, a number sent as text, the largest 32-bit int and 1001. The page
  // itself is good (refused is -1), so only the count can end the sync.
  const char* totals[] = {"0", "", "-5", "\"3\"", "2147483647", "1001"};  // "" for none
  for (const char* total : totals) {
    SCOPED_TRACE(total);
    fake_.ClearScripts();
    fake_.ClearRequests();
    SetStamps(kOldStamp);
    ExecUser("delete from zav_testTimeInfo");
    ServePages("index.do?action=testlist", "taskList", R"({"testId":#})", total, -1);
    EXPECT_EQ(AskBool("JsExt.SyncTestList"), "false");
    EXPECT_EQ(Count("zav_testTimeInfo"), 0u);
    EXPECT_EQ(Stamp("testCatalogTimeStamp"), kOldStamp);
    // The count is judged on the first reply; no second page is asked for.
    EXPECT_EQ(Pages("index.do?action=testlist").size(), 1u);
  }
}

// Pages of 15 MiB each: the fifth passes the 64 MiB held for one sync, which then gives up
// with about 60 MiB fetched. The stored task list stays as it was; the remarks still sync.
TEST_F(SyncListsTest, ASyncPastItsByteCapStoresNothing) {
  FillStore(1);
  ASSERT_EQ(AskBool("JsExt.SyncTaskList"), "true");  // task 1 stored
  // Puts the old stamp back after the successful sync, so that a stamp moved by the next one can
  // be seen.
  SetStamps(kOldStamp);
  fake_.ClearRequests();
  const std::string route = "index.do?action=tasklist";
  // Six pages are announced, one more than the cap lets through, so the walk cannot end by itself
  // at the fifth.
  fake_.Override(route, [](const FakeRequest& r, FakeService&) {
    FakeReply page = FakeReply::Json(
        R"({"result":true,"totalPage":6,"timestamp":"20990101000000","taskList":[{"taskId":)" +
        std::to_string(std::stoi(r.Param("pageNum")) + 1) + R"(,"remark":""}]})");
    // The last quote in the body closes the empty remark. Filling in at that point grows the
    // remark's text to 15 MiB and leaves the JSON well-formed.
    page.fillAt = page.body.rfind('"');
    page.fillBytes = 15u << 20;
    return page;
  });
  EXPECT_EQ(AskBool("JsExt.SyncTaskList"), "false");
  EXPECT_EQ(Pages(route), PagesFrom0(5, kOldStamp));
  // The first oversized page also carries taskId 1, so the old remark shows that the fetched pages
  // did not overwrite the stored row.
  EXPECT_EQ(UserRows("select taskId || ':' || remark from zav_tasklist"),
            std::vector<std::string>{"1:作业 1"});
  EXPECT_EQ(Stamp("taskListTimeStamp"), kOldStamp);
  EXPECT_EQ(Stamp("taskRemarkTimeStamp"), kNewStamp);
}

TEST_F(SyncListsTest, RefusedOrUnreadableRepliesStoreNothing) {
  // An error status, a refusal that still carries a row, arrays nested 20000 deep, and a long
  // remark ending in an escaped NUL. The second and the last contain a testId, so the empty table
  // shows that such rows are not taken over.
  const FakeReply replies[] = {
      FakeReply::Status(500, "<html>error</html>"),
      FakeReply::Json(R"({"result":false,"totalPage":1,"taskList":[{"testId":1}]})"),
      FakeReply::Json(std::string(20000, '[') + std::string(20000, ']')),
      FakeReply::Json(R"({"result":true,"totalPage":1,"taskList":[{"testId":1,"remark":")" +
                      std::string(100000, 'x') + "\\u0000\"}]}"),
  };
  SetStamps(kOldStamp);
  for (const FakeReply& reply : replies) {
    fake_.Script("index.do?action=testlist", reply);
    EXPECT_EQ(AskBool("JsExt.SyncTestList"), "false");
  }
  EXPECT_EQ(Count("zav_testTimeInfo"), 0u);
  EXPECT_EQ(Stamp("testCatalogTimeStamp"), kOldStamp);
  // A server that cannot be reached ends the sync the same way.
  runner_->SetServerUrl("http://127.0.0.1:9/");
  EXPECT_EQ(AskBool("JsExt.SyncTestHistoryList"), "false");
  EXPECT_EQ(Stamp("testHistoryTimeStamp"), kOldStamp);
}

TEST_F(SyncListsTest, WorkHopsToTheFileThreadAndAnswersUnderTheFullName) {
  FillStore(1);
  const char* names[] = {"JsExt.SyncTestList#k-1", "JsExt.SyncTaskList#x",
                         "JsExt.SyncTestHistoryList"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    browser_->ClearSent();
    fake_.ClearRequests();
    // The syncs need no arguments, and a stray one must not change what they do.
    ASSERT_TRUE(Send(name, [](zavenko::engine::ListValue* a) { a->SetString(0, "ignored"); }));
    // The handler only queues its work: until the file thread's tasks run, there is neither a
    // request to the service nor a reply to the page.
    EXPECT_EQ(tasks_.PendingCount(ThreadId::FILE), 1u);
    EXPECT_TRUE(fake_.Requests().empty());
    EXPECT_TRUE(browser_->sent().empty());
    tasks_.RunPending(ThreadId::FILE);
    ASSERT_EQ(browser_->sent().size(), 1u);
    // The page finds its callback by the full name, so the reply must keep the part from '#' on.
    EXPECT_EQ(browser_->sent()[0]->GetName(), name);
    EXPECT_TRUE(browser_->sent()[0]->args().GetBool(0));
  }
  // A name that is longer, or cut short even with a '#' part behind it, belongs to none of the
  // three bindings.
  for (const char* other : {"JsExt.SyncTestListX", "JsExt.SyncTask", "JsExt.SyncTestHistory#1"})
    EXPECT_FALSE(Send(other, nullptr)) << other;
}

}  // namespace
}  // namespace zavtest
