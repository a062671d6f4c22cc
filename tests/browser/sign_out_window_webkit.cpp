// The sign-in window after a log-out, for real: the shell with the program's own pages under
// WebKitGTK and openbox. Signed in, the main window fills the screen from its top-left
// corner; the log-out of main.html brings the 700 x 450 sign-in window back in the middle of
// the screen, as at the start, whichever comes first: the window's own sign-in rules or the
// page's "Window.Normal", which puts a window into the corner.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/browser/program_shell_fixture.h"

namespace zavenko {
namespace {

using engine::RefPtr;

class SignOutWindow : public ProgramShellTest {
 protected:
  // Waits until the window has `w` x `h` at (x, y), give or take `slack` pixels.
  static bool WaitPlaced(const RefPtr<engine::Browser>& b, int x, int y, int w, int h, int slack) {
    return engine::RunMessageLoopUntil(
        [&] {
          engine::Rect r = engine::GetWindowBounds(b);
          return r.width == w && r.height == h && std::abs(r.x - x) <= slack &&
                 std::abs(r.y - y) <= slack;
        },
        10000);
  }
  static std::string Where(const RefPtr<engine::Browser>& b) {
    engine::Rect r = engine::GetWindowBounds(b);
    return std::to_string(r.width) + "x" + std::to_string(r.height) + " at " + std::to_string(r.x) +
           "," + std::to_string(r.y);
  }
  // Signed in on main.html: the whole screen, from its corner.
  static void SignIn(const RefPtr<RootWindow>& window) {
    runner_->SetLoggedIn(true);
    window->ApplySizeRules();
    RefPtr<engine::Browser> b = window->GetBrowser();
    engine::Rect screen = engine::GetScreenBounds();
    ASSERT_TRUE(WaitPlaced(b, 0, 0, screen.width, screen.height, 0)) << Where(b);
    ASSERT_EQ(Report(b, "shell-" + std::to_string(++sign_ins_),
                     "window.zavShell && document.documentElement.dataset.ready === '1' ?"
                     " 'up' : null"),
              "up")
        << Console();
  }
  static int sign_ins_;
};
int SignOutWindow::sign_ins_ = 0;

TEST_F(SignOutWindow, SignInWindowComesBackCentredAfterLogOut) {
  runner_->SetLoggedIn(true);
  RefPtr<RootWindow> window = OpenMain("main.html");
  RefPtr<engine::Browser> b = window->GetBrowser();
  ASSERT_TRUE(b);
  const engine::Rect screen = engine::GetScreenBounds();
  const int centre_x = (screen.width - kLoggedOutWidth) / 2;
  const int centre_y = (screen.height - kLoggedOutHeight) / 2;

  struct Case {
    const char* how;
    // The sign-in rules run before the page's "Window.Normal" (the window's timer struck
    // between the page's two requests), else whenever their timer strikes.
    bool rules_first;
  } cases[] = {{"the log-out button", false}, {"rules before Window.Normal", true}};
  for (const Case& c : cases) {
    SignIn(window);
    if (c.rules_first) {
      runner_->SetLoggedIn(false);
      window->ApplySizeRules();
      b->GetMainFrame()->ExecuteJavaScript(
          "zav.query('Window.Normal').then(function() { location.href = 'index.html'; })");
    } else {
      b->GetMainFrame()->ExecuteJavaScript("document.getElementById('logout').click()");
    }
    ASSERT_EQ(Report(b, std::string("signed-out ") + c.how,
                     "/index\\.html$/.test(location.href) &&"
                     " document.documentElement.dataset.ready === '1' ? 'shown' : null"),
              "shown")
        << c.how << "\n"
        << Console();
    EXPECT_FALSE(runner_->IsLoggedIn()) << c.how;
    EXPECT_TRUE(WaitPlaced(b, centre_x, centre_y, kLoggedOutWidth, kLoggedOutHeight, 2))
        << c.how << ": " << Where(b) << ", the screen " << screen.width << "x" << screen.height;
    // And stays there when the rules look again.
    window->ApplySizeRules();
    EXPECT_TRUE(WaitPlaced(b, centre_x, centre_y, kLoggedOutWidth, kLoggedOutHeight, 2))
        << c.how << ": " << Where(b);
    // Back to the shell for the next round.
    b->GetMainFrame()->LoadURL("http://webapps/rorivivozu/main.html");
  }
}

}  // namespace
}  // namespace zavenko
