#include "platform/crash_handler.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/unique_fd.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

char g_hook_marker[512];

void write_hook_marker() {
  UniqueFd marker(::open(g_hook_marker, O_WRONLY | O_CREAT | O_TRUNC, 0600));
}

// The crash happens in a child so the test process survives it.
int crash_child(const std::string& root, int how) {
  pid_t pid = ::fork();
  if (pid == 0) {
    CrashHandlerConfig config;
    config.report_root = root;
    config.app_name = "zavtest";
    config.app_version = "2.0";
    config.exit_hook = write_hook_marker;
    if (!InstallCrashHandler(config)) ::_exit(9);
    if (how == 0) {
      volatile int* p = nullptr;
      *p = 1;
    } else {
      std::abort();
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

TEST(CrashHandler, CrashLeavesACompleteReportAndRunsTheHook) {
  struct Case {
    int how;
    int signal;
    const char* name;
  } cases[] = {{0, SIGSEGV, "SIGSEGV"}, {1, SIGABRT, "SIGABRT"}};
  for (const Case& c : cases) {
    zavtest::TempDir dir;
    std::snprintf(g_hook_marker, sizeof(g_hook_marker), "%s", dir.Join("hook-ran").c_str());
    int status = crash_child(dir.Join("reports/crash"), c.how);
    ASSERT_TRUE(WIFSIGNALED(status)) << c.name;
    EXPECT_EQ(WTERMSIG(status), c.signal);

    std::vector<std::string> reports = PendingCrashReports(dir.Join("reports/crash"));
    ASSERT_EQ(reports.size(), 1u) << c.name;
    std::string crash = dir.ReadFile(reports[0].substr(dir.path().size()) + "crash.txt");
    EXPECT_NE(crash.find("program: zavtest\nversion: 2.0\n"), std::string::npos);
    EXPECT_NE(crash.find(std::string("signal: ") + c.name), std::string::npos);
    EXPECT_FALSE(dir.ReadFile(reports[0].substr(dir.path().size()) + "backtrace.txt").empty());
    EXPECT_EQ(::access(g_hook_marker, F_OK), 0) << "exit hook did not run";
  }
}

TEST(CrashHandler, UnfinishedReportsAreNotPending) {
  zavtest::TempDir dir;
  dir.WriteFile("r/000000000001-1/crash.txt", "cut short");
  dir.WriteFile("r/000000000002-2/crash.txt", "whole");
  dir.WriteFile("r/000000000002-2/report.done", "");
  dir.WriteFile("r/stray-file", "");
  std::vector<std::string> reports = PendingCrashReports(dir.Join("r"));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], dir.Join("r/000000000002-2/"));
  EXPECT_TRUE(PendingCrashReports(dir.Join("missing")).empty());
}

}  // namespace
}  // namespace platform
