// The query dispatcher over the layer's test double and a runner on real SQLite files: which
// frames and names it takes, that every request of its table answers from the row's thread,
// how arguments are read by kind, the one-decimal cut of scores, the exact answer texts, and
// that every query it takes is answered once.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/renderer_start.h"
#include "engine/testing/test_layer.h"
#include "tests/support/reading_unit_maker.h"
#include "tests/zavenko/runner/runner_data_fixture.h"
#include "zavenko/bridge/zav_app_natives.h"
#include "zavenko/bridge/zav_query_args.h"
#include "zavenko/bridge/zav_query_message.h"
#include "zavenko/bridge/zav_query_table.h"

namespace zavenko {
namespace {

using engine::RefPtr;
using engine::testing::TestBrowser;

// Every answer of one query, in order, as "ok:<text>" or "fail:<code>:<message>".
class RecordingCallback : public MessageRouterBrowserSide::Callback {
 public:
  // With a log, several callbacks write into one list and the order between queries can be seen;
  // the tag tells whose answer each entry is. Without one, only the callback's own answers are
  // kept.
  explicit RecordingCallback(std::vector<std::string>* log = nullptr, std::string tag = "")
      : log_(log), tag_(std::move(tag)) {}
  void Success(const std::string& response) override { Add("ok:" + response); }
  void Failure(int code, const std::string& message) override {
    Add("fail:" + std::to_string(code) + ":" + message);
  }
  std::vector<std::string> answers;

 private:
  void Add(const std::string& a) {
    answers.push_back(a);
    if (log_) log_->push_back(tag_ + a);
  }
  // Not owned and may be null. When set, the vector has to outlive the callback, which may be
  // answered long after OnQuery has returned.
  std::vector<std::string>* log_;
  std::string tag_;
};

// Seeds the databases in its constructor, so the base fixture must have them open by the end of
// its own. No service is started here, and FILE work runs only when a test drains that queue.
class QueryDispatcherTest : public zavtest::RunnerDataTest {
 protected:
  QueryDispatcherTest() {
    // The four book ids are 7, 8, 9 and 10, all different, so an answer that mixes up two columns
    // is noticed.
    ExecSys(
        "insert into zav_user (userId, username, curBookId) values (7, 'me', 7);"
        "insert into zav_user_ext (userId, curBookExtId, curBookPhonicsId, curBookExerciseId) "
        "values (7, 8, 9, 10);"
        "insert into zav_wordExBookCatalog (bookId, bookName) values (8, 'w')");
    ExecUser("insert into zav_bookcatalog (bookId, bookName, isDel) values (8, 'b', 0)");
    // Comes back as "userOrderType":3 in the exact answers below.
    runner_.SetCurUserOrderType(3);
  }

  // Claimed or not, and the answers given by the time OnQuery returned.
  struct Outcome {
    bool claimed;
    std::vector<std::string> answers;
  };
  // The queues aren't run here, so a request that does its work on FILE comes back claimed with no
  // answers yet.
  Outcome Ask(const std::string& request, const std::string& parameters,
              RefPtr<engine::Frame> frame) {
    RefPtr<RecordingCallback> cb(new RecordingCallback);
    bool claimed = handler_.OnQuery(browser_, frame, ++query_id_, request, false, parameters,
                                    RefPtr<MessageRouterBrowserSide::Callback>(cb.get()));
    return {claimed, cb->answers};
  }
  Outcome Ask(const std::string& request, const std::string& parameters = "") {
    return Ask(request, parameters, browser_->GetMainFrame());
  }
  // The one answer of a claimed query.
  std::string One(const std::string& request, const std::string& parameters = "") {
    Outcome o = Ask(request, parameters);
    EXPECT_TRUE(o.claimed) << request;
    EXPECT_EQ(o.answers.size(), 1u) << request << " " << parameters;
    return o.answers.empty() ? "<none>" : o.answers[0];
  }

