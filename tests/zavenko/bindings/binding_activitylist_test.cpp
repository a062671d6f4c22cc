// The activity requests against the fake interface server: which activities are open to the
// user's city, the stage ids asked for, and replies that tell a failure as one.
#include "zavenko/bindings/binding_activitylist.h"

#include "tests/zavenko/bindings/handler_fixture.h"
#include "zavenko/db/database.h"
#include "zavenko/db/record.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"

namespace zavtest {
namespace {

const char kHome[] = "zavInterface/action/getActivityHome.do";
const char kHistory[] = "zavInterface/action/getActivityHistory.do";
const char kStage[] = "zavInterface/action/getActivityListStage.do";

class Activities : public HandlerTest {
 protected:
  void SetUp() override {
    HandlerTest::SetUp();
    runner_->SetCurUserId(77);
    runner_->SetCurUserCityId("12");
  }

  // Adds one row to the user's activity table. Stage and city vary, the other fields are the same
  // in each row. A failed ASSERT_TRUE ends just this helper, not the test that called it.
  void AddActivity(int stage, const std::string& city) {
    sql::TableHandle t(runner_->GetUserDb()->getHandle(), "zav_activitylist",
                       sql::zav_activitylist_def);
    sql::Record row(t.fields());
    row.setInteger("stageId", stage);
    row.setInteger("activityId", 1);
    row.setString("cityId", city);
    row.setString("name", "a");
    row.setString("startTime", "20260101000000");
    row.setString("endTime", "20261231000000");
    row.setInteger("activityType", 1);
    row.setInteger("status", 1);
    row.setBool("isHome", false);
    row.setBool("isHot", false);
    ASSERT_TRUE(t.addRecord(&row));
  }

