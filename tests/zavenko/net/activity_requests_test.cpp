// Contest requests against the fake service and a real user database: what the service
// receives, the rows after Parse (insert against update, first entry wins, JSON columns),
// and refused, cut and hostile replies that must leave the tables as they were.
#include "zavenko/net/activity_requests.h"

#include <functional>

#include "tests/zavenko/net/list_test_fixture.h"

namespace zavtest {
namespace {

using namespace zavenko;

// The Fetch helpers chain the transfer, the array check and Parse with &&, so a false result does
// not tell which step failed. Tests that care about the step build the request themselves.
class ActivityRequests : public ListTest {
 protected:
  std::string Api() const { return fake_.BaseUrl(); }

  // With clear_first the home list is emptied before the new rows go in, and the rows of
  // zav_activitystageinfo go with it, so a test that needs stages must fetch them after this call.
  bool FetchHome(bool clear_first) {
    GetActivityHomeRequest r(Api());
    r.SetParams(kUserId, -1);
    return r.ExecuteGet() && r.IsArrayReply() && r.Parse(clear_first);
  }
  bool FetchHistory(bool clear_first) {
    GetActivityHistoryRequest r(Api());
    r.SetParams(kUserId, -1);
    return r.ExecuteGet() && r.IsArrayReply() && r.Parse(clear_first);
  }
  // `several` picks the name of the parameter: true sends the ids as stageIds, false sends a
  // single one as stageId. The caller must make it agree with what `ids` holds.
  bool FetchStages(const std::string& ids, bool several, bool clear_first) {
    GetActivityListStageRequest r(Api());
    r.SetParams(ids, several);
    return r.ExecuteGet() && r.IsArrayReply() && r.Parse(clear_first);
  }

