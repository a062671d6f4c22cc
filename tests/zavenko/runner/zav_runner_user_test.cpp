// Signed-in user state: session key and its re-login, module masks, scoring parameters.
#include <gtest/gtest.h>

#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

TEST(ZavRunnerUser, FreshInstanceHasNoUserState) {
  ZavRunner runner;
  int calls = 0;
  runner.SetReloginFunction([&](auto&&...) { return ++calls, false; });
  EXPECT_EQ(runner.GetSessionKey(), ~0ULL);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(runner.GetCurUserOrderType(), -1);
  EXPECT_EQ(runner.GetCurUserGradeName(), "");
  EXPECT_EQ(runner.GetCurUserCityId(), "");
  EXPECT_EQ(runner.GetLoginUuid(), "");
}

TEST(ZavRunnerUser, LostSessionKeyIsRecoveredOnlyOnlineAndWithCredentials) {
  ZavRunner runner;
  runner.SetServerUrl("http://127.0.0.1:1/");
  std::vector<std::string> sent;
  bool answer = true;
  runner.SetReloginFunction([&](const std::string& server, const std::string& user,
                                const std::string& password, bool remember, uint64_t* key) {
    sent.push_back(server + "|" + user + "|" + password + "|" + (remember ? "1" : "0"));
    *key = 77;
    return answer;
  });
  runner.SetSessionKey(0);
  EXPECT_EQ(runner.GetSessionKey(), 0u);  // Offline: nothing sent.
  runner.SetNetOnLine(true);
  EXPECT_EQ(runner.GetSessionKey(), 0u);  // No credentials yet: nothing sent.
  EXPECT_TRUE(sent.empty());

  runner.SetReloginCredentials("teacher", "secret", true);
  answer = false;
  EXPECT_EQ(runner.GetSessionKey(), 0u);  // A reply that does not check stores nothing.
  answer = true;
  EXPECT_EQ(runner.GetSessionKey(), 77u);
  EXPECT_EQ(runner.GetSessionKey(), 77u);  // Cached now.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1], "http://127.0.0.1:1/|teacher|secret|1");
}

TEST(ZavRunnerUser, ModuleListKeepsFirstOfEachWellFormedItem) {
  ZavRunner runner;
  EXPECT_TRUE(runner.SetUserModuleList({"M_04@3", "M_04@5", "M_05@@1", "@2", "M_06@x", "a@b@c"}));
  EXPECT_EQ(runner.GetUserModuleMaskByMId("M_04"), 3);
  EXPECT_EQ(runner.GetUserModuleMaskByMId("M_05"), 1);
  EXPECT_EQ(runner.GetUserModuleMaskByMId("M_06"), 0);
  EXPECT_EQ(runner.GetUserModuleMaskByMId("m_04"), 0);
  EXPECT_EQ(runner.GetUserModuleMaskByMId("a"), 0);
  runner.SetUserModuleList({"M_07@2"});
  EXPECT_EQ(runner.GetUserModuleMaskByMId("M_04"), 0);  // The list replaces the map.
}

TEST(ZavRunnerUser, RealTimeEvalModeFollowsM03ThenM02) {
  struct Case {
    std::vector<std::string> items;
    bool expected;
  } cases[] = {{{"M_03@1"}, true}, {{"M_03@2", "M_02@1"}, true}, {{"M_02@2"}, false}, {{}, false}};
  for (const Case& c : cases) {
    ZavRunner runner;
    runner.SetUserModuleList(c.items);
    EXPECT_EQ(runner.IsRealTimeEvalMode(), c.expected) << ::testing::PrintToString(c.items);
  }
}

TEST(ZavRunnerUser, EvalParamsByTextTrimsAndIgnoresLetterCase) {
  ZavRunner runner;
  std::string added = "hello world";
  runner.AddEvalParamsByText(added, 1, 2, 3, "f1");
  std::string text = "  Hello World ";
  EvalParams found = runner.FindEvalParamsByText(text);
  EXPECT_EQ(text, "Hello World");
  EXPECT_EQ(found.pvValue, 1);
  EXPECT_EQ(found.formula, "f1");
  std::string again = "HELLO WORLD";
  runner.AddEvalParamsByText(again, 4, 5, 6, "f2");
  EXPECT_EQ(runner.FindEvalParamsByText(added).formula, "f2");

  std::string blanks = "   ";
  runner.AddEvalParamsByText(blanks, 9, 9, 9, "x");
  EXPECT_TRUE(IsDefaultEvalParams(runner.FindEvalParamsByText(blanks)));
}

TEST(ZavRunnerUser, EvalParamsByWordCountAndDefaults) {
  ZavRunner runner;
  runner.AddEvalParamsByWordCount(0, 1, 1, 1, "zero");
  runner.AddEvalParamsByWordCount(3, 1, 1, 1, "three");
  runner.AddEvalParamsByWordCount(3, 2, 2, 2, "three again");
  EXPECT_TRUE(IsDefaultEvalParams(runner.FindEvalParamsByWordCount(0)));
  EXPECT_TRUE(IsDefaultEvalParams(runner.FindEvalParamsByWordCount(-2)));
  EXPECT_TRUE(IsDefaultEvalParams(runner.FindEvalParamsByWordCount(4)));
  EXPECT_EQ(runner.FindEvalParamsByWordCount(3).formula, "three again");
  EXPECT_FALSE(IsDefaultEvalParams(EvalParams{0, 0, 0, ""}));
  runner.ClearEvalParams();
  EXPECT_TRUE(IsDefaultEvalParams(runner.FindEvalParamsByWordCount(3)));
}

}  // namespace
}  // namespace zavenko
