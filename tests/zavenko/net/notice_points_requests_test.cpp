// Notice and points requests against the fake service and a real user database: the
// addresses and the enciphered points record the service receives, the merged notices and
// cached points, and refused, cut and failing replies.
#include "zavenko/net/notice_points_requests.h"

#include <rapidjson/document.h>

#include <functional>

#include "tests/zavenko/net/list_test_fixture.h"
#include "zavenko/db/database.h"

namespace zavtest {
namespace {

using namespace zavenko;

class NoticePoints : public ListTest {
 protected:
  // Returns the count from Parse. Whether the service accepted the request is not checked here, so
  // refused replies reach Parse as well.
  int FetchNotices(std::string* json) {
    GetNoticeListRequest r(fake_.BaseUrl());
    r.SetParams(kSessionKey);
    EXPECT_TRUE(r.ExecuteGet());
    return r.Parse(json);
  }
  // False means that either the exchange or the parse failed. The action type defaults to 2, the
  // one most points in these tests are stored under.
  bool FetchPoints(const std::string& ids, std::string* pairs, int action = 2) {
    GetIntegrationValueRequest r(fake_.BaseUrl());
    r.SetParams(kUserId, action, ids);
    return r.ExecuteGet() && r.Parse(pairs);
  }
};

TEST_F(NoticePoints, EachRequestSendsItsAddress) {
  struct Case {
    std::function<bool()> run;
    const char* route;
    const char* query;
  } cases[] = {
      {[&] {
         GetNoticeListRequest r(fake_.BaseUrl());
         r.SetParams(kSessionKey);
         return r.ExecuteGet() && r.IsResultOk();
       },
       "index.do?action=getNoticeList", "action=getNoticeList&sessionKey=900007"},
      {[&] {
         ReadNoticeRequest r(fake_.BaseUrl());
         r.SetParams(kSessionKey, 31);
         return r.ExecuteGet() && r.IsResultOk();
       },
       "index.do?action=readNotice", "action=readNotice&sessionKey=900007&msgId=31"},
      {[&] {
         GetIntegrationValueRequest r(fake_.BaseUrl());
         r.SetParams(kUserId, 2, "12@13");
         return r.ExecuteGet() && r.IsCodeOk();
       },
       "zavInterface/data/getIntegrationValue.do", "userId=7&actionType=2&relationIds=12%4013"},
  };
  for (const auto& c : cases) {
    // Clears the log so that the single entry checked below belongs to this case. The request runs
    // inside the callback because its address depends on the parameters set there.
    fake_.ClearRequests();
    EXPECT_TRUE(c.run()) << c.route;
    auto log = fake_.Requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].route, c.route);
    // The "@" between the ids has to arrive percent-encoded, so "12@13" is sent as "12%4013".
    EXPECT_EQ(log[0].query, c.query);
    EXPECT_TRUE(log[0].proofOk);
  }
  // The points query that ran after it leaves no submission, so the last one is still the read
  // notice.
  EXPECT_EQ(store_.Submissions().back().fields["msgId"], "31");
}

