// The X screen as the user sees it, for the tests of what only the window draws (a full-screen
// video, a focus ring, a window's own frame). Include after the program's headers: Xlib's
// macros take names they use. Needs ZAV_PAGE_SHOTS_DIR.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <filesystem>
#include <string>

namespace zavtest {

// The colour (0xRRGGBB) of the pixel at `x`, `y` of `w`; 0 when the window refuses the read.
inline unsigned long PixelAt(Display* d, Window w, int x, int y) {
  XImage* image = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0;
  const unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFF;
  XDestroyImage(image);
  return p;
}

// Keeps the whole screen of `d` as page-shots/<name>.png.
inline void KeepScreen(Display* d, const std::string& name) {
  std::filesystem::create_directories(ZAV_PAGE_SHOTS_DIR);
  const int screen = DefaultScreen(d);
  cairo_surface_t* s = cairo_xlib_surface_create(d, DefaultRootWindow(d), DefaultVisual(d, screen),
                                                 DisplayWidth(d, screen), DisplayHeight(d, screen));
  cairo_surface_write_to_png(s, (std::string(ZAV_PAGE_SHOTS_DIR) + "/" + name + ".png").c_str());
  cairo_surface_destroy(s);
}

}  // namespace zavtest
