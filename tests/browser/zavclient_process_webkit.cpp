// The zavclient program as a whole: a second start hands its token to the running one and
// ends with -1; a first start opens the main window and, closed by the desktop, shuts down
// in order (closed notice, exit code 0, browser cache cleared).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "browser/process_entry.h"
#include "platform/single_instance_lock.h"
#include "platform/window_message.h"
#include "tests/support/exam_window_receiver.h"
#include "tests/support/temp_dir.h"
#include "zavenko/util/command_line_token.h"
#include "zavenko/util/exam_window_notice.h"
#include "zavenko/util/file_util.h"

// Last: Xlib's macros would clash with the names above.
#include "tests/browser/program_process.h"

namespace zavenko {
namespace {

using zavtest::CloseByTheDesktop;
using zavtest::FindWindowTitled;
using zavtest::WaitExit;

// Starts the program with `args`; `keep_display` false runs it without a display.
pid_t Start(const std::vector<std::string>& args, bool keep_display, const std::string& cwd) {
  pid_t pid = fork();
  if (pid == 0) {
    if (!keep_display) unsetenv("DISPLAY");
    if (chdir(cwd.c_str()) != 0) _exit(127);
    std::vector<char*> argv;
    std::string program = ZAV_PROGRAM_PATH;
    argv.push_back(&program[0]);
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

class ZavclientProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    // The single-instance lock lives in the runtime folder: a private one per test.
    setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
  }
  zavtest::TempDir runtime_;
};

TEST_F(ZavclientProcess, SecondStartHandsTheTokenOverAndExitsMinusOne) {
  platform::SingleInstanceLock running(kSingleInstanceName);
  ASSERT_TRUE(running.acquired());
  // Waits for other tests that listen under the main window's name.
  zavtest::NoticeReceiver main_window(kMainWindowClass, kMainWindowTitle);
  ASSERT_TRUE(main_window.listening());
  struct Case {
    std::vector<std::string> args;
    std::u16string token;
  } cases[] = {{{"token=abc-1"}, u"abc-1"}, {{}, u""}};
  for (const Case& c : cases) {
    // Without a display: a start that went on would fail at the engine with another code.
    size_t before = main_window.Notices().size();
    EXPECT_EQ(WaitExit(Start(c.args, false, runtime_.path()), std::chrono::seconds(20)), 255);
    auto got = main_window.WaitFor(before + 1, std::chrono::seconds(5));
    ASSERT_EQ(got.size(), before + 1);
    EXPECT_EQ(got.back().code, kTokenHandOverCode);
    EXPECT_EQ(TokenFromHandOver(got.back().bytes), c.token);
  }
}

TEST_F(ZavclientProcess, WithoutADisplayAFirstStartEndsWithAnErrorCode) {
  EXPECT_EQ(WaitExit(Start({}, false, runtime_.path()), std::chrono::seconds(30)),
            kEngineFailedExitCode);
}

// The main window of a start, found by its title once the window manager shows it.
Window WaitMainWindow(Display* d) {
  Window w = 0;
  for (int i = 0; i < 300 && !w; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    w = FindWindowTitled(d, DefaultRootWindow(d), "扎文柯教师端");
  }
  XWindowAttributes attrs{};
  for (int i = 0; w && i < 100; ++i) {
    XGetWindowAttributes(d, w, &attrs);
    if (attrs.map_state == IsViewable) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return w;
}

// The colour of the window's pixel (x, y) once it is `rgb`, or the last one seen.
unsigned long WaitPixel(Display* d, Window w, int x, int y, unsigned long rgb) {
  unsigned long pixel = 0;
  for (int i = 0; i < 100; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    XImage* image = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) continue;
    pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    if (pixel == rgb) break;
  }
  return pixel;
}

// The window manager's frame of `w` (the window itself when it has none), on the screen.
XRectangle FrameOf(Display* d, Window w) {
  Window root = DefaultRootWindow(d), top = w;
  for (;;) {
    Window r, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, top, &r, &parent, &children, &n)) break;
    if (children) XFree(children);
    if (parent == root || parent == 0) break;
    top = parent;
  }
  XWindowAttributes a{};
  XGetWindowAttributes(d, top, &a);
  return {static_cast<short>(a.x), static_cast<short>(a.y), static_cast<unsigned short>(a.width),
          static_cast<unsigned short>(a.height)};
}

