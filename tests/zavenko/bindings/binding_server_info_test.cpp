// The server information requests against the fake: the menu with its stored fallback, the
// points values with the page's id list checked, the special-training list and the apply
// information.
#include "tests/zavenko/bindings/handler_fixture.h"

namespace zavtest {
namespace {

// Runs the four information requests through their handlers and compares the replies, written as
// "name=b:flag|s:text", with what the fake server was scripted to say. The fixture signs in user
// 77 with session key 4242, and the tests look for these values in the requests that reach the
// server. Three outcomes are told apart: a reply with flag 1 and a text, a reply with flag 0 and
// an empty text, and no reply at all for arguments of the wrong type or number.
const char kMenu[] = "zavInterface/teacherAction/getPCMenu.do";
const char kPoints[] = "zavInterface/data/getIntegrationValue.do";
const char kSpecial[] = "zavInterface/data/getSpecialTrainingList.do";
const char kApply[] = "zavIndex.do?action=getApply";

class ServerInfo : public HandlerTest {
 protected:
  void SetUp() override {
    HandlerTest::SetUp();
    runner_->SetCurUserId(77);
    runner_->SetSessionKey(4242);
  }
};

// The order of the steps matters: the empty answer can only be seen before a first menu has been
// stored, and the later steps all lean on that stored menu.
TEST_F(ServerInfo, MenuFallsBackToTheStoredOneWhileTheServerIsDown) {
  // No menu ever received and none from the server: nothing to show.
  fake_.Script(kMenu, FakeReply::Status(500, "busy"));
  EXPECT_EQ(Ask("JsExt.GetMenu"), std::vector<std::string>{"JsExt.GetMenu=b:0|s:"});

  // The text between the tags comes back unchanged, with its quotes and non-ASCII characters.
  fake_.Script(kMenu, FakeReply::Text("<menu>M_01,M_02 \"教\"</menu>"));
  EXPECT_EQ(Ask("JsExt.GetMenu#a"),
            std::vector<std::string>{"JsExt.GetMenu#a=b:1|s:M_01,M_02 \"教\""});
  EXPECT_EQ(fake_.RequestsFor(kMenu).back().Param("userId"), "77");

  // Replies without a menu, then no server: the stored menu answers.
  for (const char* body : {"<menu></menu>", "<other>x</other>", "<menu>", ""}) {
    // None of these bodies holds a usable menu: empty tags, another element, a tag never closed,
    // nothing at all. They must neither be shown nor replace the stored menu.
    fake_.Script(kMenu, FakeReply::Text(body));
    EXPECT_EQ(Ask("JsExt.GetMenu"),
              std::vector<std::string>{"JsExt.GetMenu=b:1|s:M_01,M_02 \"教\""})
        << body;
  }
  fake_.Stop();
  EXPECT_EQ(Ask("JsExt.GetMenu"), std::vector<std::string>{"JsExt.GetMenu=b:1|s:M_01,M_02 \"教\""});

  // Another user has a database of their own, with no menu.
  runner_->SetCurUserId(78);
  EXPECT_EQ(Ask("JsExt.GetMenu"), std::vector<std::string>{"JsExt.GetMenu=b:0|s:"});
}

TEST_F(ServerInfo, PointsValuesMergeTheServersWithTheOnesNotYetUploaded) {
  // The server knows only id 11. Id 12 has no value there and no local points waiting, so it is
  // answered as 0, in the order asked for.
  fake_.Script(
      kPoints,
      FakeReply::Json(R"({"code":0,"data":[{"actionType":3,"relationId":11,"actionValue":2.5}]})"));
  EXPECT_EQ(Ask("JsExt.GetIntegrationValue#p", Args(3, "11@12")),
            std::vector<std::string>{"JsExt.GetIntegrationValue#p=b:1|s:11:2.5;12:0"});
  auto log = fake_.RequestsFor(kPoints);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].Param("relationIds"), "11@12");
  EXPECT_EQ(log[0].Param("actionType"), "3");
  EXPECT_EQ(log[0].Param("userId"), "77");

