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
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace zavenko {
namespace {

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

// The exit code, or -1000 when the program did not end in time (it is killed then).
int WaitExit(pid_t pid, int timeout_ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    if (waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : -2000 - WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1000;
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
    EXPECT_EQ(WaitExit(Start(c.args, false, runtime_.path()), 20000), 255);
    auto got = main_window.WaitFor(before + 1, std::chrono::seconds(5));
    ASSERT_EQ(got.size(), before + 1);
    EXPECT_EQ(got.back().code, kTokenHandOverCode);
    EXPECT_EQ(TokenFromHandOver(got.back().bytes), c.token);
  }
}

TEST_F(ZavclientProcess, WithoutADisplayAFirstStartEndsWithAnErrorCode) {
  EXPECT_EQ(WaitExit(Start({}, false, runtime_.path()), 30000), kEngineFailedExitCode);
}

// The top-level X window titled `title`, searched through the window manager's frames.
Window FindWindowTitled(Display* d, Window w, const std::string& title) {
  Atom name = XInternAtom(d, "_NET_WM_NAME", False), utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom type;
  int format;
  unsigned long n, rest;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, name, 0, 256, False, utf8, &type, &format, &n, &rest, &data) ==
          Success &&
      data) {
    bool match = std::string(reinterpret_cast<char*>(data), n) == title;
    XFree(data);
    if (match) return w;
  }
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !found; ++i) found = FindWindowTitled(d, children[i], title);
    if (children) XFree(children);
  }
  return found;
}

TEST_F(ZavclientProcess, FirstStartOpensTheMainWindowAndShutsDownInOrder) {
  Display* d = XOpenDisplay(nullptr);
  ASSERT_TRUE(d) << "no display: run under xvfb-run with openbox";
  zavtest::ExamWindowReceiver exam;
  ASSERT_TRUE(exam.listening());
  // The program listens under the main window's name: wait for other tests to let it go.
  for (int i = 0; i < 400 && platform::WindowExists(kMainWindowClass, kMainWindowTitle); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  pid_t pid = Start({}, true, runtime_.path());

  Window w = 0;
  for (int i = 0; i < 300 && !w; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    w = FindWindowTitled(d, DefaultRootWindow(d), "扎文柯教师端");
  }
  ASSERT_TRUE(w) << "no main window";
  XWindowAttributes attrs{};
  for (int i = 0; i < 100; ++i) {
    XGetWindowAttributes(d, w, &attrs);
    if (attrs.map_state == IsViewable) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(attrs.width, 700);
  EXPECT_EQ(attrs.height, 450);
  // The start page is shown: its background colour fills the window's middle.
  unsigned long pixel = 0;
  for (int i = 0; i < 100; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    XImage* image = XGetImage(d, w, 350, 300, 1, 1, AllPlanes, ZPixmap);
    if (!image) continue;
    pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    if ((pixel & 0xFFFFFF) == 0x2F7DE1) break;
  }
  EXPECT_EQ(pixel & 0xFFFFFF, 0x2F7DE1u);

  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &ev);
  XFlush(d);
  EXPECT_EQ(WaitExit(pid, 20000), 0);
  auto notices = exam.WaitFor(1, std::chrono::seconds(5));
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(notices[0].code, kExamNoticeWindowClosed);
  std::string program = ZAV_PROGRAM_PATH;
  std::string cache = program.substr(0, program.rfind('/') + 1) + "cache";
  EXPECT_FALSE(PathExists(cache + "/WebKitCache"));
  XCloseDisplay(d);
}

}  // namespace
}  // namespace zavenko
