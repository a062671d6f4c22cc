// The real pointer and keyboard on the test's X display (XTest), and the screen as the user
// sees it, for the tests of what only the window draws: a full-screen video is drawn by the
// window, not in the page's own snapshot. Include after the program's headers: Xlib's macros
// take names they use. UI thread only.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <string>

#include "engine/app.h"
#include "tests/browser/screen_shot.h"

namespace zavtest {

// Runs the message loop for `ms`, so that the window and the page take what was sent.
inline void Pump(int ms) {
  zavenko::engine::RunMessageLoopUntil([] { return false; }, ms);
}

// Script that finds, in the shell, the popup's document (popup()), the video in it
// (video()), and an element's centre in the shell's coordinates as "x,y" (centre(e)).
inline constexpr char kPopupVideoScript[] =
    "function popup() { var o = document.getElementById('popup'); return o && o.contentDocument; }"
    "function video() { var p = popup(); return p && p.getElementById('video'); }"
    "function centre(e) { var o = document.getElementById('popup').getBoundingClientRect(),"
    "  r = e.getBoundingClientRect();"
    "  return Math.round(o.left + r.left + r.width / 2) + ',' + Math.round(o.top + r.top + "
    "r.height / 2); }";

class RealInput {
 public:
  RealInput() : d_(XOpenDisplay(nullptr)) {}
  ~RealInput() {
    if (d_) XCloseDisplay(d_);
  }
  RealInput(const RealInput&) = delete;
  RealInput& operator=(const RealInput&) = delete;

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
  // How many pixels of the screen are of a saturated yellow (the test videos' bar).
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
  // The screen, kept as page-shots/<name>.png.
  void Shot(const std::string& name) const { KeepScreen(d_, name); }

 private:
  Display* d_;
};

}  // namespace zavtest