  // The lists fail, so the rows of the test stay; the stage request is answered.
  void ListsFail() {
    fake_.Script(kHome, FakeReply::Status(500, "busy"));
    fake_.Script(kHistory, FakeReply::Status(500, "busy"));
    fake_.Script(kStage, FakeReply::Json("[]"));
  }
};

// The city field is a comma-separated list in which the user's city must be a whole element. For
// city 12, "3,12,5", "12,5" and "12," match, while "112", "123" and "3,112" do not; "all" matches
// whatever the city is.
TEST_F(Activities, StagesOfActivitiesOpenToTheUsersCityAreAsked) {
  struct Row {
    int stage;
    const char* city;
  } rows[] = {{7, "all"},   {9, "12"},   {7, "3,12,5"}, {10, "3,12"},
              {11, "12,5"}, {12, "112"}, {13, "123"},   {14, "3,112"},
              {15, "1_"},   {16, "%"},   {17, "12,"},   {18, "x,12,y"}};
  for (const Row& r : rows) AddActivity(r.stage, r.city);
  ListsFail();
  // The lists failed: the refresh is not done, though the stages were asked.
  EXPECT_EQ(Ask("JsExt.ActivityList#k"), std::vector<std::string>{"JsExt.ActivityList#k=b:0"});
  auto log = fake_.RequestsFor(kStage);
  ASSERT_EQ(log.size(), 1u);
  // The ids follow the order in which the rows were added, and stage 7 stays in twice because two
  // of its rows match.
  EXPECT_EQ(log[0].Param("stageIds"), "7,9,7,10,11,17,18");
  // Ids taken from the table travel as "stageIds"; the single "stageId" must then be absent.
  EXPECT_FALSE(log[0].HasParam("stageId"));
  EXPECT_EQ(log[0].Param("version"), "v2");

  // Pattern characters in a city id match only themselves.
  fake_.ClearRequests();
  // Read as an SQL LIKE pattern, "1_" would also match the "12" of stage 9. Only "all" (7) and the
  // literal "1_" (15) may be found.
  runner_->SetCurUserCityId("1_");
  ListsFail();
  Ask("JsExt.ActivityList");
  EXPECT_EQ(fake_.RequestsFor(kStage).at(0).Param("stageIds"), "7,15");
  fake_.ClearRequests();
  // The quotes must stay part of the value: if they ended an SQL string, the condition would hold
  // for other rows too. No row lists this city, so just the "all" row, stage 7, is left.
  runner_->SetCurUserCityId("%' or '1'='1");
  ListsFail();
  Ask("JsExt.ActivityList");
  EXPECT_EQ(fake_.RequestsFor(kStage).at(0).Param("stageIds"), "7");
}

TEST_F(Activities, DoneOnlyWhenEveryExchangeWasStored) {
  // No open activity: the stage request is still sent, with an empty "stageId".
  fake_.Script(kHome, FakeReply::Json("[]"));
  fake_.Script(kHistory, FakeReply::Json("[]"));
  fake_.Script(kStage, FakeReply::Json("[]"));
  EXPECT_EQ(Ask("JsExt.ActivityList"), std::vector<std::string>{"JsExt.ActivityList=b:1"});
  auto log = fake_.RequestsFor(kStage);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_TRUE(log[0].HasParam("stageId"));
  EXPECT_EQ(log[0].Param("stageId"), "");
  EXPECT_EQ(fake_.RequestsFor(kHome).at(0).Param("belongType"), "-1");
  EXPECT_EQ(fake_.RequestsFor(kHome).at(0).Param("userId"), "77");

  // Each case spoils one of the three exchanges, by an object in place of an array, JSON that
  // breaks off, or an HTTP error, while the other two succeed. The b:0 can therefore only come
  // from the spoiled one.
  struct Case {
    const char* what;
    const char* failing;
    FakeReply reply;
  } cases[] = {
      {"home refused", kHome, FakeReply::Json("{\"code\":1}")},
      {"history cut off", kHistory, FakeReply::Json("[{")},
      {"stages error page", kStage, FakeReply::Status(502, "<html>")},
  };
  for (const Case& c : cases) {
    // `route == c.failing` compares pointers, which works because both sides come from the same
    // three constants.
    for (const char* route : {kHome, kHistory, kStage})
      fake_.Script(route, route == c.failing ? c.reply : FakeReply::Json("[]"));
    EXPECT_EQ(Ask("JsExt.ActivityList"), std::vector<std::string>{"JsExt.ActivityList=b:0"})
        << c.what;
  }
  // With the server stopped, the page must still get its one reply, again b:0.
  fake_.Stop();
  EXPECT_EQ(Ask("JsExt.ActivityList"), std::vector<std::string>{"JsExt.ActivityList=b:0"});
}

// Unescaped, the "&" in "7&stageIds=1,2" would start a second parameter. The server must see the
// whole text as "stageId", and the reply must hand it back unchanged.
TEST_F(Activities, StageRequestsEchoTheirArguments) {
  for (const char* name : {"JsExt.ActivityInfo", "JsExt.ActivityHistoryInfo#h"}) {
    fake_.ClearRequests();
    fake_.Script(kStage, FakeReply::Json("[]"));
    // The stage id goes into the address as one value.
    EXPECT_EQ(Ask(name, Args("act", "7&stageIds=1,2")),
              std::vector<std::string>{std::string(name) + "=b:1|s:act|s:7&stageIds=1,2"});
    auto log = fake_.RequestsFor(kStage);
    ASSERT_EQ(log.size(), 1u) << name;
    EXPECT_EQ(log[0].Param("stageId"), "7&stageIds=1,2") << name;
    EXPECT_FALSE(log[0].HasParam("stageIds")) << name;

    // Valid JSON of the wrong kind counts as a failure: the flag turns to 0, but both arguments
    // are still echoed.
    fake_.Script(kStage, FakeReply::Json("{\"not\":\"an array\"}"));
    EXPECT_EQ(Ask(name, Args("中文", "9")),
              std::vector<std::string>{std::string(name) + "=b:0|s:中文|s:9"});
  }
}

TEST_F(Activities, BadStageArgumentsAreAnsweredAtOnce) {
  // No argument, one, a number in the first place, and three: each is refused with blank texts
  // instead of an echo.
  const ListValue cases[] = {ListValue(), Args("7"), Args(7, "8"), Args("a", "b", "c")};
  for (const ListValue& args : cases) {
    ASSERT_TRUE(Offer("JsExt.ActivityInfo#x", args));
    // Checked before any task has run, so the refusal must come from the handler itself and leave
    // no work behind on the FILE thread.
    EXPECT_EQ(tasks_.PendingCount(ThreadId::FILE), 0u) << Show(args);
    EXPECT_EQ(Sent(), std::vector<std::string>{"JsExt.ActivityInfo#x=b:0|s:|s:"}) << Show(args);
  }
  EXPECT_TRUE(fake_.RequestsFor(kStage).empty());
  // A stage id of another type reads as empty text.
  fake_.Script(kStage, FakeReply::Json("[]"));
  EXPECT_EQ(Ask("JsExt.ActivityHistoryInfo", Args("a", 5)),
            std::vector<std::string>{"JsExt.ActivityHistoryInfo=b:1|s:a|s:"});
}

}  // namespace
}  // namespace zavtest
