#include "zavenko/util/crash_reporter.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/crash_handler.h"
#include "tests/fake_service/fake_service.h"
#include "tests/support/exam_window_receiver.h"
#include "tests/support/temp_dir.h"
#include "zavenko/util/build_settings.h"
#include "zavenko/util/file_util.h"

namespace zavenko {
namespace {

TEST(CrashReporter, CrashTellsTheExamWindowAndLeavesAReportWithoutDatabases) {
  zavtest::TempDir dir;
  // A program folder with databases beside the test: none of them may go into a report.
  dir.WriteFile("sys.db", "accounts");
  SetCrashReportFolder(dir.Join("reports"));
  zavtest::ExamWindowReceiver window;
  ASSERT_TRUE(window.listening());

  pid_t pid = ::fork();
  if (pid == 0) {
    if (!InstallCrashReporter()) ::_exit(9);
    volatile int* p = nullptr;
    *p = 42;
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  auto notices = window.WaitFor(1, std::chrono::seconds(5));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].code, 2026u);
  EXPECT_TRUE(notices[0].bytes.empty());

  auto reports = platform::PendingCrashReports(dir.Join("reports"));
  ASSERT_EQ(reports.size(), 1u);
  std::string crash;
  ASSERT_TRUE(ReadFileToString(reports[0] + "crash.txt", crash));
  EXPECT_NE(crash.find("version: 2.0"), std::string::npos);
  EXPECT_FALSE(PathExists(reports[0] + "sys.db"));
  SetCrashReportFolder("");
}

TEST(CrashReporter, PendingReportsAreSentByTheNextStartAndKeptWhileTheServerIsAway) {
  zavtest::TempDir dir;
  SetCrashReportFolder(dir.Join("reports"));
  EXPECT_EQ(CrashReportFolder(), dir.Join("reports/"));
  dir.WriteFile("reports/000000000001-10/crash.txt", "signal: SIGSEGV\n");
  dir.WriteFile("reports/000000000001-10/backtrace.txt", "frame\n");
  dir.WriteFile("reports/000000000001-10/window.png", "PNG-BYTES");
  dir.WriteFile("reports/000000000001-10/report.done", "");

  // Nobody listens on this port: the report stays for the next try.
  EXPECT_EQ(SendPendingCrashReports("http://127.0.0.1:9/index.do?action=sendErr"), 0);
  EXPECT_EQ(platform::PendingCrashReports(dir.Join("reports")).size(), 1u);

  zavtest::FakeService service;
  ASSERT_TRUE(service.Start());
  service.Override("index.do?action=sendErr",
                   [](const zavtest::FakeRequest&, zavtest::FakeService&) {
                     return zavtest::FakeReply::Json("{\"result\":true}");
                   });
  EXPECT_EQ(SendPendingCrashReports(service.BaseUrl() + "index.do?action=sendErr"), 1);
  auto got = service.RequestsFor("index.do?action=sendErr");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].method, "POST");
  EXPECT_NE(got[0].body.find("signal: SIGSEGV"), std::string::npos);
  EXPECT_NE(got[0].body.find("Content-Type: image/png\r\n\r\nPNG-BYTES"), std::string::npos);
  EXPECT_TRUE(platform::PendingCrashReports(dir.Join("reports")).empty());
  SetCrashReportFolder("");
}

TEST(CrashReporter, ReportAddressIsTheServersErrorEndpoint) {
  BuildSettings settings = GetBuildSettings();
  settings.server_base = "http://127.0.0.1:18080/zav/";
  SetBuildSettings(settings);
  EXPECT_EQ(CrashReportUrl(), "http://127.0.0.1:18080/zav/index.do?action=sendErr");
}

}  // namespace
}  // namespace zavenko
