// A whole start of the program, from a program folder of the test's own whose zavclient.ini
// points every address at a service that accepts connections and never answers: the main
// window shows while the start-up's clock check and pings still wait, and closing it ends
// the program without waiting for them.
#include <gtest/gtest.h>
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
#include "tests/browser/program_process.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

TEST(ZavclientStartup, ASilentServiceDoesNotHoldTheMainWindowBack) {
  Display* d = XOpenDisplay(nullptr);
  ASSERT_TRUE(d) << "no display: run under xvfb-run with openbox";
  zavtest::TempDir runtime, program;
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  setenv("XDG_CONFIG_HOME", runtime.Join("config").c_str(), 1);
  zavtest::CopyProgram(ZAV_PROGRAM_PATH, program.path());
  zavtest::LoopbackServer silent({}, /*silent=*/true);
  program.WriteFile("zavclient.ini",
                    "[zavclient]\nserverBase=" + silent.Url() + "\ninterfaceBase=" + silent.Url() +
                        "\ntimeServer=127.0.0.1\ntimePort=" + std::to_string(silent.port()) + "\n");

  const auto started = Clock::now();
  pid_t pid = zavtest::StartProgram(program.path());
  Window w = 0;
  while (!w && Clock::now() - started < std::chrono::seconds(30)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    w = zavtest::FindWindowTitled(d, DefaultRootWindow(d), "扎文柯教师端");
  }
  const auto shown_after = Clock::now() - started;
  // The start-up asked the silent service (so the ini was read) and did not wait for it:
  // its checks take about 19 s, before them the window came after more than a minute.
  EXPECT_TRUE(silent.WaitForConnections(1, std::chrono::seconds(10)));
  ASSERT_TRUE(w) << "no main window";
  EXPECT_LT(shown_after, std::chrono::seconds(10));

  zavtest::CloseByTheDesktop(d, w);
  const auto closing = Clock::now();
  EXPECT_EQ(zavtest::WaitExit(pid, std::chrono::seconds(20)), 0);
  EXPECT_LT(Clock::now() - closing, std::chrono::seconds(10));
  XCloseDisplay(d);
}

}  // namespace
