#include "platform/runtime_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/single_instance_lock.h"
#include "platform/window_message.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

constexpr uid_t kNobody = 65534;

// Each test points $XDG_RUNTIME_DIR and $TMPDIR into a temporary folder of its own; the
// fallback folder's parent is world-writable and sticky, like /tmp. The cache folder is out
// of reach (its parent is missing), so the temporary folder's fallback is the last one here;
// runtime_folder_cache_test.cpp covers the cache folder.
class RuntimeFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    had_tmpdir_ = tmp != nullptr;
    saved_tmpdir_ = tmp ? tmp : "";
    ASSERT_EQ(::chmod(base_.path().c_str(), 01777), 0);
    ::setenv("TMPDIR", base_.path().c_str(), 1);
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("XDG_CACHE_HOME", base_.Join("missing/cache").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("XDG_RUNTIME_DIR");
    ::unsetenv("XDG_CACHE_HOME");
    if (had_tmpdir_)
      ::setenv("TMPDIR", saved_tmpdir_.c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }
  std::string Fallback() const { return base_.Join("zavenko-" + std::to_string(::geteuid())); }

  // Runs `make` in a child that is another user; true when it succeeded.
  static bool AsNobody(void (*make)(const std::string&), const std::string& path) {
    pid_t pid = ::fork();
    if (pid == 0) {
      if (::setuid(kNobody) != 0) ::_exit(2);
      make(path);
      ::_exit(0);
    }
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  zavtest::TempDir base_;
  std::string saved_tmpdir_;
  bool had_tmpdir_ = false;
};

// What sits at $XDG_RUNTIME_DIR.
enum class Xdg { kUnset, kPrivateFolder, kOpenFolder, kLinkToPrivateFolder, kFile, kRelative };

TEST_F(RuntimeFolderTest, XdgRuntimeDirIsUsedOnlyWhenItIsAPrivateFolderOfOurs) {
  struct Case {
    Xdg xdg;
    bool used;
  } cases[] = {
      {Xdg::kUnset, false},      {Xdg::kPrivateFolder, true},
      {Xdg::kOpenFolder, false}, {Xdg::kLinkToPrivateFolder, false},
      {Xdg::kFile, false},       {Xdg::kRelative, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string xdg = base_.Join("xdg" + std::to_string(n++));
    std::string target = xdg + "-target";
    switch (c.xdg) {
      case Xdg::kUnset:
        break;
      case Xdg::kPrivateFolder:
        ASSERT_EQ(::mkdir(xdg.c_str(), 0700), 0);
        break;
      case Xdg::kOpenFolder:
        ASSERT_EQ(::mkdir(xdg.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(xdg.c_str(), 0755), 0);
        break;
      case Xdg::kLinkToPrivateFolder:
        ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
        ASSERT_EQ(::symlink(target.c_str(), xdg.c_str()), 0);
        break;
      case Xdg::kFile:
        base_.WriteFile("xdg" + std::to_string(n - 1), "");
        break;
      case Xdg::kRelative:
        xdg = "relative-runtime";
        break;
    }
    if (c.xdg == Xdg::kUnset)
      ::unsetenv("XDG_RUNTIME_DIR");
    else
      ::setenv("XDG_RUNTIME_DIR", xdg.c_str(), 1);
    EXPECT_EQ(RuntimeFolder(), c.used ? xdg + "/" : Fallback() + "/") << static_cast<int>(c.xdg);
  }
  struct stat st;
  ASSERT_EQ(::lstat(Fallback().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// What was at the fallback folder's name before the first start.
enum class Squat {
  kOurOpenFolder,
  kLinkToOurPrivateFolder,
  kFile,
  kFolderOfAnotherUser,
  kOpenFolderOfAnotherUser,
  kLinkMadeByAnotherUser,
};

TEST_F(RuntimeFolderTest, FallbackFolderThatSomeoneElseMadeFirstIsRefused) {
  const Squat cases[] = {
      Squat::kOurOpenFolder,       Squat::kLinkToOurPrivateFolder,  Squat::kFile,
      Squat::kFolderOfAnotherUser, Squat::kOpenFolderOfAnotherUser, Squat::kLinkMadeByAnotherUser};
  const bool root = ::geteuid() == 0;
  for (Squat squat : cases) {
    SCOPED_TRACE(static_cast<int>(squat));
    const std::string path = Fallback();
    const std::string target = base_.Join("target");
    std::filesystem::remove_all(path);
    std::filesystem::remove_all(target);
    switch (squat) {
      case Squat::kOurOpenFolder:
        ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(path.c_str(), 0777), 0);
        break;
      case Squat::kLinkToOurPrivateFolder:
        ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
        ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
        break;
      case Squat::kFile:
        base_.WriteFile("zavenko-" + std::to_string(::geteuid()), "");
        break;
      case Squat::kFolderOfAnotherUser:
        if (!root) continue;
        ASSERT_TRUE(AsNobody([](const std::string& p) { ::mkdir(p.c_str(), 0700); }, path));
        break;
      case Squat::kOpenFolderOfAnotherUser:
        if (!root) continue;
        ASSERT_TRUE(AsNobody(
            [](const std::string& p) {
              ::mkdir(p.c_str(), 0700);
              ::chmod(p.c_str(), 0777);
            },
            path));
        break;
      case Squat::kLinkMadeByAnotherUser:
        if (!root) continue;
        ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
        ASSERT_TRUE(AsNobody([](const std::string& p) { ::symlink("target", p.c_str()); }, path));
        break;
    }
    struct stat before;
    ASSERT_EQ(::lstat(path.c_str(), &before), 0);

    EXPECT_EQ(RuntimeFolder(), "");
    SingleInstanceLock lock("squatted");
    EXPECT_FALSE(lock.acquired());
    EXPECT_FALSE(lock.held_elsewhere());
    EXPECT_TRUE(lock.undetermined());
    WindowMessageReceiver receiver("TESTCLASS", "squatted", [](uint32_t, const std::string&) {});
    EXPECT_FALSE(receiver.listening());

    // Left as it was: not tightened, not taken over, nothing put into it.
    struct stat after;
    ASSERT_EQ(::lstat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    if (S_ISDIR(after.st_mode)) {
      EXPECT_TRUE(std::filesystem::is_empty(path));
    }
    if (squat == Squat::kLinkToOurPrivateFolder || squat == Squat::kLinkMadeByAnotherUser) {
      EXPECT_TRUE(std::filesystem::is_empty(target));
    }
  }
}

}  // namespace
}  // namespace platform
