// "JsExt.SyncResultList" against the fake service: every kind of pending row sent with the
// fields the service expects, refused rows passed over (and given up after a few refusals in
// one run), points kept when the reply says nothing usable, the result lists coming back page
// by page with other requests answered between two pages, and the move to the file thread
// whatever the arguments.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/zavenko/bindings/service_fixture.h"
#include "zavenko/bindings/binding_syncresultlist.h"
#include "zavenko/bindings/result_upload.h"

namespace zavtest {
namespace {

using Fields = std::map<std::string, std::string>;

// Puts pending rows into the user's database, sends "JsExt.SyncResultList" and compares three
// things: what the fake service received, how the rows are marked afterwards and the boolean
// answer. The argument 0 only uploads, while 1 also fetches the result and dubbing lists. The
// tests share the fixture's database, fake service and task queues, and replace single routes with
// Script or Override when the service has to refuse or break off. Refusals are counted outside the
// database and carry over from one sync to the next, so the order of the Sync calls within a test
// matters.
class ResultUploadTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    zavenko::binding_syncresultlist::createBindingDelegates(&set_);
    // The counts outlive a fixture, and uuids such as "u-1" come back in several tests; without
    // the reset one test's refusals could use up another's attempts.
    zavenko::ResetRefusalCountsForTesting();
  }

  std::string Sync(const std::function<void(zavenko::engine::ListValue*)>& args) {
    return AskBool("JsExt.SyncResultList#7", args);
  }
  // Captures download by value, so the filler does not depend on this call's frame.
  std::string Sync(int download) {
    return Sync([download](zavenko::engine::ListValue* a) { a->SetInt(0, download); });
  }

  // Adds a row that is ready but not yet sent (isLocalOnly 1, isUploaded 0), with fixed score,
  // time, state and fileNo that the field checks rely on. The sign of obj_id decides the route: 0
  // is a single result, a negative value an activity result, a positive one a row of that task's
  // batch. The texts are pasted into the SQL, so they must not contain a single quote.
  void AddResult(const std::string& uuid, int obj_id, int unit_id, int type, int action_type,
                 const std::string& send_data) {
    ExecUser(
        "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, fraction, "
        "taskTime, isLocalOnly, isReady, sendData, state, fileNo, isUploaded) values ('" +
        uuid + "', " + std::to_string(obj_id) + ", " + std::to_string(unit_id) + ", " +
        std::to_string(type) + ", " + std::to_string(action_type) +
        ", 85.5, '20260102030405', 1, 1, '" + send_data + "', 1, 2, 0)");
  }
  // Keeps the order in which the store lists its submissions, which the batch checks depend on.
  // Returns copies, because looking a field up with [] needs a map that is not const.
  std::vector<Fields> SubmittedTo(const std::string& route) {
    std::vector<Fields> out;
    for (const auto& s : store_.Submissions())
      if (s.route == route) out.push_back(s.fields);
    return out;
  }
  // Gives "isLocalOnly/isUploaded": "1/0" is still untouched, "0/1" sent, "1/-1" refused by the
  // service. An unknown uuid gives an empty string.
  std::string Marks(const std::string& uuid) {
    auto rows = UserRows(
        "select isLocalOnly || '/' || isUploaded from zav_resultlist where "
        "resultUuid = '" +
        uuid + "'");
    return rows.empty() ? "" : rows[0];
  }
};

