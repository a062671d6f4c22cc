// A whole start of the program, from a program folder of the test's own whose zavclient.ini
// points every address at a service that accepts connections and never answers: the main
// window shows while the start-up's clock check and pings still wait, and closing it ends
// the program without waiting for them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The program's executable, its web-process extension and its pages, copied (links would
// lead the program back to the build's own folder and its settings).
void CopyProgram(const std::string& to) {
  const fs::path from = fs::path(ZAV_PROGRAM_PATH).parent_path();
  fs::copy_file(from / "zavclient", fs::path(to) / "zavclient");
  for (const char* folder : {"webext", "rorivivozu"})
    fs::copy(from / folder, fs::path(to) / folder, fs::copy_options::recursive);
}

pid_t Start(const std::string& program_folder) {
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(program_folder.c_str()) != 0) _exit(127);
    std::string program = program_folder + "zavclient";
    char* argv[] = {&program[0], nullptr};
    execv(program.c_str(), argv);
    _exit(127);
  }
  return pid;
}

// The exit code, or -1000 when the program did not end in time (it is killed then).
int WaitExit(pid_t pid, std::chrono::milliseconds timeout) {
  auto end = Clock::now() + timeout;
  int status = 0;
  while (Clock::now() < end) {
    if (waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : -2000 - WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1000;
}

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

TEST(ZavclientStartup, ASilentServiceDoesNotHoldTheMainWindowBack) {
  Display* d = XOpenDisplay(nullptr);
  ASSERT_TRUE(d) << "no display: run under xvfb-run with openbox";
  zavtest::TempDir runtime, program;
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  setenv("XDG_CONFIG_HOME", runtime.Join("config").c_str(), 1);
  CopyProgram(program.path());
  zavtest::LoopbackServer silent({}, /*silent=*/true);
  program.WriteFile("zavclient.ini",
                    "[zavclient]\nserverBase=" + silent.Url() + "\ninterfaceBase=" + silent.Url() +
                        "\ntimeServer=127.0.0.1\ntimePort=" + std::to_string(silent.port()) + "\n");

  const auto started = Clock::now();
  pid_t pid = Start(program.path());
  Window w = 0;
  while (!w && Clock::now() - started < std::chrono::seconds(30)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    w = FindWindowTitled(d, DefaultRootWindow(d), "扎文柯教师端");
  }
  const auto shown_after = Clock::now() - started;
  // The start-up asked the silent service (so the ini was read) and did not wait for it:
  // its checks take about 19 s, before them the window came after more than a minute.
  EXPECT_TRUE(silent.WaitForConnections(1, std::chrono::seconds(10)));
  ASSERT_TRUE(w) << "no main window";
  EXPECT_LT(shown_after, std::chrono::seconds(10));

  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &ev);
  XFlush(d);
  const auto closing = Clock::now();
  EXPECT_EQ(WaitExit(pid, std::chrono::seconds(20)), 0);
  EXPECT_LT(Clock::now() - closing, std::chrono::seconds(10));
  XCloseDisplay(d);
}

}  // namespace
