// Reply checks, the paged-list contract and page storing: replies that are not JSON, cut
// off, mistyped or out of range are refused without partial results; a failed page keeps
// the old rows and leaves the connection usable.
#include <limits>

#include "tests/zavenko/net/net_test_fixture.h"
#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/sql.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/net/json_reply.h"
#include "zavenko/net/paged_list_request.h"
#include "zavenko/net/query_value.h"
#include "zavenko/util/string_util.h"

namespace zavtest {
namespace {

using zavenko::PagedListRequest;

using PagedList = NetTest;

TEST_F(PagedList, ChecksAndGettersFollowTheReply) {
  const std::string deep = std::string(400000, '[') + std::string(400000, ']');
  struct Case {
    std::string body;
    bool ok;
    int total;
    const char* stamp;
  } cases[] = {
      {R"({"result":true,"totalPage":3,"timestamp":"T1"})", true, 3, "T1"},
      {R"({"result":true})", true, -1, ""},
      {R"({"result":true,"totalPage":"3","timestamp":5})", true, -1, ""},
      {R"({"result":true,"totalPage":99999999999,"timestamp":"T"})", true, -1, "T"},
      {R"({"result":"true","totalPage":3,"timestamp":"T"})", false, -1, ""},
      {R"({"result":1,"totalPage":3,"timestamp":"T"})", false, -1, ""},
      {R"({"result":false,"totalPage":3,"timestamp":"T"})", false, -1, ""},
      {R"([{"result":true}])", false, -1, ""},
      {R"({"result":true,"totalPage":3,"timestamp":"T")", false, -1, ""},  // cut off
      {R"({"result":true,"totalPage":3} trailing)", false, -1, ""},        // padded
      {R"({"result":true,"totalPage":1e999})", false, -1, ""},             // too large
      {"<html>502 Bad Gateway</html>", false, -1, ""},
      {"", false, -1, ""},
      {R"({"result":true,"totalPage":3,"x":)" + deep + "}", false, -1, ""},  // nests too deep
  };
  for (const auto& c : cases) {
    fake_.Script("index.do?action=tasklist", FakeReply::Json(c.body));
    PagedListRequest r(fake_.BaseUrl(), "index.do?action=tasklist", 6, 20);
    r.SetParams("7", "", "0");
    const std::string shown = c.body.substr(0, 60);
    ASSERT_TRUE(r.ExecuteGet()) << shown;
    EXPECT_EQ(r.IsResultOk(), c.ok) << shown;
    EXPECT_EQ(r.GetTotalPage(), c.total) << shown;
    EXPECT_EQ(r.GetTimestamp(), c.stamp) << shown;
  }
}

TEST_F(PagedList, QueryTailEncodesTheStampAndPaperResultsAddPageSize) {
  PagedListRequest tasks(fake_.BaseUrl(), "index.do?action=tasklist", 6, 20);
  tasks.SetParams("123456789012", "2026-01-02 03:04&x", "2");
  EXPECT_EQ(tasks.BuildUrl(), fake_.BaseUrl() +
                                  "index.do?action=tasklist&sessionKey=123456789012"
                                  "&timestamp=2026-01-02%2003%3A04%26x&pageNum=2");
  ASSERT_TRUE(tasks.ExecuteGet());
  auto log = fake_.Requests();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].Param("timestamp"), "2026-01-02 03:04&x");
  EXPECT_TRUE(log[0].proofOk);

  PagedListRequest papers(fake_.BaseUrl(), "index.do?action=getPaperResultList", 6, 50,
                          "&pageSize=5&pageNum=");
  papers.SetParams("1", "", "0");
  EXPECT_EQ(papers.BuildUrl(), fake_.BaseUrl() +
                                   "index.do?action=getPaperResultList&sessionKey=1"
                                   "&timestamp=&pageSize=5&pageNum=0");
}

TEST_F(PagedList, ThreePagesShareTheStoredStampAndTheLastGivesTheNewOne) {
  fake_.SetPagedList("index.do?action=tasklist", "taskList",
                     {{R"({"taskId":1})"}, {R"({"taskId":2})"}, {}}, "NEW");
  int pages = -1;
  std::string new_stamp;
  for (int page = 0; pages < 0 || page < pages; ++page) {
    PagedListRequest r(fake_.BaseUrl(), "index.do?action=tasklist", 6, 20);
    r.SetParams("42", "OLD", std::to_string(page));
    ASSERT_TRUE(r.ExecuteGet());
    ASSERT_TRUE(r.IsResultOk());
    if (page == 0) pages = r.GetTotalPage();
    if (page + 1 == pages) new_stamp = r.GetTimestamp();
  }
  EXPECT_EQ(new_stamp, "NEW");
  auto log = fake_.RequestsFor("index.do?action=tasklist");
  ASSERT_EQ(log.size(), 3u);
  for (size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].Param("pageNum"), std::to_string(i));
    EXPECT_EQ(log[i].Param("timestamp"), "OLD");
    EXPECT_EQ(log[i].Param("sessionKey"), "42");
  }
}

