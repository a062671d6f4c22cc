// The phonics video through the real shell against the fake service on 127.0.0.1 with the demo
// data, worked with the real pointer and keyboard: the page's 全屏 takes the video full screen
// with its picture, and Esc brings it back without closing the popup around it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/window.h"
#include "tests/browser/demo_shell_fixture.h"

// After the program's headers: Xlib's macros take names they use.
#include "tests/browser/real_input.h"

namespace zavenko {
namespace {

using engine::RefPtr;
using zavtest::Pump;
using zavtest::RealInput;

class PhonicsVideoWindow : public DemoShellTest {
 protected:
  static std::string AskVideo(const RefPtr<engine::Browser>& b, const std::string& tag,
                              const std::string& expression, int timeout_ms = 30000) {
    return Ask(b, tag,
               "(function() {" + std::string(zavtest::kPopupVideoScript) + " return " + expression +
                   "; })()",
               timeout_ms);
  }
};

TEST_F(PhonicsVideoWindow, FullScreenShowsThePictureAndEscComesBackToThePopup) {
  RealInput input;
  ASSERT_TRUE(input.ok());
  RefPtr<engine::Browser> b = SignIn();
  ASSERT_TRUE(b);
  ASSERT_TRUE(runner_->SetUserCurBookPhonics(6101));
  Run(b, "window.zavShell.show('main_phonics.tpl');");
  const std::string units =
      "(function() { var f = content() && content().getElementById('units');"
      " return f && f.contentDocument; })()";
  // The lesson's fourth unit is its video: downloaded, then opened in the popup. The click is
  // made again until the download starts, since the list's script may not be running yet.
  ASSERT_EQ(Ask(b, "open",
                "(function(u) { var unit = u && u.querySelectorAll('.unit')[3];"
                " var go = unit && unit.querySelector('.go');"
                " if (!go || go.disabled) return null;"
                " go.click();"
                " return unit.classList.contains('already_zipfile') ? 'open' : null; })(" +
                    units + ")",
                60000),
            "open")
      << Routes();
  ASSERT_NE(AskVideo(b, "loaded", "video() && video().readyState >= 1 ? 'loaded' : null"),
            "<none>")
      << Console();

  engine::PresentWindow(b);
  Pump(300);
  const engine::Rect window = engine::GetWindowBounds(b);
  const std::string at = AskVideo(b, "button", "centre(popup().getElementById('full-screen'))");
  input.Click(window.x + std::stoi(at.substr(0, at.find(','))),
              window.y + std::stoi(at.substr(at.find(',') + 1)));
  ASSERT_EQ(AskVideo(b, "full",
                     "popup().fullscreenElement === video().parentElement &&"
                     " video().getBoundingClientRect().height > 0.9 * window.innerHeight ?"
                     " 'full' : null",
                     10000),
            "full")
      << Console();
  // The screen shows the video's picture: the test video's yellow bar, large.
  Pump(300);
  EXPECT_GT(input.CountYellow(), 50000);
  input.Shot("e2e_phonics_video_fullscreen");

  input.Key(XK_Escape);
  EXPECT_EQ(AskVideo(b, "back",
                     "!popup().fullscreenElement &&"
                     " video().getBoundingClientRect().width < window.innerWidth ? 'back' : null",
                     10000),
            "back");
  // Esc left full screen only: the popup and its video are still there.
  Pump(300);
  EXPECT_EQ(AskVideo(b, "open",
                     "!document.getElementById('overlay').hidden && video() ? 'open' : null", 5000),
            "open");
}

}  // namespace
}  // namespace zavenko
