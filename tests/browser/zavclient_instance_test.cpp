// The real zavclient program started without $XDG_RUNTIME_DIR and with the temporary
// folder's "zavenko-<uid>" taken first: the single instance then holds through the private
// cache folder (a second start is handed over and ends with -1), and where no private folder
// can be had at all a start refuses to go on, with a message, instead of running beside a
// first one. No display: a start that went on would stop at the engine with another code.
// Each start is awaited on its exit (its standard error read to the end, then waitpid).
#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "browser/process_entry.h"
#include "platform/runtime_folder.h"
#include "platform/single_instance_lock.h"
#include "tests/support/exam_window_receiver.h"
#include "tests/support/temp_dir.h"
#include "zavenko/util/command_line_token.h"

namespace zavenko {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exit_code = -1;
  std::string error_output;
};

// Runs the program from `program_folder` with `args` and no display, to its end.
Outcome RunProgram(const std::string& program_folder, const std::vector<std::string>& args) {
  int err[2];
  if (::pipe(err) != 0) return Outcome();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(err[1], 2);
    ::close(err[0]);
    ::close(err[1]);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    if (::chdir(program_folder.c_str()) != 0) ::_exit(127);
    std::string program = program_folder + "zavclient";
    std::vector<std::string> copy = args;
    std::vector<char*> argv{&program[0]};
    for (std::string& a : copy) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(err[1]);
  Outcome out;
  char buf[4096];
  for (ssize_t n; (n = ::read(err[0], buf, sizeof buf)) != 0;) {
    if (n > 0)
      out.error_output.append(buf, static_cast<size_t>(n));
    else if (errno != EINTR)
      break;
  }
  ::close(err[0]);
  int status = 0;
  if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) out.exit_code = WEXITSTATUS(status);
  return out;
}

class ZavclientInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kNames) {
      const char* v = std::getenv(name);
      saved_.push_back(v ? std::make_pair(true, std::string(v)) : std::make_pair(false, ""));
    }
    // The program alone in a folder of its own: its log is written beside it.
    fs::copy_file(fs::path(ZAV_PROGRAM_PATH), fs::path(program_.path()) / "zavclient");
    tmp_ = root_.Join("tmp");
    ASSERT_EQ(::mkdir(tmp_.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(tmp_.c_str(), 01777), 0);
    squat_ = tmp_ + "/zavenko-" + std::to_string(::geteuid());
    ASSERT_EQ(::mkdir(squat_.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(squat_.c_str(), 0777), 0);  // taken first and left open to all
    ::setenv("TMPDIR", tmp_.c_str(), 1);
    ::setenv("HOME", root_.Join("home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", root_.Join("config").c_str(), 1);
    ::unsetenv("XDG_RUNTIME_DIR");
    ::unsetenv("XDG_CACHE_HOME");
    ASSERT_EQ(::mkdir(root_.Join("home").c_str(), 0755), 0);
  }
  void TearDown() override {
    for (size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i].first)
        ::setenv(kNames[i], saved_[i].second.c_str(), 1);
      else
        ::unsetenv(kNames[i]);
    }
  }
  static constexpr const char* kNames[] = {"TMPDIR", "HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR",
                                           "XDG_CACHE_HOME"};
  std::vector<std::pair<bool, std::string>> saved_;
  zavtest::TempDir root_, program_;
  std::string tmp_, squat_;
};

TEST_F(ZavclientInstance, WithTheTempFolderTakenASecondStartIsHandedOverThroughTheCacheFolder) {
  platform::SingleInstanceLock running(kSingleInstanceName);
  ASSERT_TRUE(running.acquired());
  ASSERT_EQ(platform::RuntimeFolder(), root_.Join("home/.cache/zavenko/run/"));
  zavtest::NoticeReceiver main_window(kMainWindowClass, kMainWindowTitle);
  ASSERT_TRUE(main_window.listening());

  const Outcome second = RunProgram(program_.path(), {"token=abc-2"});
  EXPECT_EQ(second.exit_code, 255) << second.error_output;
  auto got = main_window.WaitFor(1, std::chrono::seconds(5));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].code, kTokenHandOverCode);
  EXPECT_EQ(TokenFromHandOver(got[0].bytes), u"abc-2");
  EXPECT_TRUE(fs::is_empty(squat_));
}

TEST_F(ZavclientInstance, WithoutAnyPrivateFolderAStartRefusesToGoOn) {
  const std::string target = root_.Join("target");
  ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
  const std::string cache = root_.Join("cache-link");
  ASSERT_EQ(::symlink(target.c_str(), cache.c_str()), 0);
  ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  // Whether a first start runs cannot be told, so every start is refused.
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    const Outcome out = RunProgram(program_.path(), {"token=abc-3"});
    EXPECT_EQ(out.exit_code, kInstanceUndeterminedExitCode) << out.error_output;
    EXPECT_NE(out.error_output.find(kInstanceUndeterminedMessage), std::string::npos)
        << out.error_output;
  }
  EXPECT_TRUE(fs::is_empty(squat_));
  EXPECT_TRUE(fs::is_empty(target));
}

}  // namespace
}  // namespace zavenko