  // The defaults suit tests that compare whole rows: the start time does not fit in an int, and
  // isHome 2 is expected back as 1. `past` decides which list the activity belongs to: the history
  // when true, the home list otherwise.
  static FakeActivity Activity(int id, int stage, std::string name, bool past = false) {
    FakeActivity a;
    a.id = id;
    a.stageId = stage;
    a.name = std::move(name);
    a.cityId = "510100";
    a.startTime = 1767225600123;  // beyond 32 bits
    a.endTime = 1767830400000;
    a.isHome = 2;
    a.status = 1;
    a.past = past;
    return a;
  }
};

// Queries are compared as whole strings, so the order of the parameters, the escaped comma (%2C)
// and the trailing empty zavAccessToken all count. Changing any of them in a request breaks its
// case here.
TEST_F(ActivityRequests, EachRequestSendsItsAddressAndBody) {
  struct Case {
    std::function<bool()> run;
    const char* route;
    const char* query;
    bool proof;
  } cases[] = {
      {[&] {
         GetActivityHomeRequest r(Api());
         r.SetParams(12, -1);
         return r.ExecuteGet();
       },
       "zavInterface/action/getActivityHome.do",
       "comeFrom=1&userId=12&belongType=-1&zavAccessToken=", false},
      {[&] {
         GetActivityHistoryRequest r(Api());
         r.SetParams(12, -1);
         return r.ExecuteGet();
       },
       "zavInterface/action/getActivityHistory.do", "userId=12&belongType=-1", false},
      {[&] {
         GetActivityListStageRequest r(Api());
         r.SetParams("12,13", true);
         return r.ExecuteGet();
       },
       "zavInterface/action/getActivityListStage.do",
       "version=v2&stageIds=12%2C13&zavAccessToken=", false},
      {[&] {
         GetActivityListStageRequest r(Api());
         r.SetParams("12", false);
         return r.ExecuteGet();
       },
       "zavInterface/action/getActivityListStage.do",
       "version=v2&stageId=12&zavAccessToken=", false},
      {[&] {
         GetActivityHistoryStageRequest r(Api());
         r.SetParam("12");
         return r.ExecuteGet();
       },
       "zavInterface/action/getActivityListStage.do", "version=v2&stageId=12", false},
  };
  for (const auto& c : cases) {
    // Forgetting the earlier requests lets the size check below prove that one run sends exactly
    // one request.
    fake_.ClearRequests();
    ASSERT_TRUE(c.run()) << c.query;
    auto log = fake_.Requests();
    ASSERT_EQ(log.size(), 1u) << c.query;
    EXPECT_EQ(log[0].method, "GET");
    EXPECT_EQ(log[0].route, c.route);
    EXPECT_EQ(log[0].query, c.query);
    EXPECT_EQ(log[0].proofPresent, c.proof) << c.query;
  }

  // The fraction travels as short decimal text: 100.0f has no decimal point, 87.5f stays as it is,
  // and 92.33333f is cut to six significant digits, 92.3333.
  struct Post {
    float fraction;
    std::string uuid, files, fraction_text;
  } posts[] = {
      {100.0f, "u-1", "a.mp3,b.mp3", "100"},
      {87.5f, "u-2", "", "87.5"},
      {92.33333f, "u'3 &x=1", "\xE4\xB8\xAD.mp3", "92.3333"},  // hostile and Chinese texts
  };
  for (const auto& p : posts) {
    fake_.ClearRequests();
    SendActivityResultRequest r(fake_.BaseUrl());
    r.SetParams(std::to_string(kSessionKey), 3, 4, 5, 7, 8, 1, p.fraction, p.uuid, "20260101120000",
                2, 2, p.files);
    ASSERT_TRUE(r.ExecutePost());
    EXPECT_TRUE(r.IsResultOk()) << r.GetResponse();
    auto log = fake_.RequestsFor("index.do?action=sendActivityResult");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].proofOk);
    // Finding the prefix at position 0 means the body starts with it, which fixes the order of the
    // fields: the arguments 3, 4, 5, 7, 8, 1 become activityId, stageId, resGroupId, resId, type
    // and actionType, while objId and unitId go out empty.
    EXPECT_EQ(log[0].body.rfind("sessionKey=900007&objId=&unitId=&activityId=3&stageId=4"
                                "&resGroupId=5&resId=7&type=8&actionType=1&fraction=" +
                                    p.fraction_text + "&UUID=",
                                0),
              0u)
        << log[0].body;
    auto subs = store_.Submissions();
    ASSERT_FALSE(subs.empty());
    // The free texts are checked as the service decoded them, not as they were escaped. An
    // unescaped & in "u'3 &x=1" would end the UUID at "u'3 " and start a field x.
    EXPECT_EQ(subs.back().fields["UUID"], p.uuid);
    EXPECT_EQ(subs.back().fields["files"], p.files);
    EXPECT_EQ(subs.back().fields["fraction"], p.fraction_text);
  }

  // A session the service does not know is refused.
  SendActivityResultRequest stale(fake_.BaseUrl());
  stale.SetParams("1", 3, 4, 5, 7, 8, 1, 1, "u", "t", 2, 0, "");
  // The transfer itself succeeds; the refusal shows only in IsResultOk, so a caller has to check
  // both.
  ASSERT_TRUE(stale.ExecutePost());
  EXPECT_FALSE(stale.IsResultOk());
}