// The first work area the window manager announces; the whole screen without one.
XRectangle WorkArea(Display* d) {
  XRectangle area = {0, 0, static_cast<unsigned short>(DisplayWidth(d, DefaultScreen(d))),
                     static_cast<unsigned short>(DisplayHeight(d, DefaultScreen(d)))};
  Atom type;
  int format;
  unsigned long n, rest;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_WORKAREA", False), 0, 4,
                         False, XA_CARDINAL, &type, &format, &n, &rest, &data) == Success &&
      data && n == 4 && format == 32) {
    const long* v = reinterpret_cast<const long*>(data);
    area = {static_cast<short>(v[0]), static_cast<short>(v[1]), static_cast<unsigned short>(v[2]),
            static_cast<unsigned short>(v[3])};
  }
  if (data) XFree(data);
  return area;
}

// True once a window manager runs on the display (it announces itself on the root window);
// a display started for the tests may get its window manager a moment after the tests begin.
bool WaitWindowManager(Display* d) {
  Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  for (int i = 0; i < 200; ++i) {
    Atom type;
    int format;
    unsigned long n = 0, rest;
    unsigned char* data = nullptr;
    bool found = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type,
                                    &format, &n, &rest, &data) == Success &&
                 data && n == 1;
    if (data) XFree(data);
    if (found) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

void WaitMainWindowNameFree() {
  for (int i = 0; i < 400 && platform::WindowExists(kMainWindowClass, kMainWindowTitle); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

TEST_F(ZavclientProcess, FirstStartOpensTheMainWindowAndShutsDownInOrder) {
  Display* d = XOpenDisplay(nullptr);
  ASSERT_TRUE(d) << "no display: run under xvfb-run with openbox";
  zavtest::ExamWindowReceiver exam;
  ASSERT_TRUE(exam.listening());
  // The program listens under the main window's name: wait for other tests to let it go.
  WaitMainWindowNameFree();
  pid_t pid = Start({}, true, runtime_.path());

  Window w = WaitMainWindow(d);
  ASSERT_TRUE(w) << "no main window";
  XWindowAttributes attrs{};
  XGetWindowAttributes(d, w, &attrs);
  EXPECT_EQ(attrs.width, 700);
  EXPECT_EQ(attrs.height, 450);
  // The sign-in window is shown: its title bar's colour runs across the top.
  EXPECT_EQ(WaitPixel(d, w, 350, 20, 0x2F7DE1), 0x2F7DE1u);

  CloseByTheDesktop(d, w);
  EXPECT_EQ(WaitExit(pid, std::chrono::seconds(20)), 0);
  auto notices = exam.WaitFor(1, std::chrono::seconds(5));
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(notices[0].code, kExamNoticeWindowClosed);
  std::string program = ZAV_PROGRAM_PATH;
  std::string cache = program.substr(0, program.rfind('/') + 1) + "cache";
  EXPECT_FALSE(PathExists(cache + "/WebKitCache"));
  XCloseDisplay(d);
}

TEST_F(ZavclientProcess, MainWindowIsCentredOnTheWorkAreaAtEveryStart) {
  Display* d = XOpenDisplay(nullptr);
  ASSERT_TRUE(d) << "no display: run under xvfb-run with openbox";
  ASSERT_TRUE(WaitWindowManager(d)) << "no window manager: run under openbox";
  zavtest::ExamWindowReceiver exam;
  ASSERT_TRUE(exam.listening());
  const XRectangle area = WorkArea(d);
  // The window manager frames the window after it is mapped, at its own pace: a start that
  // centred on the unframed window landed off-centre about every second time.
  for (int start = 0; start < 5; ++start) {
    WaitMainWindowNameFree();
    pid_t pid = Start({}, true, runtime_.path());
    Window w = WaitMainWindow(d);
    ASSERT_TRUE(w) << "start " << start;
    ASSERT_EQ(WaitPixel(d, w, 350, 20, 0x2F7DE1), 0x2F7DE1u) << "start " << start;
    XRectangle frame = FrameOf(d, w);
    EXPECT_NEAR(frame.x, area.x + (area.width - frame.width) / 2, 1) << "start " << start;
    EXPECT_NEAR(frame.y, area.y + (area.height - frame.height) / 2, 1) << "start " << start;
    CloseByTheDesktop(d, w);
    ASSERT_EQ(WaitExit(pid, std::chrono::seconds(20)), 0) << "start " << start;
  }
  XCloseDisplay(d);
}

}  // namespace
}  // namespace zavenko
