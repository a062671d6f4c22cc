// Result, paper-score and dubbing lists against the fake service and a real user database:
// type codes turned back, results without a UUID kept apart, tasks marked submitted, scores
// never overwritten, dubbings replaced only by newer ones, and refused or failing pages.
#include "zavenko/net/result_list_requests.h"

#include "tests/zavenko/net/list_test_fixture.h"

namespace zavtest {
namespace {

using namespace zavenko;

// Both helpers hand Parse to SyncWith as the page handler, so a false from them can mean a failed
// transfer as well as a page that did not parse.
class ResultLists : public ListTest {
 protected:
  bool SyncResults() {
    return SyncWith<ResultListRequest>([](ResultListRequest& r, bool) { return r.Parse(); });
  }
  bool SyncTracks() {
    return SyncWith<SharedTrackListRequest>(
        [](SharedTrackListRequest& r, bool) { return r.Parse(); });
  }
  // The fraction 87.5 is exact in binary, so it reads back as the same text. An obj above 0 names
  // the task the result belongs to; the default 0 ties it to none.
  static FakeResult Result(std::string uuid, int type, int obj = 0) {
    FakeResult r;
    r.uuid = std::move(uuid);
    r.type = type;
    r.objId = obj;
    r.unitId = 31;
    r.fraction = 87.5;
    r.taskTime = "2026-01-01 12:00:00";
    r.actionType = 2;  // never read: the local pair follows from the type
    return r;
  }
};

TEST_F(ResultLists, ResultsTakeTheirLocalCodesAndNoUuidCollapsesOthers) {
  // The wire types cover the cases of the way back: 8 becomes type 0 with action 2, 11 becomes 10
  // with 0, 0 and 1 keep their type with action 1, and 5 passes through with action 0.
  store_.AddResult(Result("u-8", 8));
  store_.AddResult(Result("u-11", 11));
  store_.AddResult(Result("u-5", 5));
  store_.AddResult(Result("u-0", 0));
  store_.AddResult(Result("it's-\xE4\xB8\xAD", 1));
  store_.AddResult(Result("", 9));  // sent as null
  store_.AddResult(Result("", 10));
  // Seven results at three a page need three pages, so the order by _ID below also checks order
  // across page borders.
  store_.SetPageSize(3);
  ASSERT_TRUE(SyncResults());
  // Five rows come from seven results: the two without a UUID add none, and they neither overwrite
  // a neighbour nor stop the rest of their page.
  EXPECT_EQ(
      Rows("select resultUuid, type, actionType, fraction, isReady, isUploaded, "
           "isLocalOnly from zav_resultlist order by _ID"),
      (std::vector<std::string>{"u-8|0|2|87.5|1|1|0", "u-11|10|0|87.5|1|1|0", "u-5|5|0|87.5|1|1|0",
                                "u-0|0|1|87.5|1|1|0", "it's-\xE4\xB8\xAD|1|1|87.5|1|1|0"}));

  // A stored result keeps its readiness and data, the rest follows the service.
  Exec(
      "update zav_resultlist set isReady=0, sendData='local', fileNo=3, isUploadedWav=1, "
      "isLocalOnly=1 where resultUuid='u-8'");
  // The UUID is known now, so this sync updates. isReady and sendData keep the local 0 and
  // 'local', while fileNo falls from 3 to 0 and isUploadedWav and isLocalOnly from 1 to 0.
  ASSERT_TRUE(SyncResults());
  EXPECT_EQ(Raw().One("select isReady, sendData, fileNo, isUploadedWav, isLocalOnly from "
                      "zav_resultlist where resultUuid='u-8'"),
            "0|local|0|0|0");
  // Still five after the second sync: known UUIDs are matched, not inserted again.
  EXPECT_EQ(Raw().One("select count(*) from zav_resultlist"), "5");
}

TEST_F(ResultLists, NewHomeworkResultsMarkTheirTaskSubmitted) {
  // Task 70 starts unmarked and 71 marked, so the sync has to change one and leave the other at 1.
  Exec(
      "insert into zav_tasklist (taskId, ftime, etime, isSubmit) values (70, 'f', 'e', 0), "
      "(71, 'f', 'e', 1)");
  // Two new results for one task: the second finds the mark already set, which must not count as
  // an error.
  store_.AddResult(Result("a", 8, 70));
  store_.AddResult(Result("b", 8, 70));
  store_.AddResult(Result("c", 8, 71));
  store_.AddResult(Result("d", 8, 72));  // no such task: none is made
  ASSERT_TRUE(SyncResults());
  EXPECT_EQ(Rows("select taskId, isSubmit from zav_tasklist order by taskId"),
            (std::vector<std::string>{"70|1", "71|1"}));

  // A result already stored does not mark its task again.
  Exec("update zav_tasklist set isSubmit=0 where taskId=70");
  // The UUIDs "a" and "b" are stored by now, so neither counts as new, and the mark cleared by
  // hand stays 0.
  ASSERT_TRUE(SyncResults());
  EXPECT_EQ(Raw().One("select isSubmit from zav_tasklist where taskId=70"), "0");
}

TEST_F(ResultLists, PaperScoresAreOnlyAdded) {
  // Six scores at a page size of 5 take two requests, pageNum 0 and 1.
  for (int i = 1; i <= 6; ++i)
    store_.AddPaperScore({40, i, 90.5, "[{\"A\":30}]", "report", "result", "20260101120000"});
  // Paper 2 has a local score before the sync. Its other columns are left null, so a sync that
  // merely filled gaps would show up too.
  Exec(
      "insert into zav_evaluationScore (testId, paperId, paperScore, evalScore) values "
      "(40, 2, 100, 55)");
  std::string stamp;
  ASSERT_TRUE(SyncAll<GetPaperResultListRequest>("S", &stamp));
  auto log = fake_.RequestsFor("index.do?action=getPaperResultList");
  ASSERT_EQ(log.size(), 2u);
  // The second page repeats the stamp the sync started with; a stamp received with the first page
  // must not replace it halfway.
  EXPECT_EQ(log[1].query,
            "action=getPaperResultList&sessionKey=900007&timestamp=S&pageSize=5&pageNum=1");
  // Paper 1 is a new row, marked uploaded and not deleted. Paper 2 keeps 100 and 55 with its
  // nulls, although the service sent 90.5 for it.
  EXPECT_EQ(Rows("select paperId, paperScore, evalScore, evalScoreDetail, evalTime, isUploaded, "
                 "isDel, answer from zav_evaluationScore where paperId <= 2 order by paperId"),
            (std::vector<std::string>{"1|0.0|90.5|[{\"A\":30}]|20260101120000|1|0|<null>",
                                      "2|100.0|55.0|<null>|<null>|<null>|<null>|<null>"}));
  // Five added rows and the one that was there.
  EXPECT_EQ(Raw().One("select count(*) from zav_evaluationScore"), "6");
}

// Times of 14 digits sort as text in the order of time, so 20260102080000 beats 20260101120000. An
// equal time, one a second older, and a 12-digit time do not replace, and a row stored without a
// time is kept even against a valid one.
TEST_F(ResultLists, ADubbingIsReplacedOnlyByANewerOne) {
  struct Case {
    const char* stored;
    const char* received;
    bool replaced;
  } cases[] = {
      {"20260101120000", "20260102080000", true},
      {"20260101120000", "20260101120000", false},
      {"20260101120000", "20260101115959", false},
      {"20260101120000", "202601011200", false},
      {"", "20260102080000", false},
  };
  for (const auto& c : cases) {
    // Each round starts from a single row for user 7 and unit 8, the same pair the reply names, so
    // the outcome depends on the two times alone.
    Exec(std::string("delete from zav_filmsharedtrack; insert into zav_filmsharedtrack "
                     "(unitId, userId, publicName, publicType, fraction, taskTime, isPublished, "
                     "isReady) values (8, 7, 'old', 1, 50, '") +
         c.stored + "', 1, 1)");
    fake_.Script("index.do?action=sharedTrackList",
                 FakeReply::Json(std::string(R"({"result":true,"totalPage":1,"resultList":[)"
                                             R"({"userId":7,"unitId":8,"publicType":2,)"
                                             R"("fraction":90,"publicName":"new","mp3File":"m",)"
                                             R"("taskTime":")") +
                                 c.received + "\"}]}"));
    // Passing over an older dubbing is a normal outcome, so the sync succeeds whether or not the
    // row changed.
    ASSERT_TRUE(SyncTracks());
    EXPECT_EQ(Raw().One("select publicName from zav_filmsharedtrack"), c.replaced ? "new" : "old")
        << c.stored << " " << c.received;
    // A replacement takes the place of the old row; two dubbings of one user and unit never stand
    // side by side.
    EXPECT_EQ(Raw().One("select count(*) from zav_filmsharedtrack"), "1");
  }
  // New ones from the store, one per user and unit.
  Exec("delete from zav_filmsharedtrack");
  FakeSharedTrack t;
  t.userId = 7;
  t.unitId = 9;
  t.publicName = "\xE9\x85\x8D\xE9\x9F\xB3";
  t.taskTime = "20260103090000";
  store_.AddSharedTrack(t);
  // The same unit from another user must get its own row. Its isDel of 1 is stored as a flag and
  // does not keep the row out.
  t.userId = 8;
  t.isDel = 1;
  store_.AddSharedTrack(t);
  ASSERT_TRUE(SyncTracks());
  EXPECT_EQ(Rows("select userId, unitId, publicName, isDel, isPublished, isReady from "
                 "zav_filmsharedtrack order by userId"),
            (std::vector<std::string>{"7|9|\xE9\x85\x8D\xE9\x9F\xB3|0|1|1",
                                      "8|9|\xE9\x85\x8D\xE9\x9F\xB3|1|1|1"}));
}

TEST_F(ResultLists, RefusedCutOrFailingPagesWriteNothing) {
  store_.AddResult(Result("kept", 8));
  ASSERT_TRUE(SyncResults());
  for (const char* body : {R"({"result":false,"resultList":[{"UUID":"x"}]})",
                           R"({"result":true,"resultList":{"UUID":"x"}})",
                           R"({"result":true,"resultList":[{"UUID":"x","type":)"}) {
    fake_.Script("index.do?action=resultlist", FakeReply::Json(body));
    ResultListRequest r(fake_.BaseUrl());
    r.SetParams("900007", "", "0");
    // The transfer itself succeeds for these bodies; it is Parse that turns down a false result, a
    // list that is an object, and JSON that ends early.
    ASSERT_TRUE(r.ExecuteGet());
    EXPECT_FALSE(r.Parse()) << body;
    EXPECT_EQ(Raw().One("select group_concat(resultUuid) from zav_resultlist"), "kept") << body;
  }
  FakeReply cut = FakeReply::Json(R"({"result":true,"resultList":[]})");
  // The whole body would have been a valid empty page, so the failure comes from the cut alone.
  cut.truncateAt = 3;
  fake_.Script("index.do?action=resultlist", cut);
  EXPECT_FALSE(SyncResults());

  // The task mark of a new result fails: the result goes back with it.
  Exec("insert into zav_tasklist (taskId, ftime, etime, isSubmit) values (70, 'f', 'e', 0)");
  // The trigger lets the result's insert pass and stops the task update after it, which is the
  // point where a half-written page could remain.
  Exec(
      "CREATE TRIGGER refuse_mark BEFORE UPDATE ON zav_tasklist BEGIN "
      "SELECT RAISE(ABORT, 'injected failure'); END;");
  store_.AddResult(Result("new", 8, 70));
  EXPECT_FALSE(SyncResults());
  // The row for "new" must be gone too. Had it stayed, the next sync would take the result for a
  // known one and never mark task 70.
  EXPECT_EQ(Raw().One("select group_concat(resultUuid) from zav_resultlist"), "kept");
  Exec("DROP TRIGGER refuse_mark");
  // With the trigger dropped the result is new again, so this sync stores it and sets the mark.
  EXPECT_TRUE(SyncResults());
  EXPECT_EQ(Raw().One("select isSubmit from zav_tasklist where taskId=70"), "1");
}

}  // namespace
}  // namespace zavtest