TEST_F(ActivityRequests, ListsInsertThenUpdateAndTheFirstDuplicateWins) {
  // Chinese texts travel as \u escapes; the quote and the SQL stay plain text.
  store_.AddActivity(Activity(1, 10, "\xE6\x98\xA5\xE5\xAD\xA3\xE8\xB5\x9B \"quoted\""));
  store_.AddActivity(Activity(2, 20, "x'); DROP TABLE zav_activitylist; --"));
  store_.AddActivity(Activity(1, 10, "later duplicate"));
  FakeActivity past = Activity(5, 50, "past", true);
  store_.AddActivity(past);
  ASSERT_TRUE(runner_->SetUserJoined(5, 50));
  // One row per stage in the history: the first of two activities of stage 60 stays.
  store_.AddActivity(Activity(6, 60, "first of stage 60", true));
  store_.AddActivity(Activity(7, 60, "second of stage 60", true));

  // Both fetches clear first and the tables are read only after the second one, so this also
  // proves that clearing the history leaves the home list alone.
  ASSERT_TRUE(FetchHome(true));
  ASSERT_TRUE(FetchHistory(true));
  EXPECT_EQ(Rows("select activityId, stageId, name, startTime, isHome, isJoined from "
                 "zav_activitylist order by stageId"),
            (std::vector<std::string>{
                "1|10|\xE6\x98\xA5\xE5\xAD\xA3\xE8\xB5\x9B \"quoted\"|1767225600123|1|0",
                "2|20|x'); DROP TABLE zav_activitylist; --|1767225600123|1|0"}));
  EXPECT_EQ(Rows("select activityId, stageId, name, isJoined from zav_activityhistorylist "
                 "order by stageId"),
            (std::vector<std::string>{"5|50|past|1", "6|60|first of stage 60|0"}));

  // A second fetch without clearing updates in place: same _ID, isJoined kept.
  const std::string id_before = Raw().One("select _ID from zav_activitylist where stageId=20");
  // The first insert left isJoined at 0. Setting it to 1 here tells an update from a delete and
  // insert, which would bring the 0 back.
  Exec("update zav_activitylist set isJoined=1 where stageId=20");
  ASSERT_TRUE(FetchHome(false));
  EXPECT_EQ(Raw().One("select _ID, isJoined from zav_activitylist where stageId=20"),
            id_before + "|1");
  EXPECT_EQ(Raw().One("select count(*) from zav_activitylist"), "2");
}

TEST_F(ActivityRequests, OddValuesTakeTheirDefaults) {
  // A value of the wrong kind is stored like a missing one: isHome -1 and 1.5 become 0, the text
  // "12" is not taken as a time, and the number 7 is not taken as a name. The entry itself is
  // still stored.
  fake_.Script("zavInterface/action/getActivityHome.do",
               FakeReply::Json(R"([{"stageId":1,"id":1,"isHome":-1,"startTime":"12"},
                                   {"stageId":2,"id":2,"isHome":1.5,"name":7},
                                   {"stageId":3,"id":3}])"));
  ASSERT_TRUE(FetchHome(true));
  EXPECT_EQ(Rows("select stageId, isHome, startTime, name, cityId from zav_activitylist "
                 "order by stageId"),
            (std::vector<std::string>{"1|0|0||", "2|0|0||", "3|0|0||"}));

  fake_.Script("zavInterface/action/getActivityListStage.do",
               FakeReply::Json(R"([{"stageId":8,"name":"n","showScore":"1","trainingType":2,
                                    "resGroupList":{"a":1}},
                                   {"stageId":9,"showScore":1.5,
                                    "resGroupList":[{"id":1,"t":"\u4e2d"},[]]}])"));
  ASSERT_TRUE(FetchStages("8,9", true, false));
  EXPECT_EQ(
      Rows("select stageId, name, showScore, trainingType, resGroupList from "
           "zav_activitystageinfo order by stageId"),
      (std::vector<std::string>{"8|n|0|2|", "9||0|0|[{\"id\":1,\"t\":\"\xE4\xB8\xAD\"},[]]"}));
}

TEST_F(ActivityRequests, StagesComeFromTheStoreAndTheirGroupsParseBack) {
  FakeStage s;
  s.stageId = 31;
  s.name = "\xE5\x88\x9D\xE8\xB5\x9B";
  s.showScore = 1;
  s.trainingType = 3;
  s.resGroupList = R"([{"resGroupId":4,"resList":[{"resId":7}]}])";
  store_.AddStage(s);
  FakeStage other = s;
  other.stageId = 32;
  store_.AddStage(other);

  // The store holds stages 31 and 32, so the single row expected below also shows that only the
  // stage asked for is stored.
  ASSERT_TRUE(FetchStages("31", false, false));
  EXPECT_EQ(Rows("select stageId, name, showScore, trainingType, resGroupList from "
                 "zav_activitystageinfo"),
            (std::vector<std::string>{"31|\xE5\x88\x9D\xE8\xB5\x9B|1|3|" + s.resGroupList}));

  // This request uses the same route as the list's stages, but its Parse fills the history's own
  // stage table.
  GetActivityHistoryStageRequest past(fake_.BaseUrl());
  past.SetParam("32");
  ASSERT_TRUE(past.ExecuteGet());
  ASSERT_TRUE(past.Parse(false));
  EXPECT_EQ(Raw().One("select stageId, trainingType from zav_activityhistorystageinfo"), "32|3");
}