  // Any local values are not enough by themselves: a reply whose code is not 0 fails the request.
  fake_.Script(kPoints, FakeReply::Json(R"({"code":1})"));
  EXPECT_EQ(Ask("JsExt.GetIntegrationValue", Args(3, "11")),
            std::vector<std::string>{"JsExt.GetIntegrationValue=b:0|s:"});
}

TEST_F(ServerInfo, RelationIdsMustBeNumbersJoinedByAt) {
  // "1234567890" would fit a 32-bit int and is refused all the same. The explicit length keeps the
  // NUL in "1\0", and the non-ASCII digits show that only 0 to 9 count.
  const std::string cases[] = {"",
                               "@",
                               "1@",
                               "@1",
                               "1@@2",
                               "1&x=2",
                               "1;2",
                               "a",
                               "1 2",
                               "-1",
                               "1234567890",
                               std::string("1\0", 2),
                               "١٢",
                               std::string(100000, '1'),
                               "1@" + std::string(5000, '2')};
  // Unlike arguments of the wrong type, a malformed id list is answered, with flag 0. The failure
  // message is cut to 20 characters because one list has 100000.
  for (const std::string& ids : cases) {
    EXPECT_EQ(Ask("JsExt.GetIntegrationValue", Args(3, ids)),
              std::vector<std::string>{"JsExt.GetIntegrationValue=b:0|s:"})
        << ids.substr(0, 20);
  }
  EXPECT_TRUE(fake_.RequestsFor(kPoints).empty());
}

TEST_F(ServerInfo, WrongArgumentsGetNoReply) {
  // Too few, too many or wrongly typed arguments. The handler still takes the message, so Offer
  // returns true, but neither the page nor the server hears anything.
  struct Case {
    const char* name;
    ListValue args;
  } cases[] = {
      {"JsExt.GetIntegrationValue", Args("3", "1")}, {"JsExt.GetIntegrationValue", Args(3)},
      {"JsExt.GetIntegrationValue", Args(3, 1)},     {"JsExt.GetSpecialTrainList", ListValue()},
      {"JsExt.GetSpecialTrainList", Args("5")},      {"JsExt.GetSpecialTrainList", Args(5, 6)},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Offer(c.name, c.args));
    tasks_.RunUntilIdle();
    EXPECT_TRUE(Sent().empty()) << c.name << " " << Show(c.args);
  }
  EXPECT_TRUE(fake_.Requests().empty());
}

TEST_F(ServerInfo, SpecialTrainingListAndApplyInformation) {
  fake_.Script(kSpecial, FakeReply::Json(R"({"code":0,"data":[{"id":1}]})"));
  auto sent = Ask("JsExt.GetSpecialTrainList", Args(33));
  ASSERT_EQ(sent.size(), 1u);
  // rfind with position 0 tests for a prefix. The list is then searched for inside the text, so
  // the check does not fix what surrounds it.
  EXPECT_EQ(sent[0].rfind("JsExt.GetSpecialTrainList=b:1|s:", 0), 0u) << sent[0];
  EXPECT_NE(sent[0].find("[{\"id\":1}]"), std::string::npos) << sent[0];
  EXPECT_EQ(fake_.RequestsFor(kSpecial).at(0).Param("bookId"), "33");
  // The code is 0, but data is an object where a list is needed, so the request fails.
  fake_.Script(kSpecial, FakeReply::Json(R"({"code":0,"data":{}})"));
  EXPECT_EQ(Ask("JsExt.GetSpecialTrainList", Args(33)),
            std::vector<std::string>{"JsExt.GetSpecialTrainList=b:0|s:"});

  const std::string apply = R"({"result":true,"apply":[{"n":"\u5f20"}]})";
  fake_.Script(kApply, FakeReply::Json(apply));
  EXPECT_EQ(Ask("JsExt.GetApply#g"), std::vector<std::string>{"JsExt.GetApply#g=b:1|s:" + apply});
  EXPECT_EQ(fake_.RequestsFor(kApply).at(0).Param("sessionKey"), "4242");
  // When result is false the server's text is dropped, so its other fields do not reach the page.
  fake_.Script(kApply, FakeReply::Json(R"({"result":false,"secret":"x"})"));
  EXPECT_EQ(Ask("JsExt.GetApply"), std::vector<std::string>{"JsExt.GetApply=b:0|s:"});
}

}  // namespace
}  // namespace zavtest