TEST_F(ResultUploadTest, EveryKindGoesWithItsFieldsAndRecordingNames) {
  AddResult("u-practice", 0, 11, 1, 2, "w1;;w2");
  // For an activity row the columns change meaning: objId -5 goes out as stageId 5, unitId 40 as
  // activityId, type 3 as resGroupId and actionType 4 as resId.
  AddResult("u-activity", -5, 40, 3, 4, "");
  // Inserted in the order 7, 3, 7, so the batches below can only come out right if rows are
  // grouped by task and not sent in insertion order.
  AddResult("u-task7a", 7, 21, 1, 2, "a");
  AddResult("u-task3", 3, 23, 1, 2, "b");
  AddResult("u-task7b", 7, 22, 1, 2, "c");
  // Type 10 keeps its sendData untouched as the files field, while the type 1 rows have theirs
  // turned into recording names.
  AddResult("u-raw", 0, 12, 10, 2, "kept$as$is");
  ExecUser(
      "insert into zav_filmsharedtrack (unitId, userId, publicName, publicType, mp3File, "
      "fraction, taskTime, isPublished, isReady) values (131, 7, '我的配音', 2, 'd.mp3', 90, "
      "'20260102030405', 0, 1)");
  // paperScore 100 and evalScore 77.5 differ on purpose, to show which of the two is sent.
  ExecUser(
      "insert into zav_evaluationScore (paperId, paperScore, evalScore, evalScoreDetail, "
      "resultContent, reportContent, isUploaded, isDel, testId) values (61, 100, 77.5, "
      "'[1,2]', 'rc', 'rp', 0, 0, 5)");
  ExecUser(
      "insert into zav_integalRecord (type, objId, fraction, integral, createTime, remark, "
      "isUploaded, isDel) values (1, 0, 0, 1, '20260102030405', '登陆', 0, 0)");

  EXPECT_EQ(Sync(0), "true");

  auto single = SubmittedTo("index.do?action=sendResult");
  ASSERT_EQ(single.size(), 2u);
  EXPECT_EQ(single[0]["UUID"], "u-practice");
  EXPECT_EQ(single[0]["objId"], "0");
  EXPECT_EQ(single[0]["unitId"], "11");
  EXPECT_EQ(single[0]["fraction"], "85.5");
  EXPECT_EQ(single[0]["taskTime"], "20260102030405");
  EXPECT_EQ(single[0]["state"], "1");
  EXPECT_EQ(single[0]["fileNo"], "2");
  EXPECT_EQ(single[0]["files"], "u-practice@7@w1.mp3$u-practice@7@w2.mp3");
  EXPECT_EQ(single[0]["sessionKey"], "900007");
  EXPECT_EQ(single[1]["UUID"], "u-raw");
  EXPECT_EQ(single[1]["files"], "kept$as$is");

  auto activity = SubmittedTo("index.do?action=sendActivityResult");
  ASSERT_EQ(activity.size(), 1u);
  EXPECT_EQ(activity[0]["activityId"], "40");
  EXPECT_EQ(activity[0]["stageId"], "5");
  EXPECT_EQ(activity[0]["resGroupId"], "3");
  EXPECT_EQ(activity[0]["resId"], "4");
  EXPECT_EQ(activity[0]["files"], "");

  // Task 3 first, then task 7 with both of its rows.
  auto batch = SubmittedTo("index.do?action=sendBatchResult");
  // Three submissions for two tasks: the store lists one for each row of a batch.
  ASSERT_EQ(batch.size(), 3u);
  EXPECT_EQ(batch[0]["objId"], "3");
  EXPECT_EQ(batch[0]["files"], "u-task3@7@b.mp3");
  EXPECT_EQ(batch[1]["objId"], "7");
  EXPECT_EQ(batch[1]["UUID"], "u-task7a");
  EXPECT_EQ(batch[2]["UUID"], "u-task7b");

  auto dubbing = SubmittedTo("index.do?action=sendSharedTrack");
  ASSERT_EQ(dubbing.size(), 1u);
  EXPECT_EQ(dubbing[0]["unitId"], "131");
  EXPECT_EQ(dubbing[0]["publicName"], "我的配音");
  EXPECT_EQ(dubbing[0]["file"], "d.mp3");

  auto paper = SubmittedTo("index.do?action=sendPaperResult");
  ASSERT_EQ(paper.size(), 1u);
  EXPECT_EQ(paper[0]["paperId"], "61");
  EXPECT_EQ(paper[0]["paperScore"], "77.5");  // the evaluated score
  EXPECT_EQ(paper[0]["partScore"], "[1,2]");
  EXPECT_EQ(paper[0]["testId"], "5");

  auto points = SubmittedTo("store.do?action=sendIntegration");
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0]["remark"], "登陆");
  EXPECT_EQ(points[0]["createTime"], "20260102030405");

  for (const char* uuid : {"u-practice", "u-activity", "u-task7a", "u-task3", "u-raw"})
    EXPECT_EQ(Marks(uuid), "0/1") << uuid;
  EXPECT_EQ(UserRows("select isPublished from zav_filmsharedtrack"), std::vector<std::string>{"1"});
  EXPECT_EQ(UserRows("select isUploaded from zav_evaluationScore"), std::vector<std::string>{"1"});
  EXPECT_EQ(UserRows("select isUploaded from zav_integalRecord"), std::vector<std::string>{"1"});

  // Nothing is left to send.
  const size_t before = store_.Submissions().size();
  // A sync that finds nothing pending still answers true.
  EXPECT_EQ(Sync(0), "true");
  EXPECT_EQ(store_.Submissions().size(), before);
}

