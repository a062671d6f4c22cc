// The main window's picture in crash reports, under the test display: a real GTK window of a
// known colour in a child that registers it and crashes, the picture program's time-out, and
// the picture program's answer to arguments it must refuse.
#include <cairo.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/crash_handler.h"
#include "tests/support/temp_dir.h"

// X11's headers define names such as "None" and "Bool" that gtest's headers use: last.
#include <gdk/gdkx.h>

namespace platform {
namespace {

constexpr double kRed = 0x33 / 255.0, kGreen = 0x66 / 255.0, kBlue = 0xcc / 255.0;
constexpr uint32_t kWindowRgb = 0x3366cc;

bool has_display() {
  const char* d = std::getenv("DISPLAY");
  return d && *d;
}

CrashHandlerConfig config_for(const std::string& root, const std::string& program,
                              int timeout_ms = 5000) {
  CrashHandlerConfig config;
  config.report_root = root;
  config.app_name = "zavtest";
  config.app_version = "2.0";
  config.picture_program = program;
  config.picture_timeout_ms = timeout_ms;
  return config;
}

gboolean paint_window(GtkWidget*, cairo_t* cr, gpointer drawn) {
  cairo_set_source_rgb(cr, kRed, kGreen, kBlue);
  cairo_paint(cr);
  *static_cast<bool*>(drawn) = true;
  return TRUE;
}

struct ChildWindow {
  GtkWidget* window;
  bool drawn = false;
  bool shown = false;
};

// After the first frame that drew the window: the server has the pixels once it answers.
void after_paint(GdkFrameClock*, gpointer data) {
  auto* child = static_cast<ChildWindow*>(data);
  if (!child->drawn || child->shown) return;
  gdk_display_sync(gtk_widget_get_display(child->window));
  child->shown = true;
}

// The child: a window painted in kWindowRgb, registered, then a crash. Its X size goes up
// `size_fd` first, so the test knows what the picture must measure.
[[noreturn]] void crash_with_window(const std::string& root, int size_fd) {
  if (!gtk_init_check(nullptr, nullptr)) ::_exit(8);
  ChildWindow child;
  child.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(child.window), 240, 160);
  gtk_widget_set_app_paintable(child.window, TRUE);
  g_signal_connect(child.window, "draw", G_CALLBACK(paint_window), &child.drawn);
  gtk_widget_realize(child.window);
  GdkWindow* gdk_window = gtk_widget_get_window(child.window);
  g_signal_connect(gdk_window_get_frame_clock(gdk_window), "after-paint", G_CALLBACK(after_paint),
                   &child);
  gtk_widget_show(child.window);
  while (!child.shown) gtk_main_iteration();

