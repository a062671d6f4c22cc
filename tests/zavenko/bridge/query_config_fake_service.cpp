// The evaluation-settings queries against the fake service: the exact answers, what the
// runner keeps, that nothing is fetched on the UI thread, and that every unusable reply
// answers the one failure and keeps the settings already in force.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/testing/test_layer.h"
#include "tests/fake_service/fake_service.h"
#include "tests/fake_service/fake_store.h"
#include "tests/zavenko/runner/runner_data_fixture.h"
#include "zavenko/bridge/zav_query_message.h"

namespace zavenko {
namespace {

using engine::RefPtr;
using zavtest::FakeConfig;
using zavtest::FakeReply;

// Drives a query handler with a test browser and a local fake service, and compares the logged
// answers, the requests sent and the settings kept in the runner. Ask issues a query, checks that
// nothing has been answered or fetched yet, then runs the FILE queue by hand, so the whole
// exchange is over when it returns. The runner lives through a whole test, so settings left by one
// query are what the next one starts from. Requests recorded by the service pile up too, and have
// to be cleared before Ask is called a second time.
const char kRoute[] = "zavInterface/config/getConfig.do";
// Written in the form that Answers::Failure builds, so one comparison covers both the code -1 and
// the message.
const char kFailure[] = "fail:-1:请求配置接口失败";

// Appends every answer instead of keeping the last, so comparing the log with a one-element vector
// also fails when a query is answered twice.
class Answers : public MessageRouterBrowserSide::Callback {
 public:
  void Success(const std::string& response) override { log.push_back("ok:" + response); }
  void Failure(int code, const std::string& message) override {
    log.push_back("fail:" + std::to_string(code) + ":" + message);
  }
  std::vector<std::string> log;
};

class QueryConfigTest : public zavtest::RunnerDataTest {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", dir_.Join("config").c_str(), 1);
    std::filesystem::create_directories(dir_.Join("temp"));
    // A fatal failure here ends SetUp and keeps the test body from running. BaseUrl is read
    // further down, once the service has started.
    ASSERT_TRUE(fake_.Start());
    store_.Attach(fake_);
    zavtest::FakeAccount account;  // the service answers only users it knows
    account.userName = "me";
    account.password = "p";
    account.userId = kUser;
    fake_.AddAccount(account);
    runner_.SetServerUrl(fake_.BaseUrl());
    runner_.SetApiUrl(fake_.BaseUrl());
    runner_.CreateJobPools();
  }
  // The last test has stopped the service itself by the time this runs, so Stop has to accept a
  // second call.
  void TearDown() override { fake_.Stop(); }

  // The answers of one query, after its work on FILE has run.
  std::vector<std::string> Ask(const std::string& name) {
    RefPtr<Answers> cb(new Answers);
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_TRUE(handler_.OnQuery(browser_, browser_->GetMainFrame(), ++query_id_, name, false, "",
                                 RefPtr<MessageRouterBrowserSide::Callback>(cb.get())));
    // Nothing waits on the network on the UI thread.
    EXPECT_TRUE(cb->log.empty()) << name;
    // Looks at all recorded requests for the route, not just new ones. A caller that asks twice
    // must call ClearRequests in between, or this fails on the earlier request.
    EXPECT_TRUE(fake_.RequestsFor(kRoute).empty()) << name;
    // Runs the posted work right here on the calling thread, so no wait is needed before the log
    // is read.
    tasks_.RunPending(engine::ThreadId::FILE);
    return cb->log;
  }

  // Settings that no reply of these tests carries, to see whether they were replaced.
  void PresetSettings() {
    // The replies in the failure test also carry activity true, so a partly stored reply shows in
    // the app id, the task and training flags, or the debug flag, which all differ.
    runner_.SetXfAppId("before");
    runner_.SetXfSpeechEvaluationForTaskEnable(false);
    runner_.SetXfSpeechEvaluationForActivityEnable(true);
    runner_.SetXfSpeechEvaluationForTrainingEnable(false);
    runner_.SetAppEvaluationDebug(true);
  }
  void ExpectPresetSettings(const std::string& what) {
    EXPECT_EQ(runner_.GetXfAppId(), "before") << what;
    EXPECT_FALSE(runner_.IsXfSpeechEvaluationForTaskEnable()) << what;
    EXPECT_TRUE(runner_.IsXfSpeechEvaluationForActivityEnable()) << what;
    EXPECT_FALSE(runner_.IsXfSpeechEvaluationForTrainingEnable()) << what;
    EXPECT_TRUE(runner_.IsAppEvaluationDebug()) << what;
  }

