// The notice requests against the fake: the merge into the user's table keeps local read
// marks, the unread count, and the read report to the server.
#include "zavenko/bindings/binding_noticelist.h"

#include "tests/zavenko/bindings/handler_fixture.h"

namespace zavtest {
namespace {

const char kList[] = "index.do?action=getNoticeList";
const char kRead[] = "index.do?action=readNotice";
const char kNotices[] =
    R"({"result":true,"noticeList":[)"
    R"({"msgId":1,"title":"T1","content":"<b>c1</b>","type":1,"sendTime":"20260101000000"},)"
    R"({"msgId":2,"title":"标题\"2\"","content":"c2","type":2,"sendTime":"20260102000000"}]})";

class Notices : public HandlerTest {
 protected:
  void SetUp() override {
    HandlerTest::SetUp();
    runner_->SetCurUserId(77);
    runner_->SetSessionKey(4242);
  }
  // [ok, unread] of one NoticeList round with the server sending `body`.
  std::string Round(const std::string& body) {
    fake_.Script(kList, FakeReply::Json(body));
    auto sent = Ask("JsExt.NoticeList");
    if (sent.size() != 1) return "no reply";
    const std::string& s = sent[0];
    const size_t list = s.find("|s:");
    return s.substr(0, list);
  }
};

TEST_F(Notices, NoticesMarkedReadStayReadAfterAMerge) {
  EXPECT_EQ(Round(kNotices), "JsExt.NoticeList=b:1|i:2");
  EXPECT_EQ(fake_.RequestsFor(kList).at(0).Param("sessionKey"), "4242");
  // The same list again adds nothing.
  EXPECT_EQ(Round(kNotices), "JsExt.NoticeList=b:1|i:2");
  ASSERT_TRUE(runner_->SetReadNotice(2));
  EXPECT_EQ(Round(kNotices), "JsExt.NoticeList=b:1|i:1");
  EXPECT_EQ(Round(kNotices), "JsExt.NoticeList=b:1|i:1");
}

TEST_F(Notices, ListTextIsTheServersArray) {
  fake_.Script(kList, FakeReply::Json(kNotices));
  auto sent = Ask("JsExt.NoticeList#n");
  ASSERT_EQ(sent.size(), 1u);
  const std::string prefix = "JsExt.NoticeList#n=b:1|i:2|s:";
  ASSERT_EQ(sent[0].rfind(prefix, 0), 0u) << sent[0];
  const std::string list = sent[0].substr(prefix.size());
  EXPECT_EQ(list.front(), '[');
  EXPECT_NE(list.find("\"msgId\":2"), std::string::npos);
  EXPECT_NE(list.find("标题\\\"2\\\""), std::string::npos) << list;
}

TEST_F(Notices, RefusedOrOddRepliesTouchNothing) {
  struct Case {
    FakeReply reply;
    const char* answer;
  } cases[] = {
      {FakeReply::Json(R"({"result":false})"), "JsExt.NoticeList=b:0|i:0|s:"},
      {FakeReply::Status(500, "busy"), "JsExt.NoticeList=b:0|i:0|s:"},
      {FakeReply::Json(R"({"result":true})"), "JsExt.NoticeList=b:1|i:0|s:"},
      {FakeReply::Json(R"({"result":true,"noticeList":{}})"), "JsExt.NoticeList=b:1|i:0|s:"},
      {FakeReply::Json(std::string(100000, '[')), "JsExt.NoticeList=b:0|i:0|s:"},
  };
  for (const Case& c : cases) {
    fake_.Script(kList, c.reply);
    EXPECT_EQ(Ask("JsExt.NoticeList"), std::vector<std::string>{c.answer}) << c.answer;
  }
  // The stored notices are untouched by all of it.
  EXPECT_EQ(Round(kNotices), "JsExt.NoticeList=b:1|i:2");
}

TEST_F(Notices, ReadNoticeTellsTheServerOnly) {
  fake_.Script(kRead, FakeReply::Json(R"({"result":true})"));
  EXPECT_EQ(Ask("JsExt.ReadNotice#r", Args(2)), std::vector<std::string>{"JsExt.ReadNotice#r=b:1"});
  auto log = fake_.RequestsFor(kRead);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].Param("msgId"), "2");
  EXPECT_EQ(log[0].Param("sessionKey"), "4242");
  fake_.Script(kRead, FakeReply::Json(R"({"result":false})"));
  EXPECT_EQ(Ask("JsExt.ReadNotice", Args(2)), std::vector<std::string>{"JsExt.ReadNotice=b:0"});
  fake_.Stop();
  EXPECT_EQ(Ask("JsExt.ReadNotice", Args(2)), std::vector<std::string>{"JsExt.ReadNotice=b:0"});

  for (const ListValue& args : {ListValue(), Args("2"), Args(2, 3), Args(2.0)}) {
    EXPECT_TRUE(Offer("JsExt.ReadNotice", args));
    tasks_.RunUntilIdle();
    EXPECT_TRUE(Sent().empty()) << Show(args);
  }
}

}  // namespace
}  // namespace zavtest