  engine::testing::TestTaskBackend tasks_;
  RefPtr<TestBrowser> browser_{new TestBrowser(1, "vidavo://webapps/rorivivozu/index.html")};
  QueryMessageHandler handler_;
  int64_t query_id_ = 0;
};

TEST_F(QueryDispatcherTest, OnlyFramesOfTheProgramsOwnOriginAreTaken) {
  const struct {
    const char* url;
    bool claimed;
  } cases[] = {
      {"http://webapps/rorivivozu/index.html", true},
      {"vidavo://webapps/rorivivozu/main.tpl?x=1", true},
      {"http://webapps", false},  // no trailing "/"
      {"vidavo://webapps", false},
      {"http://webappsx/a.html", false},
      {"http://webapps.evil.example/", false},
      {"HTTP://webapps/a.html", false},  // the prefixes are exact
      {"https://webapps/a.html", false},
      {"about:blank", false},
      {"", false},
      {" http://webapps/a.html", false},
  };
  int64_t frame_id = 100;
  for (const auto& c : cases) {
    // Each address gets a new frame with its own id, so no case depends on a frame changing its
    // address.
    RefPtr<engine::Frame> frame(browser_->AddFrame(++frame_id, "f", c.url).get());
    Outcome o = Ask("getUserCurBook", "", frame);
    EXPECT_EQ(o.claimed, c.claimed) << c.url;
    // A query that isn't taken must not be answered either, not even with a failure.
    EXPECT_EQ(o.answers.size(), c.claimed ? 1u : 0u) << c.url;
  }
  // A query whose frame was gone when it arrived.
  Outcome gone = Ask("getUserCurBook", "", RefPtr<engine::Frame>());
  // The handler has to test the frame for null before it asks for its address.
  EXPECT_FALSE(gone.claimed);
  EXPECT_TRUE(gone.answers.empty());
}

TEST_F(QueryDispatcherTest, NamesMatchExactly) {
  for (const char* name : {"book.setusercurbook", "Book.SetUserCurBook ", " getUserCurBook",
                           "Book.SetUserCurBoo", "Book.", "", "Unknown.Request"}) {
    // The argument is a good one on purpose: if a name such as "book.setusercurbook" were matched
    // loosely, the stored book would turn from 7 into 12, which the check after the loop would
    // see.
    Outcome o = Ask(name, "{\"bookId\": 12}");
    EXPECT_FALSE(o.claimed) << "[" << name << "]";
    EXPECT_TRUE(o.answers.empty()) << name;
  }
  EXPECT_EQ(QuerySys("select curBookId from zav_user where userId = 7"), "7");
}

// The thread each answer of one query came on, by name.
class ThreadRecordingCallback : public MessageRouterBrowserSide::Callback {
 public:
  // Success and failure are recorded alike, since most rows are asked without arguments and only
  // the thread of the answer matters.
  void Success(const std::string&) override { Add(); }
  void Failure(int, const std::string&) override { Add(); }
  std::vector<std::string> threads;