TEST_F(ActivityRequests, RefusedCutOrFailingPagesLeaveTheTablesAsTheyWere) {
  store_.AddActivity(Activity(1, 10, "kept"));
  FakeStage s;
  s.stageId = 10;
  s.name = "kept stage";
  store_.AddStage(s);
  // The order matters: fetching the home list with clearing would empty the stage table if it came
  // second.
  ASSERT_TRUE(FetchHome(true));
  ASSERT_TRUE(FetchStages("10", false, false));
  const std::vector<std::string> before = {"1|10|kept"};
  const char* kRows = "select activityId, stageId, name from zav_activitylist";

  struct Case {
    const char* what;
    FakeReply reply;
    // Only a dropped connection fails the transfer. A 500 page or broken JSON still makes
    // ExecuteGet return true and has to be caught by the checks after it.
    bool transfer_ok;
  } cases[] = {
      {"error object", FakeReply::Json(R"({"code":1,"msg":"no"})"), true},
      {"server error page", FakeReply::Status(500, "<html>oops</html>"), true},
      {"text cut mid-way", FakeReply::Json(R"([{"stageId":2,"id":2,"name":"ne)"), true},
      {"not JSON", FakeReply::Json("[1,2"), true},
      {"connection dropped",
       [] {
         FakeReply r = FakeReply::Json(R"([{"stageId":2,"id":2,"name":"new"}])");
         r.truncateAt = 10;
         return r;
       }(),
       false},
  };
  for (const auto& c : cases) {
    fake_.Script("zavInterface/action/getActivityHome.do", c.reply);
    GetActivityHomeRequest r(fake_.BaseUrl());
    r.SetParams(kUserId, -1);
    EXPECT_EQ(r.ExecuteGet(), c.transfer_ok) << c.what;
    EXPECT_FALSE(r.IsArrayReply()) << c.what;
    // Parse is called although IsArrayReply said no, and with clearing asked for: it has to refuse
    // such a reply by itself, before any stored row is lost.
    EXPECT_FALSE(r.Parse(true)) << c.what;
    EXPECT_EQ(Rows(kRows), before) << c.what;
    EXPECT_EQ(Raw().One("select name from zav_activitystageinfo"), "kept stage") << c.what;
  }

  // SQLite refuses the second entry: the whole page, its clearing included, is undone.
  store_.AddActivity(Activity(2, 99, "refused"));
  RefuseInsert("zav_activitylist", "NEW.stageId = 99");
  EXPECT_FALSE(FetchHome(true));
  EXPECT_EQ(Rows(kRows), before);
  EXPECT_EQ(Raw().One("select name from zav_activitystageinfo"), "kept stage");
  // The connection is usable at once: the next page stores.
  AllowInserts("zav_activitylist");
  EXPECT_TRUE(FetchHome(true));
  EXPECT_EQ(Raw().One("select count(*) from zav_activitylist"), "2");
  // The page that stores at last also carries out its clearing, so the stage that survived every
  // refused page is gone now.
  EXPECT_EQ(Raw().One("select count(*) from zav_activitystageinfo"), "0");

  // No signed-in user's database: nothing to write.
  runner_->CloseDatabases();
  runner_->SetCurUserId(0);
  GetActivityHomeRequest none(fake_.BaseUrl());
  none.SetParams(kUserId, -1);
  // The transfer needs no database, so it still succeeds; Parse is the step that reports the
  // missing one.
  ASSERT_TRUE(none.ExecuteGet());
  EXPECT_FALSE(none.Parse(true));
}

}  // namespace
}  // namespace zavtest