  engine::testing::TestTaskBackend tasks_;
  RefPtr<engine::testing::TestBrowser> browser_{
      new engine::testing::TestBrowser(1, "vidavo://webapps/rorivivozu/index.html")};
  QueryMessageHandler handler_;
  int64_t query_id_ = 0;
  zavtest::FakeService fake_;
  zavtest::FakeStore store_;
};

// The settings are stored as sent; the pages are answered the local engine, the only
// evaluator this build has.
TEST_F(QueryConfigTest, AnswersTheLocalEngineAndStoresTheSettings) {
  // Task and training are on and activity is off, so flags stored in each other's place would
  // mostly show.
  FakeConfig config;
  config.appId = "app-\xE4\xB8\xAD";  // a Chinese character survives the GBK wire
  config.taskEnable = true;
  config.activityEnable = false;
  config.trainingEnable = true;
  config.debug = true;
  store_.SetConfig(config);

  // The reply turns task and training on, yet the page is told false for all three. The getters
  // below find true, false, true in the runner, so the answer isn't built from the stored flags.
  EXPECT_EQ(Ask("Eval.GetConfig"),
            std::vector<std::string>{"ok:{\"isSuccess\": true, \"taskEnable\": false, "
                                     "\"activityEnable\": false, \"trainingEnable\": false}"});
  auto sent = fake_.RequestsFor(kRoute);
  ASSERT_EQ(sent.size(), 1u);
  // Compared as one string, so the order of the parameters counts as well as their values.
  EXPECT_EQ(sent[0].query, "os=windows&userId=7&terminalType=3");
  EXPECT_EQ(runner_.GetXfAppId(), config.appId);
  EXPECT_TRUE(runner_.IsXfSpeechEvaluationForTaskEnable());
  EXPECT_FALSE(runner_.IsXfSpeechEvaluationForActivityEnable());
  EXPECT_TRUE(runner_.IsXfSpeechEvaluationForTrainingEnable());
  EXPECT_TRUE(runner_.IsAppEvaluationDebug());
  EXPECT_EQ(runner_.GetStAppKey(), config.stAppKey);

  fake_.ClearRequests();
  // Values other than zero, so the zeros expected in the answer can't be an echo of the reply.
  config.evalTypeForCartoon = 11;
  config.evalTypeForSpecialEvent = -3;
  config.debug = false;
  store_.SetConfig(config);
  EXPECT_EQ(Ask("Eval.GetConfigNew"),
            std::vector<std::string>{
                "ok:{\"isSuccess\": true, \"taskEnable\": false, \"activityEnable\": false, "
                "\"trainingEnable\": false, \"evalTypeForCartoon\": 0, \"evalTypeForActivity\": 0, "
                "\"evalTypeForTask\": 0, \"evalTypeForTraining\": 0, "
                "\"evalTypeForSpecialEvent\": 0}"});
  // The first query left this true, so false shows that the second reply was stored too.
  EXPECT_FALSE(runner_.IsAppEvaluationDebug());
}

// The same reply serves both forms: the long one needs the evaluation types and must leave the
// settings alone, the short one does without them and stores "after".
TEST_F(QueryConfigTest, WithoutTheTypesOnlyTheShortFormSucceeds) {
  FakeConfig config;
  config.withEvalTypes = false;
  config.appId = "after";
  store_.SetConfig(config);
  PresetSettings();
  EXPECT_EQ(Ask("Eval.GetConfigNew"), std::vector<std::string>{kFailure});
  ExpectPresetSettings("GetConfigNew without the types");
  fake_.ClearRequests();
  auto answers = Ask("Eval.GetConfig");
  ASSERT_EQ(answers.size(), 1u);
  // The prefix up to and including "true" is 21 characters long: 3 for "ok:", 14 for the brace,
  // quoted name, colon and space, 4 for the value.
  EXPECT_EQ(answers[0].substr(0, 21), "ok:{\"isSuccess\": true");
  EXPECT_EQ(runner_.GetXfAppId(), "after");
}

TEST_F(QueryConfigTest, UnusableRepliesAnswerTheFailureAndKeepTheSettings) {
  const std::string whole =
      R"({"xfSpeechEvaluationWindowsAppId":"00","xfSpeechEvaluationForTaskEnable":true,)"
      R"("xfSpeechEvaluationForActivityEnable":true,"xfSpeechEvaluationForTrainingEnable":true,)"
      R"("appEvaluationDebug":false,"stSecretKey":"S","stAppKey":"A"})";
  FakeReply cut = FakeReply::Json(whole);
  // Forty bytes into this body is just behind the opening quote of the second key, so what is left
  // can't be parsed as an object.
  cut.truncateAt = 40;
  const struct {
    const char* what;
    FakeReply reply;
  } cases[] = {
      {"server error", FakeReply::Status(500, "oops")},
      {"an array", FakeReply::Json("[]")},
      {"not JSON", FakeReply::Text("<html>busy</html>")},
      {"cut mid-way", cut},
      {"a flag as a number",
       FakeReply::Json(R"({"xfSpeechEvaluationWindowsAppId":"00",)"
                       R"("xfSpeechEvaluationForTaskEnable":1,)"
                       R"("xfSpeechEvaluationForActivityEnable":true,)"
                       R"("xfSpeechEvaluationForTrainingEnable":true,"appEvaluationDebug":false,)"
                       R"("stSecretKey":"S","stAppKey":"A"})")},
      {"no cloud key", FakeReply::Json(whole.substr(0, whole.find(",\"stAppKey\"")) + "}")},
  };
  for (const auto& c : cases) {
    for (const char* name : {"Eval.GetConfig", "Eval.GetConfigNew"}) {
      // Set again in every round, since one runner goes through all cases and a reply stored by
      // mistake would otherwise spoil the rounds after it.
      PresetSettings();
      fake_.ClearRequests();
      fake_.Script(kRoute, c.reply);
      EXPECT_EQ(Ask(name), std::vector<std::string>{kFailure}) << c.what << " " << name;
      ExpectPresetSettings(std::string(c.what) + " " + name);
    }
  }
  // Nothing listening: the transfer fails, the same failure.
  fake_.ClearRequests();
  // The runner still holds the old address, so the query goes to a port where the service no
  // longer listens.
  fake_.Stop();
  PresetSettings();
  EXPECT_EQ(Ask("Eval.GetConfig"), std::vector<std::string>{kFailure});
  ExpectPresetSettings("no server");
}

}  // namespace
}  // namespace zavenko
