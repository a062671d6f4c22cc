// A web process that ends, again and again, for real: the shell with the program's own pages
// under WebKitGTK and openbox, its web process killed twenty times in a row on each page it
// may show. Another page brings the start page back by itself; the start page itself ends in
// the notice, whose button brings it back. Either way the start page answers its script again
// every time, whatever WebKit was doing when its process ended. UI thread.
#include <gtest/gtest.h>

#include <string>

#include "browser/load_error_page.h"
#include "tests/browser/program_shell_fixture.h"
#include "tests/browser/web_processes.h"

namespace zavenko {
namespace {

using engine::RefPtr;

constexpr int kRounds = 20;
constexpr int kBoundMs = 20000;

// The start page answers once its document is the one it wrote and its script ran.
const char kStartAnswer[] =
    "document.readyState === 'complete' && document.body &&"
    " document.body.dataset.up === '1' ? location.href : null";

class WebProcessRecovery : public ProgramShellTest {
 protected:
  static void SetUpTestSuite() {
    ProgramShellTest::SetUpTestSuite();
    dir_->WriteFile("rorivivozu/recovery_start.html",
                    "<!DOCTYPE html><html><body>start"
                    "<script>document.body.dataset.up = '1';</script></body></html>");
    // A template no controller serves: the page server answers it with the load-error page,
    // as it does a page the program has not got.
    dir_->WriteFile("rorivivozu/recovery_nocontroller.tpl", "<p>never shown</p>");
  }

  void SetUp() override {
    ProgramShellTest::SetUp();
    window_ = OpenMain("recovery_start.html");
    b_ = window_->GetBrowser();
    ASSERT_EQ(Report(b_, "first", kStartAnswer, kBoundMs), kStartUrl) << Console();
  }

  // Waits until the start page is back and its script answers.
  ::testing::AssertionResult StartPageBack(const std::string& tag) {
    std::string got = Report(b_, tag, kStartAnswer, kBoundMs);
    if (got == kStartUrl) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << tag << ": the start page did not come back; answered " << got << ", " << Where(tag);
  }

  // What the window shows, for a failure's message.
  std::string Where(const std::string& tag) {
    return std::string(b_->IsClosed() ? "closed" : "open") + " at '" +
           b_->GetMainFrame()->GetURL() + "', document " +
           Report(b_, "where-" + tag, "document.readyState + '|' + location.href", 5000);
  }

  // Shows the load-error page of `address` and waits for it; answers its document's address.
  // `shell`: the page the shell shows for a failed load, under the page address, else the
  // page server's answer for a page the program has not got.
  std::string ShowLoadError(const std::string& address, bool shell, const std::string& tag) {
    if (shell)
      LoadErrorPage(b_->GetMainFrame(), address, kNetErrorFileNotFound, kMissingPageText);
    else
      b_->GetMainFrame()->LoadURL(address);
    return Report(b_, tag,
                  "document.readyState === 'complete' && document.getElementById('failed-url')"
                  " ? location.href : null",
                  kBoundMs);
  }

  static const std::string kStartUrl;
  RefPtr<RootWindow> window_;
  RefPtr<engine::Browser> b_;
};
const std::string WebProcessRecovery::kStartUrl = "vidavo://webapps/rorivivozu/recovery_start.html";

// The start page itself ended: the notice, whose button loads the start page again.
TEST_F(WebProcessRecovery, TheStartPageEndingTwentyTimesComesBackThroughTheNotice) {
  for (int i = 0; i < kRounds; ++i) {
    const std::string round = std::to_string(i);
    ASSERT_GT(zavtest::KillWebProcesses(), 0) << "round " << round;
    ASSERT_EQ(Report(b_, "notice" + round,
                     "location.href === '" + std::string(kRendererCrashAddress) +
                         "' && document.readyState === 'complete' && window.reload"
                         " ? reload.getAttribute('href') : null",
                     kBoundMs),
              "http://webapps/rorivivozu/recovery_start.html")
        << "round " << round << ": " << Where("notice" + round);
    b_->GetMainFrame()->ExecuteJavaScript("reload.click()");
    ASSERT_TRUE(StartPageBack("start" + round));
  }
}

// A load-error page ended: the start page comes back by itself, for each form of the page,
// and each time, whichever page it had been before.
TEST_F(WebProcessRecovery, ALoadErrorPageEndingTwentyTimesBringsTheStartPageBack) {
  struct Case {
    const char* name;
    std::string load;      // the page that fails
    bool shell;            // the shell's load-error page, else the page server's
    std::string document;  // the address of its load-error page's document
  } cases[] = {
      {"served", "http://webapps/rorivivozu/recovery_missing.tpl", false,
       "vidavo://webapps/rorivivozu/recovery_missing.tpl"},
      {"served-nocontroller", "vidavo://webapps/rorivivozu/recovery_nocontroller.tpl", false,
       "vidavo://webapps/rorivivozu/recovery_nocontroller.tpl"},
      {"shell", "http://webapps/rorivivozu/recovery_missing.tpl?shell", true,
       "vidavo://webapps/rorivivozu/recovery_missing.tpl?shell"},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < kRounds; ++i) {
      const std::string round = std::string(c.name) + std::to_string(i);
      ASSERT_EQ(ShowLoadError(c.load, c.shell, "error-" + round), c.document)
          << round << ": " << Where("diag-" + round);
      ASSERT_GT(zavtest::KillWebProcesses(), 0) << round;
      ASSERT_TRUE(StartPageBack("back-" + round));
    }
  }
}

// The web process ends while the load-error page is still loading: its answer has come (the
// page reports the 404), its document is not yet complete.
TEST_F(WebProcessRecovery, ALoadErrorPageEndingWhileItLoadsBringsTheStartPageBack) {
  const std::string answered =
      "Message: Failed to load resource: the server responded with a status of 404";
  auto count = [&] {
    std::string log = Console();
    size_t n = 0;
    for (size_t at = log.find(answered); at != std::string::npos; at = log.find(answered, at + 1))
      ++n;
    return n;
  };
  for (int i = 0; i < kRounds; ++i) {
    const std::string round = "loading" + std::to_string(i);
    const size_t before = count();
    b_->GetMainFrame()->LoadURL("http://webapps/rorivivozu/recovery_missing.tpl?" + round);
    ASSERT_TRUE(engine::RunMessageLoopUntil([&] { return count() > before; }, kBoundMs)) << round;
    ASSERT_GT(zavtest::KillWebProcesses(), 0) << round;
    ASSERT_TRUE(StartPageBack("back-" + round));
  }
}

}  // namespace
}  // namespace zavenko