TEST_F(PagedList, ReplyIsParsedOnceAndBadTextIsRetried) {
  fake_.Script("index.do?action=tasklist", FakeReply::Json(R"({"result":true,"totalPage":2})"));
  fake_.Script("index.do?action=tasklist", FakeReply::Json(R"({"result":false})"));
  PagedListRequest r(fake_.BaseUrl(), "index.do?action=tasklist", 6, 20);
  ASSERT_TRUE(r.ExecuteGet());
  EXPECT_TRUE(r.IsResultOk());
  // The document is not reset by a second exchange: the first parse stands.
  ASSERT_TRUE(r.ExecuteGet());
  EXPECT_TRUE(r.IsResultOk());
  EXPECT_EQ(r.GetTotalPage(), 2);

  zavenko::JsonReply reply;
  EXPECT_EQ(reply.Root("{broken"), nullptr);
  EXPECT_EQ(reply.Root("{broken"), nullptr);
  ASSERT_NE(reply.Root("{\"code\":0}"), nullptr);
  EXPECT_TRUE(zavenko::IsCodeOk(reply.Root("ignored now")));
}

TEST(ReplyChecks, CodeCheckWantsTheIntegerZero) {
  struct Case {
    const char* body;
    bool ok;
  } cases[] = {
      {R"({"code":0})", true},  {R"({"code":"0"})", false}, {R"({"code":0.0})", false},
      {R"({"code":1})", false}, {R"([0])", false},          {R"({"result":true})", false},
  };
  for (const auto& c : cases) {
    zavenko::JsonReply reply;
    EXPECT_EQ(zavenko::IsCodeOk(reply.Root(c.body)), c.ok) << c.body;
  }
}

TEST(ReplyChecks, LeadingIntegerReadsLikeTheServiceWritesIt) {
  struct Case {
    const char* text;
    int64_t value;
    bool overflow;
  } cases[] = {
      {"12abc", 12, false},
      {"  -7", -7, false},
      {"", 0, false},
      {"x1", 0, false},
      {"1700000000123", 1700000000123, false},
      {"99999999999999999999999", std::numeric_limits<int64_t>::max(), true},
  };
  for (const auto& c : cases) {
    bool overflow = false;
    EXPECT_EQ(zavenko::ReadLeadingInt64(c.text, &overflow), c.value) << c.text;
    EXPECT_EQ(overflow, c.overflow) << c.text;
  }
}

TEST(QueryValue, EncodesEverythingButUnreservedBytesAsGbk) {
  struct Case {
    const char* text;
    const char* encoded;
  } cases[] = {
      {"abcXYZ019-._~", "abcXYZ019-._~"},
      {"a&b=c d", "a%26b%3Dc%20d"},
      {"1,2@3/4?+%", "1%2C2%403%2F4%3F%2B%25"},
      {"\xE5\xBC\xA0\xE4\xB8\x89", "%D5%C5%C8%FD"},  // two Chinese characters, GBK bytes
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(zavenko::EncodeQueryValue(c.text), c.encoded) << c.text;
  EXPECT_EQ(zavenko::NewRequestUuid().size(), 36u);
  EXPECT_NE(zavenko::NewRequestUuid(), zavenko::NewRequestUuid());
}

// A table of the per-user schema, used here only as a place to store rows.
int CountRows(sql::Database& db) {
  sql::TableHandle t(db.getHandle(), "zav_initializeInfo", sql::zav_initializeInfo_def);
  t.open();
  return t.recordCount();
}

void AddRow(sql::Database& db, const std::string& item) {
  sql::TableHandle t(db.getHandle(), "zav_initializeInfo", sql::zav_initializeInfo_def);
  sql::Record row(t.fields());
  row.setString("initItem", item);
  row.setString("initValue", "v");
  t.addRecord(&row);
}

TEST(StoreListPage, FailedFirstPageKeepsOldRowsAndTheConnectionUsable) {
  TempDir dir;
  sql::Database db;
  ASSERT_TRUE(db.open(dir.Join("user.db")));
  sql::TableHandle table(db.getHandle(), "zav_initializeInfo", sql::zav_initializeInfo_def);
  ASSERT_TRUE(table.create());
  AddRow(db, "old1");
  AddRow(db, "old2");

  // A first page empties its table inside the page's transaction, then fails.
  EXPECT_FALSE(zavenko::StoreListPage(&db, [](sql::Database& d) {
    sql::TableHandle t(d.getHandle(), "zav_initializeInfo", sql::zav_initializeInfo_def);
    t.truncate();
    AddRow(d, "new1");
    throw sql::Exception("disk full");
  }));
  EXPECT_EQ(CountRows(db), 2);

  EXPECT_TRUE(zavenko::StoreListPage(&db, [](sql::Database& d) {
    sql::TableHandle t(d.getHandle(), "zav_initializeInfo", sql::zav_initializeInfo_def);
    t.truncate();
    AddRow(d, "new1");
  }));
  EXPECT_EQ(CountRows(db), 1);

  sql::Database closed;
  EXPECT_FALSE(zavenko::StoreListPage(&closed, [](sql::Database&) {}));
}

}  // namespace
}  // namespace zavtest