 private:
  void Add() {
    const std::pair<engine::ThreadId, const char*> kThreads[] = {
        {engine::ThreadId::UI, "UI"},
        {engine::ThreadId::IO, "IO"},
        {engine::ThreadId::FILE, "FILE"},
        {engine::ThreadId::RENDERER, "RENDERER"}};
    // Returning the void push_back ends the search at the first match, so an answer adds one
    // entry, and "none" is reached only off all four threads.
    for (const auto& t : kThreads)
      if (engine::CurrentlyOn(t.first)) return threads.push_back(t.second);
    threads.push_back("none");
  }
};

TEST_F(QueryDispatcherTest, EveryRowOfTheTableAnswersFromItsThread) {
  // Where a request's thread depends on its arguments (a bad one is refused on UI at once),
  // arguments good enough to reach the work; every other request is asked without any.
  const struct {
    const char* request;
    const char* parameters;
  } good[] = {
      {"Exam.SavePqbkScore",
       "{\"resultUuid\": \"\", \"objId\": 1, \"unitId\": 2, \"unitType\": 3, \"actionType\": 4,"
       " \"score\": 50, \"state\": 0, \"fileNo\": 0, \"sendData\": \"\"}"},
  };
  // insert gives false in its second member when the name is already there, which is how a
  // duplicate row is found.
  std::set<std::string> names;
  for (const query::Row& row : query::AllRequests()) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(names.insert(row.name).second) << "a second row of that name";
    // Checked before the expected name is worked out, because the next line takes everything that
    // isn't kFile for UI.
    ASSERT_TRUE(row.thread == query::Thread::kUi || row.thread == query::Thread::kFile);
    const std::string expected = row.thread == query::Thread::kFile ? "FILE" : "UI";
    // Stays empty unless the row is listed above, so a new row whose arguments are checked on UI
    // before its work goes to FILE needs an entry there.
    std::string parameters;
    for (const auto& g : good)
      if (std::string(g.request) == row.name) parameters = g.parameters;

    RefPtr<ThreadRecordingCallback> cb(new ThreadRecordingCallback);
    EXPECT_TRUE(handler_.OnQuery(browser_, browser_->GetMainFrame(), ++query_id_, row.name, false,
                                 parameters, RefPtr<MessageRouterBrowserSide::Callback>(cb.get())));
    // Both queues are drained before the comparison. A second answer from a posted task would add
    // a second entry, so the one-element vector also proves that the query was answered once.
    tasks_.RunPending(engine::ThreadId::FILE);
    tasks_.RunPending(engine::ThreadId::UI);  // the window changes, on no window here
    EXPECT_EQ(cb->threads, std::vector<std::string>{expected});
  }
  engine::ClearKeptRendererMessages();  // the log-out's
}

// Only a number written as a plain integer within 32 bits is taken. 12.0 and 1e1 are refused
// although their values are whole, and 2147483648 is one past the largest that fits.
TEST_F(QueryDispatcherTest, IntegerArgumentsAreReadByKind) {
  // A hundred thousand brackets that are never closed: a parser that recursed for each one without
  // a limit could run out of stack before it found the error.
  const std::string nested(100000, '[');
  const struct {
    std::string parameters;
    // The value "7" stands for a refused argument, so no accepted case may store 7.
    const char* stored;  // curBookId afterwards
  } cases[] = {
      {"{\"bookId\": 12}", "12"},
      {"{\"bookId\": 12, \"bookId\": 13}", "12"},  // the first of duplicates
      {"{\"other\": 1, \"bookId\": -4}", "-4"},
      {"{\"bookId\": 2147483647}", "2147483647"},
      {"{\"bookId\": \"12\"}", "7"},
      {"{\"bookId\": 12.5}", "7"},
      {"{\"bookId\": 1e1}", "7"},
      {"{\"bookId\": 12.0}", "7"},
      {"{\"bookId\": 2147483648}", "7"},
      {"{\"bookId\": -2147483649}", "7"},
      {"{\"bookId\": true}", "7"},
      {"{\"bookId\": null}", "7"},
      {"{\"bookId\": [12]}", "7"},
      {"{\"BookId\": 12}", "7"},
      {"", "7"},
      {"[12]", "7"},
      {"{\"bookId\": 12", "7"},
      {"{\"bookId\": 12} x", "7"},
      {"{\"bookId\": 12, \"k\": \"a\\u0000b\"}", "7"},
      {std::string("{\"bookId\": 12, \"k\": \"a") + '\0' + "\"}", "7"},
      {"{\"bookId\": 12, \"k\": " + nested + "}", "7"},
  };
  // Puts the starting value back, so a book stored by the case before can't pass for this one's
  // result.
  for (const auto& c : cases) {
    ExecSys("update zav_user set curBookId = 7 where userId = 7");
    const bool ok = std::string(c.stored) != "7";
    EXPECT_EQ(One("Book.SetUserCurBook", c.parameters), ok ? "ok:" : "fail:-1:参数错误，请重试")
        << c.parameters.substr(0, 60);
    // The answer alone isn't enough: a refused argument must also leave the row as it was. The
    // message is cut to 60 characters because one case is over 100000 long.
    EXPECT_EQ(QuerySys("select curBookId from zav_user where userId = 7"), c.stored)
        << c.parameters.substr(0, 60);
  }
}

TEST_F(QueryDispatcherTest, NumbersOfOtherKinds) {
  // Arrays and objects carry stray spaces here, so the texts expected below show whether they are
  // written anew in compact form.
  zavenko::query::Args args(
      "{\"i\": 12, \"d\": 12.5, \"e\": 1e1, \"big\": 3000000000, \"huge\": 1e300,"
      " \"s\": \"12\", \"t\": \"中文\", \"b\": false, \"a\": [ 1, \"a\" , {\"k\" : \"é\"} ],"
      " \"o\": { \"x\" : [ ] }}");
  double d = 0;
  EXPECT_TRUE(args.Number("i", &d) && d == 12);
  EXPECT_TRUE(args.Number("d", &d) && d == 12.5);
  EXPECT_TRUE(args.Number("e", &d) && d == 10);
  // Written with an exponent, 1e300 counts as a double and is taken as it is, while "big" is
  // written as an integer and has to fit an int.
  EXPECT_TRUE(args.Number("huge", &d) && d == 1e300);
  EXPECT_FALSE(args.Number("big", &d));  // an integer outside 32 bits
  EXPECT_FALSE(args.Number("s", &d));
  EXPECT_FALSE(args.Score("huge", &d));  // its tenfold leaves 32 bits
  std::string text;
  EXPECT_TRUE(args.Text("t", &text) && text == "中文");
  EXPECT_FALSE(args.Text("i", &text));
  // Starts as true, so the false found afterwards must have come from the argument.
  bool flag = true;
  EXPECT_TRUE(args.Flag("b", &flag) && !flag);
  EXPECT_FALSE(args.Flag("i", &flag));
  EXPECT_TRUE(args.Array("a", &text));
  // The spaces are gone and the accented letter is written as itself, not as an escape.
  EXPECT_EQ(text, "[1,\"a\",{\"k\":\"é\"}]");
  // Array and Object don't stand in for each other; each refuses the other's kind.
  EXPECT_FALSE(args.Array("o", &text));
  EXPECT_TRUE(args.Object("o", &text));
  EXPECT_EQ(text, "{\"x\":[]}");
  EXPECT_FALSE(args.Object("a", &text));
}

// The tenfold is cut to an integer and divided again: 87.56 gives 875.6, then 875, then 87.5.
// Cutting goes toward zero, so -0.37 gives -0.3, where rounding down would give -0.4. The tenfold
// must fit 32 bits: 214748364.7 gives exactly 2147483647, while 3e8 gives 3000000000 and is
// refused.
TEST(QueryScore, TruncatesTowardZeroToOneDecimal) {
  const struct {
    double in;
    bool ok;
    double out;
  } cases[] = {
      {87.56, true, 87.5},  {99.99, true, 99.9}, {-0.37, true, -0.3},
      {87, true, 87},       {0.05, true, 0},     {214748364.7, true, 214748364.7},
      {3e8, false, 0},      {-3e8, false, 0},    {NAN, false, 0},
      {INFINITY, false, 0},
  };
  for (const auto& c : cases) {
    double out = -1;
    EXPECT_EQ(query::TruncateScore(c.in, &out), c.ok) << c.in;
    // After a refusal the output value is left unchecked, so callers can rely only on the returned
    // false.
    if (c.ok) {
      EXPECT_DOUBLE_EQ(out, c.out) << c.in;
    }
  }
}

// A stream's default is six significant digits without trailing zeros: a third becomes 0.333333, 4
// has no decimal point, and 1e7 changes to exponent form.
TEST(QueryScore, DoublesAreWrittenAsAStreamWritesThem) {
  const struct {
    double in;
    const char* out;
  } cases[] = {{2.5, "2.5"}, {4, "4"}, {1.0 / 3, "0.333333"}, {-0.5, "-0.5"}, {1e7, "1e+07"}};
  for (const auto& c : cases) EXPECT_EQ(query::FormatDouble(c.in), c.out);
}

// The rows share one runner and their order matters. IsShowTestingJump answers false until
// AlreadyTestingOnce has been asked for the same test, then true; IsShowPrizeNewIcon goes from
// true to false in the same way.
TEST_F(QueryDispatcherTest, BuiltAnswersAreExact) {
  const struct {
    const char* request;
    const char* parameters;
    // Compared byte for byte. Spacing after colons and the wording of argument errors differ from
    // request to request, so an answer can't be reformatted to match its neighbours.
    const char* answer;
  } cases[] = {
      {"getUserCurBook", "", "ok:{\"bookId\":7}"},
      {"Book.GetCurUserBookInfo", "",
       "ok:{\"bookId\": 7, \"bookIdExt\": 8, \"bookIdPhonics\": 9, \"bookIdExercise\": 10}"},
      {"Menu.GetTaskListNum", "", "ok:{\"todayNum\":0, \"historyNum\":0}"},
      {"Menu.GetPqbkListNum", "", "ok:{\"pqbkListNum\":0}"},
      {"Notice.GetUnreadCount", "", "ok:{\"unreadCount\":0}"},
      {"Version.HasNewVersion", "", "ok:{\"hasNewVersion\":false}"},
      {"User.GetCurUserOrderType", "", "ok:{\"userOrderType\":3}"},
      {"Activity.HasActivity", "{\"activityId\": 5, \"stageId\": 6}",
       "ok:{\"hasActivity\": false, \"isLoaded\": false}"},
      {"Activity.HasActivity", "{\"activityId\": 5}", "fail:-1:参数错误"},
      {"Exam.IsShowTestingJump", "{\"testId\": 3}", "ok:{\"isShowJump\": false}"},
      {"Exam.AlreadyTestingOnce", "{\"testId\": 3}", "ok:{\"isSuccess\": true}"},
      {"Exam.IsShowTestingJump", "{\"testId\": 3}", "ok:{\"isShowJump\": true}"},
      {"Exam.AlreadyShowPqbkOperationTip", "{}", "ok:{\"isSuccess\": true}"},
      {"Exam.AlreadyOnceExitTest", "{\"testId\": 3, \"paperId\": 4}", "ok:{\"isSuccess\": true}"},
      {"Exam.AlreadyOnceExitTest", "{\"testId\": 3}", "fail:-1:参数错误"},
      {"Task.SubmitTask", "{\"taskId\": \"3\"}", "fail:-1:参数错误，请重试"},
      {"Exam.SendEvaluationScore",
       "{\"paperId\": 1, \"paperScore\": 1, \"evalScore\": 1,"
       " \"evalScoreDetail\": \"\"}",
       "fail:-1:考试参数错误，写入成绩失败！"},
      {"Score.SaveEvalScore",
       "{\"resultUuid\": \"\", \"objId\": 1, \"unitId\": 2,"
       " \"unitType\": 3, \"actionType\": 4, \"score\": \"87\","
       " \"state\": 0, \"fileNo\": 0}",
       "fail:-1:参数错误，成绩写入失败"},
      {"Score.SaveEvalScoreEx",
       "{\"resultUuid\": \"\", \"objId\": 1, \"unitId\": 2,"
       " \"unitType\": 3, \"actionType\": 4, \"score\": 87,"
       " \"state\": 0, \"fileNo\": 0, \"sendData\": 5}",
       "fail:-1:参数错误，成绩写入失败"},
      {"Score.PublishDubbingData",
       "{\"unitId\": 1, \"publicName\": \"n\", \"publicType\": 1,"
       " \"mp3File\": 5, \"fraction\": 1}",
       "fail:-1:参数错误，分享失败"},
      {"Task.AddTaskAnswerStr",
       "{\"taskId\": 1, \"unitId\": 2, \"unitType\": 3,"
       " \"actionType\": 4, \"paperScore\": 1, \"evalScore\": 1,"
       " \"answer\": \"[1]\"}",
       "fail:-1:参数错误"},
      {"Exam.SendExamMessage", "{\"msgId\": 1, \"msgContent\": \"{}\"}", "fail:-1:参数错误"},
      {"Exam.SendExamMessage", "{\"msgId\": 1, \"msgContent\": {\"a\": 1}}", "ok:"},
      {"Menu.IsShowPrizeNewIcon", "", "ok:{\"result\": true}"},
      {"Menu.AlreadyShowPrizeNewIcon", "", "ok:{\"result\": true}"},
      {"Menu.IsShowPrizeNewIcon", "", "ok:{\"result\": false}"},
      {"Result.LoadUnitTypeContentMap", "", "ok:"},
      {"Score.AddIntegration", "{\"type\": \"1\", \"objId\": 1, \"fraction\": 87.56}",
       "fail:-1:参数错误，积分写入失败"},
      {"Score.AddIntegration", "{\"type\": 99, \"objId\": 1, \"fraction\": 87.56}",
       "fail:-1:写入积分失败"},
      {"Cookies.DeleteAllCookies", "", "fail:-1:The query has been canceled"},  // no store
      // The upload queue and the dubbing publication on an empty record.
      {"Upload.GetNextUploadResultWavJson", "{\"uploadId\": 0, \"uploadResultWav\": \"\"}",
       "ok:{\"uploadid\":0,\"nextresultwav\":\"\" }"},
      {"Upload.GetNextUploadResultWavJson", "{\"uploadId\": 0}", "fail:-1:参数错误"},
      {"Task.GetTaskUploadStatus", "{\"taskId\": 3}", "ok:[]"},
      {"Task.GetTaskUploadStatus", "{\"taskId\": \"3\"}", "fail:-1:参数错误"},
      {"Score.PublishDubbingData",
       "{\"unitId\": 1, \"publicName\": \"n\", \"publicType\": 1,"
       " \"mp3File\": \"../x\", \"fraction\": 1}",
       "fail:-1:写入分享信息失败，请重试"},
      {"Dubbing.UpdatePublishDubbingData",
       "{\"unitId\": 1, \"publicName\": \"n\", \"publicType\": 1}", "ok:{\"isSuccess\": false}"},
      {"Dubbing.UpdatePublishDubbingData", "{\"unitId\": 1}", "fail:-1:参数错误"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(One(c.request, c.parameters), c.answer) << c.request << " " << c.parameters;
}

// The column gives the cut score back with one decimal even when it is whole, so 87 is read as
// "87.0".
TEST_F(QueryDispatcherTest, ScoresAreStoredCutToOneDecimal) {
  const struct {
    const char* score;
    const char* stored;
  } cases[] = {{"87.56", "87.5"}, {"87", "87.0"}, {"-0.37", "-0.3"}, {"99.99", "99.9"}};
  for (const auto& c : cases) {
    // The score is pasted in as text, so the parser sees the digits exactly as listed, with no
    // conversion on the way.
    std::string answer =
        One("Score.SaveEvalScore", std::string("{\"resultUuid\": \"\", \"objId\": 1, \"unitId\": 2,"
                                               " \"unitType\": 3, \"actionType\": 4, \"score\": ") +
                                       c.score + ", \"state\": 0, \"fileNo\": 0}");
    ASSERT_EQ(answer.size(), 3u + 36u) << answer;  // "ok:" and the new result's UUID
    const std::string uuid = answer.substr(3);
    // Read before the second save below, which replaces the fraction of this same row with the
    // score 1.
    EXPECT_EQ(QueryUser("select fraction from zav_resultlist where resultUuid = '" + uuid + "'"),
              c.stored);
    // The same UUID again updates that row and answers it again.
    EXPECT_EQ(One("Score.SaveEvalScore", "{\"resultUuid\": \"" + uuid +
                                             "\", \"objId\": 1, \"unitId\": 2, \"unitType\": 3,"
                                             " \"actionType\": 4, \"score\": 1, \"state\": 0,"
                                             " \"fileNo\": 0}"),
              "ok:" + uuid);
  }
  // Eight saves were made, two for each of the four scores, so four rows show that a repeated UUID
  // adds none.
  EXPECT_EQ(QueryUser("select count(*) from zav_resultlist"), "4");
}

// The array is stored as compact text: [ 1, "a" ] is sent and [1,"a"] is found. The paper score
// stays 87.56 here, unlike the scores of Score.SaveEvalScore.
TEST_F(QueryDispatcherTest, ArrayArgumentReachesTheRunnerCompact) {
  EXPECT_EQ(One("Task.AddTaskAnswerStr",
                "{\"taskId\": 1, \"unitId\": 2, \"unitType\": 3, \"actionType\": 4,"
                " \"paperScore\": 87.56, \"evalScore\": 1, \"answer\": [ 1, \"a\" ]}"),
            "ok:{\"isSuccess\": true}");
  // Not cut: these two numbers are passed as read.
  EXPECT_EQ(QueryUser("select answer, paperScore from zav_taskAnswerInfo where taskId = 1"),
            "[1,\"a\"]|87.56");
  // A long text inside arrives whole.
  const std::string long_text(100000, 'x');
  EXPECT_EQ(One("Task.AddTaskAnswerStr",
                "{\"taskId\": 2, \"unitId\": 2, \"unitType\": 3, \"actionType\": 4,"
                " \"paperScore\": 1, \"evalScore\": 1, \"answer\": [\"" +
                    long_text + "\"]}"),
            "ok:{\"isSuccess\": true}");
  // The four extra characters are the brackets and quotes around the text, so 100004 are expected.
  EXPECT_EQ(QueryUser("select length(answer) from zav_taskAnswerInfo where taskId = 2"),
            std::to_string(long_text.size() + 4));
}

TEST_F(QueryDispatcherTest, FragmentRequestsAnswerTheUnitsHtml) {
  // The folder "1/5" is what unitType 1 and unitId 5 lead to, and "act1" is the fileId of the
  // activity requests. Without these files the cases below can't be judged, hence the fatal
  // checks.
  ASSERT_TRUE(zavtest::MakeReadingUnit(dir_, "unit_zip_dl/1/5"));
  ASSERT_TRUE(zavtest::MakeReadingUnit(dir_, "unit_zip_dl/AcitivityRes/act1"));
  zavtest::MakeReadingTemplate(dir_);
  const std::string clause =
      "ok:" + zavtest::ReadingSpan("Good") + " " + zavtest::ReadingSpan("morning");
  // A clause that doesn't exist, such as 9, is a success with empty text, not a failure. So is the
  // fileId "../AcitivityRes/act1": as a path it would lead back to the existing unit, yet its
  // content is not given out. Failures are kept for arguments that are missing or of the wrong
  // kind.
  const struct {
    const char* request;
    const char* parameters;
    std::string answer;
  } cases[] = {
      {"Tpl.GetInnerTplFmtHtml_L2", "{\"unitId\": 5, \"clauseId\": 1, \"unitType\": 1}", clause},
      {"Tpl.GetActivityInnerTplFmtHtml_L2", "{\"fileId\": \"act1\", \"clauseId\": 1}", clause},
      {"Tpl.GetInnerTplFmtHtml_L2", "{\"unitId\": 5, \"clauseId\": 9, \"unitType\": 1}", "ok:"},
      {"Tpl.GetActivityInnerTplFmtHtml", "{\"fileId\": \"../AcitivityRes/act1\"}", "ok:"},
      {"Tpl.GetInnerTplFmtHtml", "{\"unitId\": 5}", "fail:-1:参数错误"},
      {"Tpl.GetInnerTplFmtHtml", "{\"unitId\": 5, \"unitType\": \"1\"}", "fail:-1:参数错误"},
      {"Tpl.GetInnerTplFmtHtml_L2", "{\"unitId\": 5, \"unitType\": 1}", "fail:-1:参数错误"},
      {"Tpl.GetActivityInnerTplFmtHtml", "{\"fileId\": 5}", "fail:-1:参数错误"},
      {"Tpl.GetActivityInnerTplFmtHtml_L2", "{\"fileId\": \"act1\"}", "fail:-1:参数错误"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(One(c.request, c.parameters), c.answer) << c.request << " " << c.parameters;
  // The clause lists, each clause a line.
  const std::pair<const char*, const char*> lists[] = {
      {"Tpl.GetInnerTplFmtHtml", "{\"unitId\": 5, \"unitType\": 1}"},
      {"Tpl.GetActivityInnerTplFmtHtml", "{\"fileId\": \"act1\"}"}};
  for (const auto& q : lists) {
    const std::string got = One(q.first, q.second);
    // rfind with position 0 looks only at the start, so this asks whether the answer begins with
    // clause 0. The next check wants clause 1 at the beginning of a later line.
    EXPECT_EQ(got.rfind("ok:[0|" + zavtest::ReadingSpan("Hello"), 0), 0u) << got;
    EXPECT_NE(got.find("\n[1|"), std::string::npos) << got;
  }
}

TEST_F(QueryDispatcherTest, LogOutForgetsTheAccount) {
  // Everything the log-out has to reset is given a value first, so an untouched field can't pass
  // for a cleared one.
  runner_.SetLoggedIn(true);
  runner_.SetArgToken("arg");
  runner_.SetDovToken("dov");
  runner_.SetSessionKey(42);
  // Empties the list beforehand, so the one message counted below must be the log-out's own.
  zavenko::engine::ClearKeptRendererMessages();
  // The argument text isn't JSON, and the request must succeed all the same: it reads no
  // arguments, so there is nothing to refuse.
  EXPECT_EQ(One("User.LoginOut", "not even json"), "ok:");
  // Web processes started later know nobody either.
  auto kept = zavenko::engine::KeptRendererMessages();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0]->GetName(), "Process.LoginInfo");
  // Only the beginning of the message is compared; -1 is the id for nobody and 0 the session key
  // without a session.
  EXPECT_EQ(kept[0]->args().GetString(0).rfind("{\"userId\":-1,\"sessionKey\":0,", 0), 0u)
      << kept[0]->args().GetString(0);
  zavenko::engine::ClearKeptRendererMessages();
  EXPECT_FALSE(runner_.IsLoggedIn());
  EXPECT_EQ(runner_.GetArgToken(), "");
  EXPECT_EQ(runner_.GetDovToken(), "");
  EXPECT_EQ(runner_.GetCurUserId(), -1);
  EXPECT_EQ(runner_.GetCurUserName(), "");
  // With nobody signed in nothing is written for the old account, and a write that fails
  // says so.
  EXPECT_EQ(One("getUserCurBook"), "ok:{\"bookId\":0}");
  // The wording tells the two failures apart: this one comes from the write, so the arguments were
  // accepted. Without reportContent the same request answers the argument error instead.
  EXPECT_EQ(One("Exam.SendEvaluationScore",
                "{\"paperId\": 1, \"paperScore\": 1, \"evalScore\": 1,"
                " \"evalScoreDetail\": \"\", \"reportContent\": \"\"}"),
            "fail:-1:写入成绩失败！");
  EXPECT_EQ(One("Score.SaveIntegrationValue",
                "{\"actionType\": 1, \"relationId\": 2, \"level\": 3, \"fraction\": 4.44}"),
            "fail:-1:写入积分失败");
}

TEST_F(QueryDispatcherTest, SlowRequestsAnswerOffTheUiThreadInRequestOrder) {
  // Shared by all four callbacks, so its order is the order in which the answers came across
  // queries.
  std::vector<std::string> log;
  // The quick request stands third on purpose: it must answer first, while the other three keep
  // their order among themselves.
  const char* const requests[] = {"Exam.SavePqbkScore", "Eval.GetConfig", "getUserCurBook",
                                  "Eval.GetConfigNew"};
  const std::string pqbk =
      "{\"resultUuid\": \"\", \"objId\": 1, \"unitId\": 2, \"unitType\": 3, \"actionType\": 4,"
      " \"score\": 50, \"state\": 0, \"fileNo\": 0, \"sendData\": \"\"}";
  for (const char* r : requests) {
    RefPtr<RecordingCallback> cb(new RecordingCallback(&log, std::string(r) + "="));
    EXPECT_TRUE(handler_.OnQuery(browser_, browser_->GetMainFrame(), ++query_id_, r, false,
                                 std::string(r) == "Exam.SavePqbkScore" ? pqbk : "",
                                 RefPtr<MessageRouterBrowserSide::Callback>(cb.get())));
  }
  // Only the quick one has answered on the UI thread.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "getUserCurBook=ok:{\"bookId\":7}");
  tasks_.RunPending(engine::ThreadId::FILE);
  ASSERT_EQ(log.size(), 4u);
  // The tag and "ok:" make 22 characters, followed by a UUID of 36, which differs from run to run
  // and so is checked by length alone.
  EXPECT_EQ(log[1].substr(0, 22), "Exam.SavePqbkScore=ok:");
  EXPECT_EQ(log[1].size(), 22u + 36u);
  // This fixture starts no service for the settings, so both settings requests end in their one
  // failure, still in the order asked.
  EXPECT_EQ(log[2], "Eval.GetConfig=fail:-1:请求配置接口失败");
  EXPECT_EQ(log[3], "Eval.GetConfigNew=fail:-1:请求配置接口失败");
  // A bad argument is refused at once, without the round trip.
  EXPECT_EQ(One("Exam.SavePqbkScore", "{}"), "fail:-1:参数错误，成绩写入失败");
}

TEST_F(QueryDispatcherTest, WindowRequestsAnswerAtOnceAndChangeTheWindowLater) {
  std::vector<std::string> shown;
  // A handler of its own with a function that writes down each change as "<browser id>:<state>",
  // since the test browser has no real window to look at.
  QueryMessageHandler handler([&shown](RefPtr<engine::Browser> b, engine::ShowState s) {
    shown.push_back(std::to_string(b->GetIdentifier()) + ":" + std::to_string(static_cast<int>(s)));
  });
  auto ask = [&](const char* request) {
    RefPtr<RecordingCallback> cb(new RecordingCallback);
    EXPECT_TRUE(handler.OnQuery(browser_, browser_->GetMainFrame(), 1, request, false, "",
                                RefPtr<MessageRouterBrowserSide::Callback>(cb.get())));
    return cb->answers;
  };
  const std::vector<std::string> ok{"ok:"};
  EXPECT_EQ(ask("Window.Minimize"), ok);
  EXPECT_EQ(ask("Window.Maximized"), ok);
  EXPECT_TRUE(shown.empty()) << "answered before the window changes";
  // Both changes were posted as tasks and run in the order asked, first minimized, then maximized.
  tasks_.RunPending(engine::ThreadId::UI);
  const std::vector<std::string> states{
      "1:" + std::to_string(static_cast<int>(engine::ShowState::kMinimized)),
      "1:" + std::to_string(static_cast<int>(engine::ShowState::kMaximized))};
  EXPECT_EQ(shown, states);
  EXPECT_EQ(ask("Window.Destroy"), ok);
  // Closing is posted as well and doesn't go through the function above, so it is seen only as a
  // waiting task.
  EXPECT_EQ(tasks_.PendingCount(engine::ThreadId::UI), 1u);
  tasks_.RunPending(engine::ThreadId::UI);  // no window behind the double: nothing happens

  // From here the browser is closed. The requests are still taken, as ask checks, but are answered
  // with the cancel failure and post nothing, so the list stays at its two entries.
  browser_->CloseBrowser();
  const std::vector<std::string> refused{"fail:-1:The query has been canceled"};
  for (const char* r : {"Window.Minimize", "Window.Normal", "Window.Maximized", "Window.Destroy"})
    EXPECT_EQ(ask(r), refused) << r;
  EXPECT_EQ(tasks_.PendingCount(engine::ThreadId::UI), 0u);
  EXPECT_EQ(shown.size(), 2u);
}

// The natives' window messages name no frame: the browser's own document decides.
TEST(QueryWindowMessage, OnlyBrowsersShowingAProgramPageAreObeyed) {
  engine::testing::TestTaskBackend tasks;
  const struct {
    const char* main_url;
    // Says whether the window is changed, not whether the message is recognised:
    // HandleWindowMessage returns true in both cases.
    bool obeyed;
  } cases[] = {
      {"vidavo://webapps/rorivivozu/index.html", true},
      {"http://webapps/rorivivozu/index.html", true},
      {"VIDAVO://webapps/rorivivozu/index.html", false},
      {"https://webapps.example/", false},
      {"data:text/html,x", false},
      {"", false},
  };
  for (const auto& c : cases) {
    // A new browser for each row, because the destroy message at the end of a row asks for it to
    // be closed.
    RefPtr<TestBrowser> browser(new TestBrowser(4, c.main_url));
    std::vector<engine::ShowState> shown;
    WindowShower shower = [&shown](RefPtr<engine::Browser>, engine::ShowState s) {
      shown.push_back(s);
    };
    EXPECT_TRUE(HandleWindowMessage(browser, engine::ProcessMessage::Create(kWindowMinimizeMessage),
                                    shower))
        << c.main_url;
    // Nothing was run in between, so minimizing happens within the call, unlike the page's
    // request, which posts it.
    EXPECT_EQ(shown.size(), c.obeyed ? 1u : 0u) << c.main_url;
    if (!shown.empty()) EXPECT_EQ(shown[0], engine::ShowState::kMinimized);
    EXPECT_TRUE(
        HandleWindowMessage(browser, engine::ProcessMessage::Create(kWindowDestroyMessage), shower))
        << c.main_url;
    // The close is posted, as for the request.
    EXPECT_EQ(tasks.PendingCount(engine::ThreadId::UI), c.obeyed ? 1u : 0u) << c.main_url;
    // Drains the queue, so the count in the next row starts from zero.
    tasks.RunPending(engine::ThreadId::UI);
  }
  RefPtr<TestBrowser> browser(new TestBrowser(4, "vidavo://webapps/rorivivozu/index.html"));
  // "Window.Minimize" is the name of the page's request, not of the natives' message, so it is
  // left to others. The empty function shows that nothing is called for it.
  EXPECT_FALSE(HandleWindowMessage(browser, engine::ProcessMessage::Create("Window.Minimize"),
                                   WindowShower()));
  browser->CloseBrowser();
  // The message is still recognised for a closed browser, but no second close is posted.
  EXPECT_TRUE(HandleWindowMessage(browser, engine::ProcessMessage::Create(kWindowDestroyMessage),
                                  WindowShower()));
  EXPECT_EQ(tasks.PendingCount(engine::ThreadId::UI), 0u);
}

TEST(QueryDispatcherNoRunner, ATakenQueryIsAnsweredEvenWithoutTheRunner) {
  engine::testing::TestTaskBackend tasks;
  // A plain TEST without the fixture, so no runner should exist; with one left over, the cases
  // below would test something else.
  ASSERT_EQ(ZavRunner::Get(), nullptr);
  RefPtr<TestBrowser> browser(new TestBrowser(1));
  QueryMessageHandler handler;
  for (const char* r : {"getUserCurBook", "Book.SetUserCurBook", "User.LoginOut"}) {
    RefPtr<RecordingCallback> cb(new RecordingCallback);
    // The argument is good for Book.SetUserCurBook, so the failure can't be put down to it. The
    // query is taken as usual and then answered as canceled, so the page isn't left waiting.
    EXPECT_TRUE(handler.OnQuery(browser, browser->GetMainFrame(), 1, r, false, "{\"bookId\":1}",
                                RefPtr<MessageRouterBrowserSide::Callback>(cb.get())));
    EXPECT_EQ(cb->answers, std::vector<std::string>{"fail:-1:The query has been canceled"}) << r;
  }
}

// The window's position counts from the display's corner: 10, 20 on a display at 100, 50 gives
// 110, 70. A window past the right edge moves back, 800 - 300 = 500, and one before the corner
// moves to it. A window larger than the display shrinks to its size, and an empty one stays as it
// is.
TEST(QueryWindow, FitRectIntoDisplay) {
  const struct {
    engine::Rect display, window, fitted;
  } cases[] = {
      {{0, 0, 1920, 1040}, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {{100, 50, 800, 600}, {10, 20, 300, 200}, {110, 70, 300, 200}},
      {{100, 50, 800, 600}, {-500, -500, 300, 200}, {100, 50, 300, 200}},
      {{0, 0, 800, 600}, {700, 500, 300, 200}, {500, 400, 300, 200}},
      {{0, 0, 800, 600}, {10, 10, 2000, 900}, {0, 0, 800, 600}},
  };
  for (const auto& c : cases) {
    // The function changes the rectangle in place, so it works on a copy of the const case.
    engine::Rect w = c.window;
    FitRectIntoDisplay(c.display, &w);
    EXPECT_EQ(w.x, c.fitted.x);
    EXPECT_EQ(w.y, c.fitted.y);
    EXPECT_EQ(w.width, c.fitted.width);
    EXPECT_EQ(w.height, c.fitted.height);
  }
}

}  // namespace
}  // namespace zavenko
