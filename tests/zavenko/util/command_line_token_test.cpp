#include "zavenko/util/command_line_token.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/exam_window_receiver.h"

namespace zavenko {
namespace {

TEST(CommandLineToken, ParsesTheTokenPairOfASingleArgument) {
  struct Case {
    std::vector<std::string> args;
    std::u16string token;
  } cases[] = {
      {{"zavclient"}, u""},
      {{"zavclient", "token=abc"}, u"abc"},
      {{"zavclient", "a=1&token=x%20y&b=2"}, u"x%20y"},
      {{"zavclient", "zav://open?user=3&token=T0k"}, u"T0k"},
      {{"zavclient", "Token=abc"}, u""},
      {{"zavclient", "token="}, u""},
      {{"zavclient", "xtoken=1&token=2"}, u"2"},
      {{"zavclient", "token=1&token=2"}, u"1"},
      {{"zavclient", "token=中文"}, u"中文"},
      {{"zavclient", "token=abc", "more"}, u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseCommandLineToken(c.args), c.token) << (c.args.size() > 1 ? c.args[1] : "");
  }
}

TEST(CommandLineToken, MegabyteArgumentGivesItsTokenWithoutCrashing) {
  const std::string mib(1 << 20, 'x');
  struct Case {
    std::string arg;
    std::u16string token;
  } cases[] = {
      {"token=" + mib, std::u16string(mib.begin(), mib.end())},
      {"a=" + mib + "&token=t", u"t"},
      {mib + "=1&token=t", u"t"},
      {std::string(1 << 20, '='), u""},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(ParseCommandLineToken({"zavclient", c.arg}) == c.token) << c.arg.substr(0, 20);
  }
}

TEST(CommandLineToken, GetTokenIsEmptyOutsideTheObjectsLife) {
  // The test program runs without arguments: the object exists but holds no token.
  {
    CommandLineToken token;
    EXPECT_EQ(token.GetToken(), u"");
  }
}

TEST(CommandLineToken, HandOverCarriesUtf16TokenOrNothing) {
  EXPECT_EQ(TokenFromHandOver(std::string("a\0\xE5\x4E\0\0", 6)), u"a\u4EE5");
  EXPECT_EQ(TokenFromHandOver(""), u"");
  EXPECT_EQ(TokenFromHandOver(std::string("x\0y", 3)), u"x");  // a stray odd byte is dropped
}

TEST(CommandLineToken, ActivateSendsTheHandOverToTheMainWindow) {
  // Waits while the two-process hand-over test, run in parallel, holds the window's name.
  zavtest::NoticeReceiver window(kMainWindowClass, kMainWindowTitle);
  ASSERT_TRUE(window.listening());
  CommandLineToken token;  // no arguments: raise only
  ActivateRunningInstance(token);
  std::vector<zavtest::Notice> got = window.Notices();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].code, kTokenHandOverCode);
  EXPECT_TRUE(got[0].bytes.empty());
}

}  // namespace
}  // namespace zavenko