TEST_F(NoticePoints, PointsRecordsTravelWholeWhateverTheirLength) {
  struct Case {
    std::string remark;
    double fraction, value;
    // The numbers are sent as text with up to six significant digits: 92.333333 arrives as
    // "92.3333", while 87.5 and 100 get no trailing zeros.
    const char* fraction_text;
    const char* value_text;
  } cases[] = {
      {"", 100, 2, "100", "2"},
      {"\xE5\xAE\x8C\xE6\x88\x90\xE4\xBD\x9C\xE4\xB8\x9A \"quoted\" \\ ' &data=", 87.5, 0.5, "87.5",
       "0.5"},
      // Far beyond a 200-byte cipher buffer: enciphered whole, nothing overflows or is cut.
      {std::string(3000, 'r') + "\xE4\xB8\xAD", 92.333333, 1.25, "92.3333", "1.25"},
  };
  for (const auto& c : cases) {
    SendIntegrationRequest r(fake_.BaseUrl());
    r.SetData(std::to_string(kSessionKey), c.remark, 41, c.fraction, "20260101120000", c.value, 3);
    ASSERT_TRUE(r.ExecuteGet());
    EXPECT_EQ(r.IsResultOk(), 1) << r.GetResponse();
    auto got = store_.Submissions().back().fields;
    // Quotes, a backslash, "&" and "=" must come back exactly, although they have a meaning in
    // JSON or in a form body.
    EXPECT_EQ(got["remark"], c.remark);
    EXPECT_EQ(got["fraction"], c.fraction_text);
    EXPECT_EQ(got["action_value"], c.value_text);
    EXPECT_EQ(got["objId"], "41");
    EXPECT_EQ(got["type"], "3");
    EXPECT_EQ(got["createTime"], "20260101120000");
  }
  SendIntegrationRequest order(fake_.BaseUrl());
  order.SetData("5", "r", 1, 2, "t", 3, 4);
  // Pins the order of the members and that numbers are written as JSON strings. The small distinct
  // values reveal two arguments that change places.
  EXPECT_EQ(order.data(), R"({"sessionKey":"5","remark":"r","objId":"1","fraction":"2",)"
                          R"("action_value":"3","createTime":"t","type":"4"})");

  struct Reply {
    const char* body;
    // 1 and 0 stand for a boolean true and false. Anything else gives -1: a number, a missing
    // member, a root that is not an object, or JSON that breaks off.
    int result;
  } replies[] = {
      {R"({"result":true})", 1}, {R"({"result":false})", 0}, {R"({"result":1})", -1},
      {R"({"msg":"x"})", -1},    {R"([true])", -1},          {R"({"result":tr)", -1},
  };
  for (const auto& c : replies) {
    fake_.Script("store.do?action=sendIntegration", FakeReply::Json(c.body));
    SendIntegrationRequest r(fake_.BaseUrl());
    r.SetData("5", "", 1, 2, "t", 3, 4);
    ASSERT_TRUE(r.ExecuteGet());
    EXPECT_EQ(r.IsResultOk(), c.result) << c.body;
  }
}

TEST_F(NoticePoints, NoticesMergeAndKeepTheirLocalMarks) {
  for (int i = 1; i <= 3; ++i)
    store_.AddNotice({i, "t" + std::to_string(i), "\xE9\x80\x9A\xE7\x9F\xA5 it's", 1,
                      "2026-01-0" + std::to_string(i)});
  std::string json = "unchanged";
  EXPECT_EQ(FetchNotices(&json), 3);
  // The prefix is counted in bytes: the two Chinese characters take three each, which makes 48.
  // The apostrophe checks that the text gets through the SQL statement unharmed.
  EXPECT_EQ(json.substr(0, 48), R"([{"msgId":1,"title":"t1","content":"通知 it's")");
  EXPECT_EQ(Raw().One("select count(*) from zav_noticelist where isRead=0 and isDel=0"), "3");

  // These marks exist only in the local table; the service does not send them, so a merge has to
  // leave them as they are.
  Exec("update zav_noticelist set isRead=1 where msgId=2");
  Exec("update zav_noticelist set isDel=1 where msgId=3");
  fake_.Script("index.do?action=getNoticeList", FakeReply::Json(R"({"result":true,"noticeList":[
                   {"msgId":2,"title":"changed","content":"c","type":2,"sendTime":"s"},
                   {"msgId":"9","title":"id as text"}]})"));
  // The result counts unread notices in the table, not those in the reply. Notice 2 is read and 3
  // is deleted, which leaves notice 1.
  EXPECT_EQ(FetchNotices(&json), 1);
  EXPECT_EQ(Raw().One("select title, type, isRead from zav_noticelist where msgId=2"),
            "changed|2|1");
  // The entry whose msgId is a text was skipped, and notices 1 and 3 stay although the reply does
  // not list them.
  EXPECT_EQ(Raw().One("select count(*) from zav_noticelist"), "3");

  // Refused or cut replies: 0, the text untouched, the table as it was.
  for (const char* body : {R"({"result":false,"noticeList":[]})", R"({"result":true})",
                           R"({"result":true,"noticeList":{}})", R"({"result":true,"noticeL)"}) {
    fake_.Script("index.do?action=getNoticeList", FakeReply::Json(body));
    json = "unchanged";
    EXPECT_EQ(FetchNotices(&json), 0) << body;
    EXPECT_EQ(json, "unchanged");
  }

  // A refused write: rolled back, passed on, the connection usable at once.
  store_.AddNotice({50, "refused", "", 0, ""});
  // Only notice 50 is refused. Notice 4 comes in the same reply, and the count of 3 below shows
  // that it is not kept either.
  RefuseInsert("zav_noticelist", "NEW.msgId = 50");
  store_.AddNotice({4, "after", "", 0, ""});
  EXPECT_THROW(FetchNotices(&json), sql::Exception);
  AllowInserts("zav_noticelist");
  EXPECT_EQ(Raw().One("select count(*) from zav_noticelist"), "3");
  EXPECT_EQ(FetchNotices(&json), 3);  // 1, 4 and 50 unread
}