TEST_F(ResultUploadTest, ARefusedRowIsPassedOverAndGivenUpAfterAFewRuns) {
  AddResult("u-1", 0, 1, 1, 2, "x");
  AddResult("u-bad", 0, 2, 1, 2, "x");
  AddResult("u-3", 0, 3, 1, 2, "x");
  // Decides by UUID, so "u-bad" is refused however often it is offered and its neighbours are
  // accepted.
  fake_.Override("index.do?action=sendResult", [](const FakeRequest& r, FakeService&) {
    return FakeReply::Json(r.Param("UUID") == "u-bad" ? R"({"result":false})"
                                                      : R"({"result":true})");
  });
  // One refused row makes the whole answer false, although the rows before and after it are sent
  // and marked.
  EXPECT_EQ(Sync(0), "false");
  EXPECT_EQ(Marks("u-1"), "0/1");
  EXPECT_EQ(Marks("u-bad"), "1/-1");
  EXPECT_EQ(Marks("u-3"), "0/1");
  // Starts at 1 because the sync above was already the first refusal. A row marked -1 is offered
  // again until it has been refused kMaxRefusalsPerRun times; with the single requests for "u-1"
  // and "u-3" that makes 2 + kMaxRefusalsPerRun.
  for (int run = 1; run < zavenko::kMaxRefusalsPerRun; ++run) EXPECT_EQ(Sync(0), "false");
  EXPECT_EQ(fake_.RequestsFor("index.do?action=sendResult").size(),
            2u + zavenko::kMaxRefusalsPerRun);
  // Given up for this run: not offered again, and still not marked as sent.
  EXPECT_EQ(Sync(0), "false");
  EXPECT_EQ(fake_.RequestsFor("index.do?action=sendResult").size(),
            2u + zavenko::kMaxRefusalsPerRun);
  EXPECT_EQ(Marks("u-bad"), "1/-1");
}

TEST_F(ResultUploadTest, ARefusedBatchDoesNotHoldBackTheNextTask) {
  AddResult("u-a", 3, 1, 1, 2, "x");
  AddResult("u-b", 9, 2, 1, 2, "x");
  // The refusal falls on the lower task number, which is sent first, so task 9 only goes out if
  // the walk carries on after it.
  fake_.Override("index.do?action=sendBatchResult", [](const FakeRequest& r, FakeService&) {
    return FakeReply::Json(r.Param("objId") == "3" ? R"({"result":false})" : R"({"result":true})");
  });
  EXPECT_EQ(Sync(0), "false");
  EXPECT_EQ(Marks("u-a"), "1/-1");
  EXPECT_EQ(Marks("u-b"), "0/1");
}

TEST_F(ResultUploadTest, AFailedTransferStopsTheWalkAndChangesNothing) {
  AddResult("u-1", 0, 1, 1, 2, "x");
  AddResult("u-2", 0, 2, 1, 2, "x");
  // The body promises 200 bytes and breaks off after 5. That is a failed transfer and not an
  // answer, so the row must not be marked as refused.
  FakeReply cut = FakeReply::Json(std::string(200, ' '));
  cut.truncateAt = 5;
  fake_.Script("index.do?action=sendResult", cut);
  EXPECT_EQ(Sync(0), "false");
  // One request for two rows: the walk ended at the first failure, and both rows keep "1/0" for
  // the next sync.
  EXPECT_EQ(fake_.RequestsFor("index.do?action=sendResult").size(), 1u);
  EXPECT_EQ(Marks("u-1"), "1/0");
  EXPECT_EQ(Marks("u-2"), "1/0");
}

