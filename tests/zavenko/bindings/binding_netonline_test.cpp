// The online check against the fake service: its answer, the core's flag, the delayed start
// and the replies that do not prove the server.
#include "zavenko/bindings/binding_netonline.h"

#include "tests/zavenko/bindings/handler_fixture.h"

namespace zavtest {
namespace {

using NetOnline = HandlerTest;

TEST_F(NetOnline, AnswersOnlineAndKeepsTheFlag) {
  runner_->SetNetOnLine(false);
  EXPECT_EQ(Ask("JsExt.NetOnline#k"), std::vector<std::string>{"JsExt.NetOnline#k=b:1"});
  EXPECT_TRUE(runner_->IsNetOnLine());
  EXPECT_EQ(fake_.RequestsFor("index.do?action=ping").size(), 1u);
}

TEST_F(NetOnline, UnprovenOrMissingServerIsOffline) {
  struct Case {
    const char* what;
    FakeReply reply;
  } cases[] = {
      {"wrong hash", FakeReply::Text("0123456789abcdef0123456789abcdef@1")},
      {"empty body", FakeReply::Text("")},
      {"error page", FakeReply::Status(500, "<html>busy</html>")},
      {"huge", FakeReply::Filled(100000, 'a')},
  };
  for (const Case& c : cases) {
    runner_->SetNetOnLine(true);
    fake_.Script("index.do?action=ping", c.reply);
    EXPECT_EQ(Ask("JsExt.NetOnline"), std::vector<std::string>{"JsExt.NetOnline=b:0"}) << c.what;
    EXPECT_FALSE(runner_->IsNetOnLine()) << c.what;
  }
  runner_->SetNetOnLine(true);
  fake_.Stop();
  EXPECT_EQ(Ask("JsExt.NetOnline"), std::vector<std::string>{"JsExt.NetOnline=b:0"});
  EXPECT_FALSE(runner_->IsNetOnLine());
}

TEST_F(NetOnline, PositiveDelayWaitsOnTheDispatchingThreadFirst) {
  ASSERT_TRUE(Offer("JsExt.NetOnline#d", Args(1500)));
  EXPECT_EQ(tasks_.PendingCount(ThreadId::FILE), 0u);
  EXPECT_EQ(tasks_.DelaysPosted(ThreadId::UI), std::vector<int64_t>{1500});
  tasks_.RunPending(ThreadId::UI);
  EXPECT_EQ(tasks_.PendingCount(ThreadId::FILE), 1u);
  tasks_.RunUntilIdle();
  EXPECT_EQ(Sent(), std::vector<std::string>{"JsExt.NetOnline#d=b:1"});
}

TEST_F(NetOnline, OtherArgumentsStartAtOnce) {
  const ListValue cases[] = {ListValue(), Args(0), Args(-5), Args("1500"), Args(1.5), Args(0, "x")};
  for (const ListValue& args : cases) {
    ASSERT_TRUE(Offer("JsExt.NetOnline", args));
    EXPECT_TRUE(tasks_.DelaysPosted(ThreadId::UI).empty()) << Show(args);
    EXPECT_EQ(tasks_.PendingCount(ThreadId::FILE), 1u) << Show(args);
    tasks_.RunUntilIdle();
    EXPECT_EQ(Sent(), std::vector<std::string>{"JsExt.NetOnline=b:1"}) << Show(args);
  }
}

TEST_F(NetOnline, NamesOfOtherRequestsAreNotClaimed) {
  EXPECT_FALSE(Offer("JsExt.NetOnlineX"));
  EXPECT_FALSE(Offer("JsExt.NetOnlin"));
  EXPECT_FALSE(Offer("Process.NetOnline"));
  tasks_.RunUntilIdle();
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
}  // namespace zavtest
