// Result submissions against the fake service: the wire type codes both ways, and the form
// bodies, batch JSON and query the service receives and accepts (texts with "&", "=", quotes
// and Chinese characters arrive as one value each).
#include "zavenko/net/submission_requests.h"

#include "tests/zavenko/net/list_test_fixture.h"

namespace zavtest {
namespace {

using namespace zavenko;

using Submissions = ListTest;

// Local type 0 goes out as 8 for action 2, and for action 3 as 10 without an object or 11 with
// one. Type 1 with action 2 becomes 9, type 10 splits into 10 and 11 by the object, and an unknown
// type such as 42 passes through. The wire action depends on the object alone: 0 if it is above 0,
// else 1, so -1 counts as none.
TEST(ResultTypeCodes, MapToTheWireAndBack) {
  struct Case {
    int type, action, obj;
    int wire, wire_action;
  } cases[] = {
      {0, 2, 0, 8, 1},   {0, 2, 5, 8, 0},    {0, 3, 0, 10, 1},  {0, 3, 7, 11, 0}, {0, 1, 0, 0, 1},
      {0, 9, 4, 0, 0},   {1, 2, 0, 9, 1},    {1, 2, 2, 9, 0},   {1, 3, 0, 1, 1},  {10, 5, 0, 10, 1},
      {10, 0, 3, 11, 0}, {42, 7, -1, 42, 1}, {42, 7, 1, 42, 0},
  };
  for (const auto& c : cases) {
    // Both outputs start at -1, a value no case expects, so one left unwritten is noticed.
    int wire = -1, action = -1;
    ToWireResultType(c.type, c.action, c.obj, &wire, &action);
    EXPECT_EQ(wire, c.wire) << c.type << "," << c.action << "," << c.obj;
    EXPECT_EQ(action, c.wire_action) << c.type << "," << c.action << "," << c.obj;
  }
  // The way back does not undo the way out in all cases: local 0 with action 3 and object 7 is
  // sent as 11, which returns as type 10 with action 0.
  struct Back {
    int wire, type, action;
  } back[] = {{8, 0, 2}, {9, 1, 2}, {0, 0, 1}, {1, 1, 1}, {10, 0, 3}, {11, 10, 0}, {5, 5, 0}};
  for (const auto& b : back) {
    int type = -1, action = -1;
    FromWireResultType(b.wire, &type, &action);
    EXPECT_EQ(type, b.type) << b.wire;
    EXPECT_EQ(action, b.action) << b.wire;
  }
}

TEST_F(Submissions, OneResultIsPostedAsAFormAndListedBack) {
  SendResultRequest r(fake_.BaseUrl());
  // Local type 0 and action 3 with object 7 give type=11 and actionType=0 in the body below.
  r.SetParams(std::to_string(kSessionKey), 7, 31, 0, 3, 100.0f, "u-1", "2026-01-01 12:00:00", 2, 2,
              "a&b=c.mp3,\xE4\xB8\xAD.mp3");
  // Values are turned into GBK and then percent-encoded, so E4 B8 AD becomes %D6%D0. The comma
  // between the file names is encoded as well, and a fraction of 100.0 is written without
  // decimals.
  EXPECT_EQ(
      r.BuildPostData(),
      "sessionKey=900007&objId=7&unitId=31&type=11&actionType=0&fraction=100&UUID=u-1"
      "&taskTime=2026-01-01%2012%3A00%3A00&state=2&fileNo=2&files=a%26b%3Dc.mp3%2C%D6%D0.mp3");
  ASSERT_TRUE(r.ExecutePost());
  EXPECT_TRUE(r.IsResultOk());
  auto log = fake_.RequestsFor("index.do?action=sendResult");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_TRUE(log[0].proofOk);
  // The service decodes the field back to the original UTF-8 text; the "&" and "=" in the file
  // name did not cut it short.
  EXPECT_EQ(store_.Submissions().back().fields.at("files"), "a&b=c.mp3,\xE4\xB8\xAD.mp3");
  ASSERT_EQ(store_.Results().size(), 1u);
  EXPECT_EQ(store_.Results()[0].type, 11);

  // Another user's session is refused.
  SendResultRequest stale(fake_.BaseUrl());
  stale.SetParams("123", 7, 31, 0, 3, 1, "u", "t", 2, 0, "");
  // The post goes through and the refusal is in the reply, so ExecutePost alone does not tell
  // whether a result was accepted.
  ASSERT_TRUE(stale.ExecutePost());
  EXPECT_FALSE(stale.IsResultOk());
}

TEST_F(Submissions, BatchItemsTravelAsOneJsonArray) {
  SendBatchResultRequest empty(fake_.BaseUrl());
  // Without items the array is still sent, as "[]", and not left out.
  empty.SetParams(std::to_string(kSessionKey), 9);
  EXPECT_EQ(empty.ItemsJson(), "[]");
  EXPECT_EQ(empty.BuildPostData(), "data=%5B%5D");

  SendBatchResultRequest r(fake_.BaseUrl());
  r.SetParams(std::to_string(kSessionKey), 9);
  // The object id 9 from SetParams counts for the type codes of the items: type 0 with action 2
  // becomes 8, type 10 becomes 11, and both get actionType 0.
  r.AddResult(31, 0, 2, 85.5f, "u-1", "t1", 2, 1, "one.mp3");
  r.AddResult(32, 10, 0, 92.333336f, "u-\"2\"\\", "t2", 1, 0, "\xE4\xB8\xAD&x=1");
  // Numbers are sent as JSON strings, fractions with six significant digits, so 92.333336 becomes
  // "92.3333". Quotes and backslashes in a text are escaped.
  EXPECT_EQ(r.ItemsJson(),
            R"([{"unitId": "31", "type": "8", "actionType": "0", "fraction": "85.5", )"
            R"("UUID": "u-1", "taskTime": "t1", "state": "2", "fileNo": "1", "files": "one.mp3"}, )"
            R"({"unitId": "32", "type": "11", "actionType": "0", "fraction": "92.3333", )"
            R"("UUID": "u-\"2\"\\", "taskTime": "t2", "state": "1", "fileNo": "0", )"
            "\"files\": \"\xE4\xB8\xAD&x=1\"}]");
  ASSERT_TRUE(r.ExecutePost());
  EXPECT_TRUE(r.IsResultOk()) << r.GetResponse();
  auto log = fake_.RequestsFor("index.do?action=sendBatchResult");
  ASSERT_EQ(log.size(), 1u);
  // Session and object id stand in the query, once for the whole batch; the body carries only the
  // items.
  EXPECT_EQ(log[0].query, "action=sendBatchResult&sessionKey=900007&objId=9");
  auto subs = store_.Submissions();
  ASSERT_EQ(subs.size(), 2u);
  EXPECT_EQ(subs[1].fields.at("UUID"), "u-\"2\"\\");
  EXPECT_EQ(subs[1].fields.at("files"), "\xE4\xB8\xAD&x=1");
  // The service applies the object id of the query to the items, which do not carry one.
  EXPECT_EQ(subs[1].fields.at("objId"), "9");
}

TEST_F(Submissions, PaperScoresAndDubbingsReachTheServiceWhole) {
  SendPaperResultRequest paper(fake_.BaseUrl());
  paper.SetParams(std::to_string(kSessionKey), 12, 92.5, "[{\"part\":\"A\",\"score\":30}]",
                  "result & more", "report=1", 4);
  // The part scores are JSON inside a form field, so brackets, braces, quotes, colons and commas
  // are all encoded. The test id comes last.
  EXPECT_EQ(paper.BuildPostData(),
            "sessionKey=900007&paperId=12&paperScore=92.5"
            "&partScore=%5B%7B%22part%22%3A%22A%22%2C%22score%22%3A30%7D%5D"
            "&reportContent=report%3D1&resultContent=result%20%26%20more&testId=4");
  ASSERT_TRUE(paper.ExecutePost());
  EXPECT_TRUE(paper.IsResultOk());
  EXPECT_EQ(store_.Submissions().back().fields.at("resultContent"), "result & more");

  SendSharedTrackRequest track(fake_.BaseUrl());
  track.SetParams(std::to_string(kSessionKey), 8, 2, "My & \xE9\x85\x8D\xE9\x9F\xB3=1", 100.0f,
                  "20260101120000", "8_900007.mp3");
  // Unlike the other submissions here, a dubbing is sent with GET, so its public name has to
  // survive in the query: in GBK and with "&" and "=" encoded.
  ASSERT_TRUE(track.ExecuteGet());
  EXPECT_TRUE(track.IsResultOk()) << track.GetResponse();
  auto log = fake_.RequestsFor("index.do?action=sendSharedTrack");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(
      log[0].query,
      "action=sendSharedTrack&sessionKey=900007&unitId=8&publicName=My%20%26%20%C5%E4%D2%F4%3D1"
      "&publicType=2&fraction=100&taskTime=20260101120000&file=8_900007.mp3");
  ASSERT_EQ(store_.SharedTracks().size(), 1u);
  EXPECT_EQ(store_.SharedTracks()[0].publicName, "My & \xE9\x85\x8D\xE9\x9F\xB3=1");

  // Refused, cut or odd replies are not accepted.
  for (const char* body : {R"({"result":false})", R"({"result":"true"})", R"({"resu)", "[]"}) {
    fake_.Script("index.do?action=sendPaperResult", FakeReply::Json(body));
    SendPaperResultRequest r(fake_.BaseUrl());
    r.SetParams("1", 1, 1, "", "", "", 0);
    // These replies arrive complete, so the post succeeds; they fail because only a boolean true
    // counts, not the text "true", a cut object or an array.
    ASSERT_TRUE(r.ExecutePost());
    EXPECT_FALSE(r.IsResultOk()) << body;
  }
  FakeReply cut = FakeReply::Json(R"({"result":true})");
  // The full body would have been an acceptance, so only the break in the transfer can make this
  // one fail.
  cut.truncateAt = 4;
  fake_.Script("index.do?action=sendResult", cut);
  SendResultRequest dropped(fake_.BaseUrl());
  dropped.SetParams("1", 0, 1, 0, 1, 1, "u", "t", 0, 0, "");
  EXPECT_FALSE(dropped.ExecutePost());
  // After a failed transfer the result must read as refused, or a submission would pass for
  // delivered when it may not have been.
  EXPECT_FALSE(dropped.IsResultOk());
}

}  // namespace
}  // namespace zavtest
