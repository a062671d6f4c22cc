// The real program names its main window to the crash set-up: a crash of a running start
// showing its sign-in page leaves a report whose picture is that window, at its size. The
// picture is kept in page-shots/ to be looked at.
#include <cairo.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/crash_handler.h"
#include "tests/support/temp_dir.h"
#include "zavenko/util/file_util.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/extensions/Xdamage.h>

#include "tests/browser/program_process.h"

namespace zavenko {
namespace {

// The program's main window once the window manager lists it as shown; 0 if it never is.
// Each change of the manager's list of clients wakes the search.
Window WaitMainWindow(Display* d, pid_t program) {
  Window root = DefaultRootWindow(d);
  XSelectInput(d, root, PropertyChangeMask);
  XSync(d, False);
  Atom client_list = XInternAtom(d, "_NET_CLIENT_LIST", False);
  for (;;) {
    Window w = zavtest::FindWindowTitled(d, root, "扎文柯教师端");
    XWindowAttributes attrs{};
    if (w && XGetWindowAttributes(d, w, &attrs) && attrs.map_state == IsViewable) return w;
    if (::waitpid(program, nullptr, WNOHANG) == program) return 0;
    XEvent ev;
    do XNextEvent(d, &ev);
    while (ev.type != PropertyNotify || ev.xproperty.atom != client_list);
  }
}

// The sign-in page's title bar colour, across the top of the window.
constexpr int kTitleBarX = 350, kTitleBarY = 20;
constexpr unsigned long kTitleBarRgb = 0x2F7DE1;

unsigned long PixelOf(Display* d, Window w, int x, int y) {
  XImage* image = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0;
  unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
  XDestroyImage(image);
  return pixel;
}

// Waits until the window shows the sign-in page, woken by each change of its contents.
void WaitSignInPage(Display* d, Window w) {
  int damage_event = 0, damage_error = 0;
  ASSERT_TRUE(XDamageQueryExtension(d, &damage_event, &damage_error));
  Damage damage = XDamageCreate(d, w, XDamageReportNonEmpty);
  while (PixelOf(d, w, kTitleBarX, kTitleBarY) != kTitleBarRgb) {
    XEvent ev;
    do XNextEvent(d, &ev);
    while (ev.type != damage_event + XDamageNotify);
    XDamageSubtract(d, damage, 0, 0);
  }
  XDamageDestroy(d, damage);
}

TEST(CrashPictureWebkit, CrashOfTheProgramLeavesAPictureOfItsMainWindow) {
  Display* d = XOpenDisplay(nullptr);
  ASSERT_TRUE(d) << "no display: run under scripts/with-display.sh";
  zavtest::TempDir runtime, state;
  pid_t pid = ::fork();
  if (pid == 0) {
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    setenv("XDG_STATE_HOME", state.path().c_str(), 1);
    if (chdir(runtime.path().c_str()) != 0) _exit(127);
    char program[] = ZAV_PROGRAM_PATH;
    char* argv[] = {program, nullptr};
    execv(program, argv);
    _exit(127);
  }
  Window w = WaitMainWindow(d, pid);
  ASSERT_TRUE(w) << "no main window";
  WaitSignInPage(d, w);
  XWindowAttributes attrs{};
  XGetWindowAttributes(d, w, &attrs);
  XCloseDisplay(d);

  ::kill(pid, SIGSEGV);
  EXPECT_EQ(zavtest::WaitExit(pid, std::chrono::seconds(30)), -2000 - SIGSEGV);

  std::vector<std::string> reports =
      platform::PendingCrashReports(state.Join("zavclient/crash_reports"));
  ASSERT_EQ(reports.size(), 1u);
  const std::string picture = reports[0] + platform::kCrashPictureName;
  cairo_surface_t* png = cairo_image_surface_create_from_png(picture.c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS) << "no picture in " << reports[0];
  EXPECT_EQ(cairo_image_surface_get_width(png), attrs.width);
  EXPECT_EQ(cairo_image_surface_get_height(png), attrs.height);
  if (cairo_image_surface_get_width(png) > kTitleBarX) {
    const unsigned char* row =
        cairo_image_surface_get_data(png) + kTitleBarY * cairo_image_surface_get_stride(png);
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(row)[kTitleBarX] & 0xFFFFFF, kTitleBarRgb);
  }
  ASSERT_TRUE(CreateDirectoryTree(ZAV_PAGE_SHOTS_DIR));
  EXPECT_EQ(cairo_surface_write_to_png(
                png, JoinPath(ZAV_PAGE_SHOTS_DIR, "crash-main-window.png").c_str()),
            CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(png);
}

}  // namespace
}  // namespace zavenko