TEST_F(NoticePoints, PointsPairServerValuesWithPendingOnesAndCacheThem) {
  store_.SetPoints(2, 12, 3);
  store_.SetPoints(9, 13, 40);  // another action type
  ASSERT_TRUE(runner_->SaveIntegrationValue(2, 12, 1, 80));
  ASSERT_TRUE(runner_->SaveIntegrationValue(2, 14, 2, 90));
  // The pending values are read back and not written as constants, so the expected pairs do not
  // depend on how the runner works them out.
  const double pending12 = runner_->GetPendingIntegrationValue(2, 12);
  const double pending14 = runner_->GetPendingIntegrationValue(2, 14);
  ASSERT_GT(pending14, 0);
  // Expected form of an id with a server value: the sum as a stream prints it, so 3 plus a pending
  // 1.5 would give "12:4.5".
  auto pair = [](int id, double v) {
    std::ostringstream s;
    s << id << ":" << v;
    return s.str();
  };
  // Expected form of an id with only a pending value: the fraction is cut off, so a pending 1.5
  // would give "14:1".
  auto whole = [](int id, double v) {
    return std::to_string(id) + ":" + std::to_string(static_cast<int64_t>(v));
  };

  struct Case {
    std::string ids;
    // Id 13 has points only under action type 9 and so gives 0 here. A repeated id gives one pair,
    // and an empty list succeeds with an empty text.
    std::string pairs;
  } cases[] = {
      {"12@13@14", pair(12, 3 + pending12) + ";13:0;" + whole(14, pending14)},
      {"14", whole(14, pending14)},  // a single id is a list of one
      {"13@13", "13:0"},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string pairs = "unchanged";
    ASSERT_TRUE(FetchPoints(c.ids, &pairs)) << c.ids;
    EXPECT_EQ(pairs, c.pairs) << c.ids;
  }
  // Only id 12 is cached, as the service had no value for 13 and 14. The stored 3.0 is the
  // server's part alone, without the pending points.
  EXPECT_EQ(Rows("select actionType, relationId, actionValue, isDel from zav_integrationvalue"),
            (std::vector<std::string>{"2|12|3.0|0"}));

  // The service refuses: pending pairs for every id, nothing cached.
  fake_.Script("zavInterface/data/getIntegrationValue.do", FakeReply::Json(R"({"code":1})"));
  std::string pairs;
  ASSERT_TRUE(FetchPoints("12@14", &pairs));
  // The cached 3 of id 12 is not added when the service refuses, so its pair falls back to the
  // pending value in whole form.
  EXPECT_EQ(pairs, whole(12, pending12) + ";" + whole(14, pending14));

  // An update of the cache refused by SQLite: false, the cached value kept.
  store_.SetPoints(2, 12, 5);
  store_.SetPoints(2, 15, 1);
  // The refusal hits only id 15, while id 12 would change from 3 to 5 in the same update.
  RefuseInsert("zav_integrationvalue", "NEW.relationId = 15");
  EXPECT_FALSE(FetchPoints("12@15", &pairs));
  EXPECT_EQ(Raw().One("select actionValue from zav_integrationvalue where relationId=12"), "3.0");
}

}  // namespace
}  // namespace zavtest
