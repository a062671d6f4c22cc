// The instance itself: registration, values at construction and the simple accessors.
#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

// Each test builds its own ZavRunner on the stack, with no program folder and nobody signed in,
// and reads the accessors straight after construction or after the few setters it calls. Get()
// answers the address of the live instance. The first expectation therefore holds only while no
// earlier test in the process has left an instance registered.
TEST(ZavRunnerBasics, GetAnswersNullUntilConstructed) {
  EXPECT_EQ(ZavRunner::Get(), nullptr);
  ZavRunner runner;
  EXPECT_EQ(ZavRunner::Get(), &runner);
}

TEST(ZavRunnerBasics, FreshInstanceHasEverythingOffAndEmpty) {
  ZavRunner runner;
  EXPECT_FALSE(runner.IsNetOnLine());
  EXPECT_FALSE(runner.IsDebugMode());
  EXPECT_FALSE(runner.IsLoggedIn());
  EXPECT_FALSE(runner.IsBookListSynced());
  EXPECT_FALSE(runner.IsGrammarLibChecked());
  EXPECT_FALSE(runner.IsXfSpeechEvaluationForActivityEnable());
  EXPECT_FALSE(runner.IsMscLoggedIn());
  EXPECT_FALSE(runner.IsStEvalDone());
  EXPECT_FALSE(runner.GetStEvalSwitch1());
  EXPECT_FALSE(runner.IsRendererProcess());
  // -1 stands for nobody signed in; the book and clearing tests pass the same value to sign the
  // user out.
  EXPECT_EQ(runner.GetCurUserId(), -1);
  EXPECT_EQ(runner.GetAppDir(), "");
  EXPECT_EQ(runner.GetAccessToken(), "");
  EXPECT_EQ(runner.GetArgToken(), "");
  EXPECT_EQ(runner.GetStSecretKey(), "");
  EXPECT_EQ(runner.GetOssInfo().accessKey, "");
}

TEST(ZavRunnerBasics, ResourceUrlPrefersTheObjectStorageWorkDir) {
  ZavRunner runner;
  runner.SetServerUrl("http://127.0.0.1:18080/");
  EXPECT_EQ(runner.GetResourceUrl(), "http://127.0.0.1:18080/");
  // The last argument is the work folder's URL. Once it is set it wins, although the server URL is
  // still there.
  runner.SetOssInfo("id", "key", "bucket", "http://127.0.0.1:18082/work/");
  EXPECT_EQ(runner.GetResourceUrl(), "http://127.0.0.1:18082/work/");
}

TEST(ZavRunnerBasics, NewVersionInfoIsCompactJson) {
  ZavRunner runner;
  EXPECT_EQ(runner.GetNewVersionInfo(), R"({"versionNo":"","versionRemark":""})");
  // The real line break must come out as the two characters \n and the quotes escaped, while the
  // non-ASCII character stays as it is.
  runner.SetNewVersionInfo(true, "2.1", "fixes \"quotes\"\n新");
  EXPECT_EQ(runner.GetNewVersionInfo(),
            R"({"versionNo":"2.1","versionRemark":"fixes \"quotes\"\n新"})");
}

TEST(ZavRunnerBasics, UpdateCheckRunsOnlyWithANewVersion) {
  struct Checker : UpdateChecker {
    int calls = 0;
    void CheckUpdateWithoutUi() override { ++calls; }
  } checker;
  // The checker is declared before the runner and so outlives it, since the runner is handed only
  // its address.
  ZavRunner runner;
  runner.CheckUpdateWithoutUi();  // No checker yet: nothing happens.
  runner.SetUpdateChecker(&checker);
  runner.CheckUpdateWithoutUi();
  EXPECT_EQ(checker.calls, 0);
  // The flag alone decides; an empty remark does not hold the check back.
  runner.SetNewVersionInfo(true, "2.1", "");
  runner.CheckUpdateWithoutUi();
  EXPECT_EQ(checker.calls, 1);
}

TEST(ZavRunnerBasics, RenderTplPageAnswersEmptyWithoutAController) {
  zavtest::TempDir dir;
  dir.WriteFile("webapps/no_such_controller.tpl", "<html></html>");
  ZavRunner runner;
  // Two different reasons give the same empty answer: here the file is missing, below it exists
  // but no controller goes with its name.
  EXPECT_EQ(runner.RenderTplPage(dir.Join("webapps/missing.tpl"), "a=1"), "");
  EXPECT_EQ(runner.RenderTplPage(dir.Join("webapps/no_such_controller.tpl"), "a=1"), "");
}

}  // namespace
}  // namespace zavenko