  const unsigned long xid = gdk_x11_window_get_xid(gdk_window);
  if (!InstallCrashHandler(config_for(root, ZAV_CRASH_PICTURE_PATH))) ::_exit(9);
  SetCrashWindow(xid);
  char size[64];
  int n = std::snprintf(size, sizeof(size), "%d %d\n", gdk_window_get_width(gdk_window),
                        gdk_window_get_height(gdk_window));
  if (::write(size_fd, size, static_cast<size_t>(n)) != n) ::_exit(10);
  ::close(size_fd);
  raise(SIGSEGV);
  ::_exit(0);
}

// Runs `body` in a child and answers its wait status.
template <typename Body>
int in_child(Body body) {
  pid_t pid = ::fork();
  if (pid == 0) body();
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

std::string single_report(const zavtest::TempDir& dir) {
  std::vector<std::string> reports = PendingCrashReports(dir.Join("reports"));
  return reports.size() == 1 ? reports[0] : std::string();
}

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

TEST(CrashPicture, ReportHoldsThePictureOfTheRegisteredWindow) {
  ASSERT_TRUE(has_display()) << "run under the test display (scripts/with-display.sh)";
  zavtest::TempDir dir;
  int size_pipe[2];
  ASSERT_EQ(::pipe(size_pipe), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(size_pipe[0]);
    crash_with_window(dir.Join("reports"), size_pipe[1]);
  }
  ::close(size_pipe[1]);
  char size[64] = {};
  ssize_t got = 0;
  for (ssize_t r; (r = ::read(size_pipe[0], size + got, sizeof(size) - 1 - got)) > 0;) got += r;
  ::close(size_pipe[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child ended with " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  int width = 0, height = 0;
  ASSERT_EQ(std::sscanf(size, "%d %d", &width, &height), 2);

  std::string report = single_report(dir);
  ASSERT_FALSE(report.empty());
  EXPECT_FALSE(exists(report + kCrashPicturePartName));
  cairo_surface_t* png = cairo_image_surface_create_from_png((report + kCrashPictureName).c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS) << "no picture in " << report;
  EXPECT_EQ(cairo_image_surface_get_width(png), width);
  EXPECT_EQ(cairo_image_surface_get_height(png), height);
  const unsigned char* data = cairo_image_surface_get_data(png);
  const int stride = cairo_image_surface_get_stride(png);
  int wrong = 0;
  uint32_t first_wrong = 0;
  for (int y = 0; y < cairo_image_surface_get_height(png); ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int x = 0; x < cairo_image_surface_get_width(png); ++x) {
      if ((row[x] & 0xffffff) != kWindowRgb && wrong++ == 0) first_wrong = row[x];
    }
  }
  EXPECT_EQ(wrong, 0) << "first wrong pixel " << std::hex << first_wrong;
  cairo_surface_destroy(png);
}

// The report is complete, in time and without a picture when the picture cannot be taken.
TEST(CrashPicture, ReportWithoutAPictureWhenThePictureProgramFailsOrHangs) {
  ASSERT_TRUE(has_display()) << "run under the test display (scripts/with-display.sh)";
  zavtest::TempDir dir;
  // Hangs after telling who it is: the handler must kill it at its time-out.
  dir.WriteFile("hang.sh", "#!/bin/sh\necho $$ > \"$1/hang.pid\"\nexec sleep 600\n");
  ASSERT_EQ(::chmod(dir.Join("hang.sh").c_str(), 0700), 0);
  struct Case {
    const char* name;
    std::string program;
    unsigned long window;
  } cases[] = {
      {"no such window", ZAV_CRASH_PICTURE_PATH, 0x3fffffff},
      {"no such program", dir.Join("missing-program"), 0x3fffffff},
      {"program hangs", dir.Join("hang.sh"), 0x3fffffff},
  };
  for (const Case& c : cases) {
    zavtest::TempDir reports;
    int status = in_child([&] {
      if (!InstallCrashHandler(config_for(reports.Join("reports"), c.program, 1500))) ::_exit(9);
      SetCrashWindow(c.window);
      raise(SIGSEGV);
      ::_exit(0);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << c.name;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV) << c.name;
    std::vector<std::string> found = PendingCrashReports(reports.Join("reports"));
    ASSERT_EQ(found.size(), 1u) << c.name;
    EXPECT_TRUE(exists(found[0] + "crash.txt")) << c.name;
    EXPECT_FALSE(exists(found[0] + kCrashPictureName)) << c.name;
    EXPECT_FALSE(exists(found[0] + kCrashPicturePartName)) << c.name;
    if (c.program == dir.Join("hang.sh")) {
      std::string pid_text = reports.ReadFile(found[0].substr(reports.path().size()) + "hang.pid");
      pid_t helper = static_cast<pid_t>(std::atoi(pid_text.c_str()));
      ASSERT_GT(helper, 0);
      EXPECT_NE(::kill(helper, 0), 0) << "the hanging picture program still runs";
      EXPECT_EQ(errno, ESRCH);
    }
  }
}

// Arguments the picture program refuses with a clear answer, writing nothing.
TEST(CrashPicture, PictureProgramRefusesBadArguments) {
  ASSERT_TRUE(has_display()) << "run under the test display (scripts/with-display.sh)";
  zavtest::TempDir dir;
  dir.WriteFile("report/a-file", "");
  ASSERT_EQ(::symlink(dir.Join("report").c_str(), dir.Join("link").c_str()), 0);
  const std::string folder = dir.Join("report");
  struct Case {
    std::vector<std::string> args;
    int exit_code;
  } cases[] = {
      {{}, 2},
      {{folder}, 2},
      {{folder, "12345", "extra"}, 2},
      {{"report", "12345"}, 2},
      {{folder + "/../report", "12345"}, 2},
      {{folder + "/..", "12345"}, 2},
      {{"/" + std::string(100000, 'a'), "12345"}, 2},
      {{folder + "/a-file", "12345"}, 2},
      {{dir.Join("link"), "12345"}, 2},
      {{dir.Join("missing"), "12345"}, 2},
      {{folder, ""}, 2},
      {{folder, "0"}, 2},
      {{folder, "abc"}, 2},
      {{folder, "12a"}, 2},
      {{folder, "-5"}, 2},
      {{folder, "99999999999"}, 2},
      {{folder, "4294967296"}, 2},
      {{folder, "1073741823"}, 3},  // a well-formed id of no window
  };
  for (const Case& c : cases) {
    int status = in_child([&] {
      std::vector<char*> argv{const_cast<char*>(ZAV_CRASH_PICTURE_PATH)};
      for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 2);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    });
    std::string shown = c.args.empty() ? "(none)" : c.args[0].substr(0, 80);
    if (c.args.size() > 1) shown += " " + c.args[1];
    ASSERT_TRUE(WIFEXITED(status)) << shown;
    EXPECT_EQ(WEXITSTATUS(status), c.exit_code) << shown;
  }
  EXPECT_FALSE(exists(folder + "/" + kCrashPictureName));
  EXPECT_FALSE(exists(folder + "/" + kCrashPicturePartName));
}

}  // namespace
}  // namespace platform
