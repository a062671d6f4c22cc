// The phonics video through the real shell against the fake service on 127.0.0.1 with the demo
// data, worked with the real pointer and keyboard: the page's 全屏 takes the video full screen
// with its picture, and Esc brings it back without closing the popup around it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/window.h"
#include "tests/browser/demo_shell_fixture.h"

// After the program's headers: Xlib's macros take names they use.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <cairo.h>

namespace zavenko {
namespace {

using engine::RefPtr;

void Pump(int ms) {
  engine::RunMessageLoopUntil([] { return false; }, ms);
}

class RealInput {
 public:
  RealInput() : d_(XOpenDisplay(nullptr)) {}
  ~RealInput() {
    if (d_) XCloseDisplay(d_);
  }
  bool ok() const { return d_ != nullptr; }
  void Move(int x, int y) {
    XTestFakeMotionEvent(d_, -1, x, y, 0);
    XFlush(d_);
    Pump(60);
  }
  void Click(int x, int y) {
    Move(x, y);
    XTestFakeButtonEvent(d_, 1, True, 0);
    XFlush(d_);
    Pump(40);
    XTestFakeButtonEvent(d_, 1, False, 0);
    XFlush(d_);
    Pump(60);
  }
  void Key(KeySym sym) {
    const KeyCode code = XKeysymToKeycode(d_, sym);
    XTestFakeKeyEvent(d_, code, True, 0);
    XTestFakeKeyEvent(d_, code, False, 0);
    XFlush(d_);
  }
  // How many pixels of the screen are of a saturated yellow.
  int CountYellow() const {
    const int screen = DefaultScreen(d_);
    XImage* image = XGetImage(d_, DefaultRootWindow(d_), 0, 0, DisplayWidth(d_, screen),
                              DisplayHeight(d_, screen), AllPlanes, ZPixmap);
    if (!image) return 0;
    int n = 0;
    for (int y = 0; y < image->height; ++y)
      for (int x = 0; x < image->width; ++x) {
        const unsigned long p = XGetPixel(image, x, y);
        n += ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) < 80;
      }
    XDestroyImage(image);
    return n;
  }
  // The screen as the user sees it, kept as page-shots/<name>.png: a full-screen video is
  // drawn by the window, not in the page's own snapshot.
  void Shot(const std::string& name) const {
    std::filesystem::create_directories(ZAV_PAGE_SHOTS_DIR);
    const int screen = DefaultScreen(d_);
    cairo_surface_t* s =
        cairo_xlib_surface_create(d_, DefaultRootWindow(d_), DefaultVisual(d_, screen),
                                  DisplayWidth(d_, screen), DisplayHeight(d_, screen));
    cairo_surface_write_to_png(s, (std::string(ZAV_PAGE_SHOTS_DIR) + "/" + name + ".png").c_str());
    cairo_surface_destroy(s);
  }

 private:
  Display* d_;
};

// The popup's document, and the video's box in the shell's coordinates.
const char kVideo[] =
    "function popup() { var o = document.getElementById('popup'); return o && o.contentDocument; }"
    "function video() { var p = popup(); return p && p.getElementById('video'); }"
    "function centre(e) { var o = document.getElementById('popup').getBoundingClientRect(),"
    "  r = e.getBoundingClientRect();"
    "  return Math.round(o.left + r.left + r.width / 2) + ',' + Math.round(o.top + r.top + r.height / 2); }";

class PhonicsVideoWindow : public DemoShellTest {
 protected:
  static std::string AskVideo(const RefPtr<engine::Browser>& b, const std::string& tag,
                              const std::string& expression, int timeout_ms = 30000) {
    return Ask(b, tag, "(function() {" + std::string(kVideo) + " return " + expression + "; })()",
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
