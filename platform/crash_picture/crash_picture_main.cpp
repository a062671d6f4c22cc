// The picture program of crash reports: started by the crash handler of a crashed process as
// `zavclient_crash_picture <report folder> <window id>`, it reads the window's pixels from the
// X server (DISPLAY) and writes them to "window.png" in the report folder. Only the pixels go
// into the file. It is written under another name and renamed when complete, so the handler
// killing it at its time-out leaves no half-written picture. Single-threaded.
//
// Exit codes: 0 written, 2 bad arguments, 3 no picture (no display, no such window, window
// not shown), 4 the file could not be written.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/crash_handler.h"

namespace {

bool g_x_error = false;

// Xlib's default handler ends the program with a message; a vanished window is an answer.
int note_x_error(Display*, XErrorEvent*) {
  g_x_error = true;
  return 0;
}

// A window id: decimal digits only, not 0, within the 32 bits of the X protocol.
bool parse_window_id(const char* text, Window* out) {
  size_t n = std::strlen(text);
  if (n == 0 || n > 10) return false;
  unsigned long long v = 0;
  for (size_t i = 0; i < n; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + static_cast<unsigned>(text[i] - '0');
  }
  if (v == 0 || v > 0xFFFFFFFFull) return false;
  *out = static_cast<Window>(v);
  return true;
}

// An absolute path of an existing folder (not a link to one), without "..".
bool valid_folder(const std::string& folder) {
  if (folder.empty() || folder[0] != '/' || folder.size() >= PATH_MAX - 32) return false;
  if (folder.find("/../") != std::string::npos ||
      (folder.size() >= 3 && folder.compare(folder.size() - 3, 3, "/..") == 0))
    return false;
  struct stat st;
  return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The shift and width of a colour mask of the visual.
void mask_shape(unsigned long mask, int* shift, int* bits) {
  *shift = 0;
  *bits = 0;
  if (!mask) return;
  while (!(mask & 1)) {
    mask >>= 1;
    ++*shift;
  }
  while (mask & 1) {
    mask >>= 1;
    ++*bits;
  }
}

uint32_t channel(unsigned long pixel, int shift, int bits) {
  if (bits == 0) return 0;
  uint32_t v = static_cast<uint32_t>((pixel >> shift) & ((1ul << bits) - 1));
  return bits >= 8 ? v >> (bits - 8) : v * 255 / ((1u << bits) - 1);
}

// The visible part of `window` as an RGB image; nullptr when there is none.
cairo_surface_t* grab(Display* dpy, Window window) {
  XWindowAttributes attrs;
  if (!XGetWindowAttributes(dpy, window, &attrs) || g_x_error) return nullptr;
  if (attrs.map_state != IsViewable || !attrs.visual || attrs.visual->c_class != TrueColor)
    return nullptr;
  // XGetImage answers only for the part of a window that lies on the screen.
  int root_x = 0, root_y = 0;
  Window child;
  if (!XTranslateCoordinates(dpy, window, attrs.root, 0, 0, &root_x, &root_y, &child))
    return nullptr;
  const int screen_w = WidthOfScreen(attrs.screen), screen_h = HeightOfScreen(attrs.screen);
  const int x0 = std::max(root_x, 0), y0 = std::max(root_y, 0);
  const int x1 = std::min(root_x + attrs.width, screen_w);
  const int y1 = std::min(root_y + attrs.height, screen_h);
  if (x1 <= x0 || y1 <= y0) return nullptr;
  const int w = x1 - x0, h = y1 - y0;
  XImage* image = XGetImage(dpy, window, x0 - root_x, y0 - root_y, static_cast<unsigned>(w),
                            static_cast<unsigned>(h), AllPlanes, ZPixmap);
  if (!image || g_x_error) {
    if (image) XDestroyImage(image);
    return nullptr;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    XDestroyImage(image);
    cairo_surface_destroy(surface);
    return nullptr;
  }
  int rs, rb, gs, gb, bs, bb;
  mask_shape(attrs.visual->red_mask, &rs, &rb);
  mask_shape(attrs.visual->green_mask, &gs, &gb);
  mask_shape(attrs.visual->blue_mask, &bs, &bb);
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < h; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      unsigned long p = XGetPixel(image, x, y);
      row[x] = channel(p, rs, rb) << 16 | channel(p, gs, gb) << 8 | channel(p, bs, bb);
    }
  }
  cairo_surface_mark_dirty(surface);
  XDestroyImage(image);
  return surface;
}

}  // namespace

int main(int argc, char** argv) {
  Window window = 0;
  if (argc != 3 || !valid_folder(argv[1]) || !parse_window_id(argv[2], &window)) {
    std::fprintf(stderr, "usage: zavclient_crash_picture <report folder> <window id>\n");
    return 2;
  }
  std::string folder = argv[1];
  if (folder.back() != '/') folder += '/';

  XSetErrorHandler(note_x_error);
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    std::fprintf(stderr, "zavclient_crash_picture: no display\n");
    return 3;
  }
  cairo_surface_t* picture = grab(dpy, window);
  XCloseDisplay(dpy);
  if (!picture) {
    std::fprintf(stderr, "zavclient_crash_picture: window %s has no picture\n", argv[2]);
    return 3;
  }
  const std::string part = folder + platform::kCrashPicturePartName;
  const std::string done = folder + platform::kCrashPictureName;
  bool written = cairo_surface_write_to_png(picture, part.c_str()) == CAIRO_STATUS_SUCCESS &&
                 ::rename(part.c_str(), done.c_str()) == 0;
  cairo_surface_destroy(picture);
  if (!written) {
    ::unlink(part.c_str());
    std::fprintf(stderr, "zavclient_crash_picture: cannot write %s\n", done.c_str());
    return 4;
  }
  return 0;
}
