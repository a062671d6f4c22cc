#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "platform/process_runner.h"
#include "platform/single_instance_lock.h"
#include "tests/support/exam_window_receiver.h"
#include "zavenko/util/command_line_token.h"
#include "zavenko/util/file_util.h"

namespace zavenko {
namespace {

// The running client: holds the lock and listens as the main window. A second process
// started with or without a token hands over and ends with -1.
TEST(CommandLineTokenHandOver, SecondStartHandsItsTokenOverAndExits) {
  std::string lock_name = "hand-over-" + std::to_string(::getpid());
  ::setenv("ZAVTEST_LOCK_NAME", lock_name.c_str(), 1);
  platform::SingleInstanceLock running(lock_name);
  ASSERT_TRUE(running.acquired());
  zavtest::NoticeReceiver window(kMainWindowClass, kMainWindowTitle);
  ASSERT_TRUE(window.listening());

  std::string second = JoinPath(GetProgramFolder(), "hand_over_second_start");
  struct Case {
    std::vector<std::string> argv;
    std::u16string token;
  } cases[] = {
      {{second, "user=7&token=S%2Fo-中"}, u"S%2Fo-中"},
      {{second}, u""},                      // no token: raise only
      {{second, "token=a", "extra"}, u""},  // two arguments carry no token
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    platform::ProcessResult r = platform::RunProcess(cases[i].argv, "", 20000);
    ASSERT_EQ(r.outcome, platform::ProcessResult::Outcome::kExited);
    EXPECT_EQ(r.exit_code, 255) << "a second start ends with -1";
    auto got = window.WaitFor(i + 1, std::chrono::seconds(5));
    ASSERT_EQ(got.size(), i + 1);
    EXPECT_EQ(got[i].code, kTokenHandOverCode);
    EXPECT_EQ(TokenFromHandOver(got[i].bytes), cases[i].token);
    if (cases[i].token.empty()) {
      EXPECT_TRUE(got[i].bytes.empty());
    }
  }
}

}  // namespace
}  // namespace zavenko