TEST_F(ResultUploadTest, PointsAreMarkedOnlyWhenTheServiceSaysTrue) {
  const char route[] = "store.do?action=sendIntegration";
  // Only the JSON boolean true marks the points as sent. An error status, an array, the text "yes"
  // and false all leave the row pending.
  struct Case {
    FakeReply reply;
    const char* uploaded;
  } cases[] = {
      {FakeReply::Status(502, "<html>bad gateway</html>"), "0"},
      {FakeReply::Json("[]"), "0"},
      {FakeReply::Json(R"({"result":"yes"})"), "0"},
      {FakeReply::Json(R"({"result":false})"), "0"},
      {FakeReply::Json(R"({"result":true})"), "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.body);
    // Each case starts from a single fresh row; otherwise rows left pending by an earlier case
    // would be sent as well.
    ExecUser("delete from zav_integalRecord");
    ExecUser(
        "insert into zav_integalRecord (type, objId, fraction, integral, createTime, remark, "
        "isUploaded, isDel) values (1, 0, 0, 1, '20260102030405', 'r', 0, 0)");
    fake_.Script(route, c.reply);
    EXPECT_EQ(Sync(0), std::string(c.uploaded) == "1" ? "true" : "false");
    EXPECT_EQ(UserRows("select isUploaded from zav_integalRecord"),
              std::vector<std::string>{c.uploaded});
  }
}

TEST_F(ResultUploadTest, TheListsComeBackWithTheSwitch) {
  FakeResult r;
  r.uuid = "server-1";
  r.unitId = 5;
  r.type = 1;
  r.taskTime = "20260101000000";
  store_.AddResult(r);
  // The stamp the service announces; the sync keeps it in zav_user once the list is stored.
  store_.SetStamp("20260304050607");
  EXPECT_EQ(Sync(0), "true");
  // With 0 the lists are not even asked for, although the upload itself succeeded.
  EXPECT_TRUE(fake_.RequestsFor("index.do?action=resultlist").empty());
  EXPECT_EQ(Sync(1), "true");
  EXPECT_EQ(UserRows("select count(*) from zav_resultlist where resultUuid = 'server-1'")[0], "1");
  EXPECT_EQ(SysRows("select resultListTimeStamp from zav_user where userId = 7"),
            std::vector<std::string>{"20260304050607"});
  // One list whole is enough; neither is not.
  fake_.Script("index.do?action=resultlist", FakeReply::Json(R"({"result":false})"));
  EXPECT_EQ(Sync(1), "true");
  fake_.Script("index.do?action=resultlist", FakeReply::Json(R"({"result":false})"));
  fake_.Script("index.do?action=sharedTrackList", FakeReply::Json(R"({"result":false})"));
  EXPECT_EQ(Sync(1), "false");
}

// Both lists once came back in one file-thread task, so a service announcing 999 pages held
// every other request. A request queued while page 3 of either list is fetched now runs
// before page 4. Unless it ended the sign-in, the walks go on and store both lists whole; a
// sign-out stops the walk where it is and the dubbing list is then not asked for at all.
TEST_F(ResultUploadTest, TheListsWalkTheirPagesBetweenOtherRequests) {
  const char results_route[] = "index.do?action=resultlist";
  const char dubbings_route[] = "index.do?action=sharedTrackList";
  enum class Then { kStaySignedIn, kSignOut };
  // A case is one request queued while a list is being fetched, with the counts, rows and stamps
  // it must leave behind. A list cut short by the sign-out stores no rows and keeps the stamp
  // "old".
  struct Case {
    const char* label;
    const char* queued_during;  // the list whose page 3 the request is queued in
    Then then;
    const char* reply;
    size_t results_asked, dubbings_asked;
    const char *results_rows, *dubbings_rows;    // the rows stored afterwards
    const char *results_stamp, *dubbings_stamp;  // the stamps kept afterwards
  } cases[] = {
      {"a request during the results", results_route, Then::kStaySignedIn, "true", 6, 6, "6", "6",
       "20990101000000", "20990101000000"},
      {"a request during the dubbings", dubbings_route, Then::kStaySignedIn, "true", 6, 6, "6", "6",
       "20990101000000", "20990101000000"},
      {"a sign-out during the results", results_route, Then::kSignOut, "false", 3, 0, "0", "0",
       "old", "old"},
      // The result list, whole, still counts.
      {"a sign-out during the dubbings", dubbings_route, Then::kSignOut, "true", 6, 3, "6", "0",
       "20990101000000", "old"},
  };
  // The dubbing stamp lives in zav_user_ext; without this row the updates below would change
  // nothing and the stamp could not be read back.
  ExecSys("insert into zav_user_ext (userId) values (7)");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // An earlier case may have signed the user out, so user and session key are set again before
    // each case.
    runner_->SetCurUserId(kUserId);
    runner_->SetSessionKey(kSessionKey);
    fake_.ClearRequests();
    ExecUser("delete from zav_resultlist");
    ExecUser("delete from zav_filmsharedtrack");
    ExecSys("update zav_user set resultListTimeStamp = 'old'");
    ExecSys("update zav_user_ext set filmSharedTrackTimeStamp = 'old' where userId = 7");
    size_t asked_when_answered = 0;  // pages of that list asked for when the request ran
    // Six pages of one entry each; the list the sign-out comes in announces 999.
    auto serve = [&](const char* route, const std::string& entry) {
      // route and entry are copied because the handler is called long after serve has returned.
      // The rest is held by reference and lives until the end of this loop round.
      fake_.Override(route, [&, route, entry](const FakeRequest& r, FakeService&) {
        const int page = std::stoi(r.Param("pageNum"));
        // pageNum counts from 0, so 2 is the third page.
        if (page == 2 && std::string(route) == c.queued_during) {
          // Posted from inside the reply to page 3, so it joins the file thread's queue while that
          // page is still being handled. It runs before page 4 only if the walk queues its next
          // page as a new task.
          zavenko::engine::PostTask(zavenko::engine::ThreadId::FILE, [&, route] {
            asked_when_answered = fake_.RequestsFor(route).size();
            if (c.then == Then::kSignOut) {
              runner_->SetCurUserId(-1);
              runner_->SetSessionKey(0);
            }
          });
        }
        std::string item = entry;
        // Replaces every '#' with the page number counted from 1, so page 0 gives "s-1" and unitId
        // 1. The entries differ from page to page, which lets six pages leave six rows.
        for (size_t at; (at = item.find('#')) != std::string::npos;)
          item.replace(at, 1, std::to_string(page + 1));
        const bool signs_out_here =
            c.then == Then::kSignOut && std::string(route) == c.queued_during;
        // With 999 pages announced, a walk that stops after three can only have been stopped by
        // the sign-out.
        const char* total = signs_out_here ? "999" : "6";
        return FakeReply::Json(std::string(R"({"result":true,"totalPage":)") + total +
                               R"(,"timestamp":"20990101000000","resultList":[)" + item + "]}");
      });
    };
    serve(results_route, R"({"UUID":"s-#","unitId":#,"type":1,"taskTime":"20260101000000"})");
    serve(dubbings_route,
          R"({"userId":#,"unitId":#,"publicName":"d","taskTime":"20260101000000"})");
    EXPECT_EQ(Sync(1), c.reply);
    // Three pages had been asked for when the queued request ran; a walk done in one task would
    // show 6 here.
    EXPECT_EQ(asked_when_answered, 3u);
    EXPECT_EQ(fake_.RequestsFor(results_route).size(), c.results_asked);
    EXPECT_EQ(fake_.RequestsFor(dubbings_route).size(), c.dubbings_asked);
    EXPECT_EQ(UserRows("select count(*) from zav_resultlist"),
              std::vector<std::string>{c.results_rows});
    EXPECT_EQ(UserRows("select count(*) from zav_filmsharedtrack"),
              std::vector<std::string>{c.dubbings_rows});
    EXPECT_EQ(SysRows("select resultListTimeStamp from zav_user where userId = 7"),
              std::vector<std::string>{c.results_stamp});
    EXPECT_EQ(SysRows("select filmSharedTrackTimeStamp from zav_user_ext where userId = 7"),
              std::vector<std::string>{c.dubbings_stamp});
    // Each page asked with the stamp kept before the request.
    for (const char* route : {results_route, dubbings_route})
      for (const auto& r : fake_.RequestsFor(route)) EXPECT_EQ(r.Param("timestamp"), "old");
  }
}

TEST_F(ResultUploadTest, AnyArgumentListRunsOnTheFileThread) {
  // The pending row makes the upload visible: it must be sent even though the argument has the
  // wrong type.
  AddResult("u-1", 0, 1, 1, 2, "x");
  ASSERT_TRUE(
      Send("JsExt.SyncResultList#7", [](zavenko::engine::ListValue* a) { a->SetString(0, "1"); }));
  // Nothing was sent on the thread the request came in on.
  EXPECT_TRUE(fake_.RequestsFor("index.do?action=sendResult").empty());
  EXPECT_EQ(tasks_.PendingCount(zavenko::engine::ThreadId::FILE), 1u);
  // Only now does the queued task run and make its request.
  tasks_.RunUntilIdle();
  EXPECT_EQ(fake_.RequestsFor("index.do?action=sendResult").size(), 1u);
  // As the switch 0: no lists.
  EXPECT_TRUE(fake_.RequestsFor("index.do?action=resultlist").empty());
  EXPECT_EQ(browser_->sent().size(), 1u);
}

}  // namespace
}  // namespace zavtest
