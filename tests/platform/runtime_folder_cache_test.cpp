// The runtime folder's last fallback, "<cache>/zavenko/run": it serves the lock and the window
// messages when the temporary folder's name was taken first, and is refused whenever a level
// of it is not the user's own private folder. Each test has its own HOME, $TMPDIR (sticky and
// world-writable, like /tmp) and, where a case says so, $XDG_CACHE_HOME.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/runtime_folder.h"
#include "platform/single_instance_lock.h"
#include "platform/window_message.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
constexpr uid_t kNobody = 65534;

// Runs `work` in a child that has become the user nobody; its exit code, or -1.
int AsNobody(const std::function<int()>& work) {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(100);
    ::_exit(work());
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

struct Mode {
  bool exists = false;
  mode_t mode = 0;
  uid_t uid = 0;
};
Mode ModeOf(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return Mode();
  return Mode{true, st.st_mode, st.st_uid};
}

// The user's folder names a test may replace, put back afterwards.
class SavedEnvironment {
 public:
  SavedEnvironment() {
    for (int i = 0; i < kCount; ++i) {
      const char* v = std::getenv(kNames[i]);
      had_[i] = v != nullptr;
      values_[i] = v ? v : "";
    }
  }
  ~SavedEnvironment() {
    for (int i = 0; i < kCount; ++i) {
      if (had_[i])
        ::setenv(kNames[i], values_[i].c_str(), 1);
      else
        ::unsetenv(kNames[i]);
    }
  }

 private:
  static constexpr int kCount = 4;
  static constexpr const char* kNames[kCount] = {"HOME", "TMPDIR", "XDG_CACHE_HOME",
                                                 "XDG_RUNTIME_DIR"};
  bool had_[kCount];
  std::string values_[kCount];
};

class RuntimeFolderCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Open to traversal, so a child that is another user reaches the folders below.
    ASSERT_EQ(::chmod(root_.path().c_str(), 0755), 0);
    tmp_ = root_.Join("tmp");
    home_ = root_.Join("home");
    ASSERT_EQ(::mkdir(tmp_.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(tmp_.c_str(), 01777), 0);
    ASSERT_EQ(::mkdir(home_.c_str(), 0755), 0);
    ::setenv("TMPDIR", tmp_.c_str(), 1);
    ::setenv("HOME", home_.c_str(), 1);
    ::unsetenv("XDG_CACHE_HOME");
    ::unsetenv("XDG_RUNTIME_DIR");
  }
  std::string TempFallback(uid_t uid = ::geteuid()) const {
    return tmp_ + "/zavenko-" + std::to_string(uid);
  }
  std::string HomeCache() const { return home_ + "/.cache"; }
  // Takes the temporary folder's name with a loose folder of the user's own.
  void SquatTempFallbackLoosely() const {
    ASSERT_EQ(::mkdir(TempFallback().c_str(), 0700), 0);
    ASSERT_EQ(::chmod(TempFallback().c_str(), 0777), 0);
  }

  // With the temporary folder's name taken by `squat`: the cache folder serves the lock and
  // the window messages, made private on every level, and the squatted name is left alone.
  void ExpectTheCacheFolderServes(const std::string& squat, const std::string& link_target) {
    const Mode before = ModeOf(squat);
    ASSERT_TRUE(before.exists);
    const std::string run = HomeCache() + "/zavenko/run/";
    EXPECT_EQ(RuntimeFolder(), run);
    for (const std::string& level : {HomeCache(), HomeCache() + "/zavenko", run}) {
      const Mode m = ModeOf(level);
      EXPECT_TRUE(m.exists && S_ISDIR(m.mode)) << level;
      EXPECT_EQ(m.mode & 07777, 0700u) << level;
      EXPECT_EQ(m.uid, ::geteuid()) << level;
    }
    // Every start of this user finds the same folder, so the second one sees the first.
    const std::string name = "cache-" + std::to_string(::getpid());
    SingleInstanceLock first(name);
    EXPECT_TRUE(first.acquired());
    SingleInstanceLock second(name);
    EXPECT_TRUE(second.held_elsewhere());
    EXPECT_FALSE(second.undetermined());
    int received = 0;
    {
      WindowMessageReceiver receiver("TESTCLASS", name,
                                     [&](uint32_t code, const std::string&) { received += code; });
      ASSERT_TRUE(receiver.listening());
      EXPECT_EQ(WindowSocketPath("TESTCLASS", name).rfind(run, 0), 0u);
      EXPECT_EQ(SendWindowMessage("TESTCLASS", name, 7, "x", 1, 2000), SendResult::kDelivered);
    }
    EXPECT_EQ(received, 7);

    const Mode after = ModeOf(squat);
    EXPECT_EQ(after.mode, before.mode);
    EXPECT_EQ(after.uid, before.uid);
    if (S_ISDIR(after.mode)) {
      EXPECT_TRUE(fs::is_empty(squat));
    }
    if (!link_target.empty()) {
      EXPECT_TRUE(fs::is_empty(link_target));
    }
  }

  SavedEnvironment saved_;
  zavtest::TempDir root_;
  std::string tmp_, home_;
};

// What took the temporary folder's name first.
enum class Squat { kOurLooseFolder, kLinkToOurPrivateFolder, kFile };

TEST_F(RuntimeFolderCacheTest, TempFallbackTakenFirstLeadsToThePrivateCacheFolder) {
  for (Squat squat : {Squat::kOurLooseFolder, Squat::kLinkToOurPrivateFolder, Squat::kFile}) {
    SCOPED_TRACE(static_cast<int>(squat));
    fs::remove_all(TempFallback());
    fs::remove_all(HomeCache());
    const std::string target = root_.Join("target");
    fs::remove_all(target);
    switch (squat) {
      case Squat::kOurLooseFolder:
        SquatTempFallbackLoosely();
        break;
      case Squat::kLinkToOurPrivateFolder:
        ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
        ASSERT_EQ(::symlink(target.c_str(), TempFallback().c_str()), 0);
        break;
      case Squat::kFile:
        root_.WriteFile("tmp/zavenko-" + std::to_string(::geteuid()), "");
        break;
    }
    ExpectTheCacheFolderServes(TempFallback(),
                               squat == Squat::kLinkToOurPrivateFolder ? target : "");
  }
}

// The fault as it happens: another user made the name first.
TEST_F(RuntimeFolderCacheTest, TempFallbackOfAnotherUserLeadsToThePrivateCacheFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  struct Case {
    mode_t mode;  // 0: a link instead of a folder
  } cases[] = {{0700}, {0777}, {0}};
  const std::string target = root_.Join("target");
  ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    fs::remove_all(TempFallback());
    fs::remove_all(HomeCache());
    const std::string path = TempFallback();
    ASSERT_EQ(AsNobody([&] {
                if (c.mode == 0) return ::symlink(target.c_str(), path.c_str()) == 0 ? 0 : 1;
                return ::mkdir(path.c_str(), 0700) == 0 && ::chmod(path.c_str(), c.mode) == 0 ? 0
                                                                                              : 1;
              }),
              0);
    ASSERT_EQ(ModeOf(path).uid, kNobody);
    ExpectTheCacheFolderServes(path, c.mode == 0 ? target : "");
  }
}

// What is wrong with the cache folder or a level below it.
enum class Cache {
  kXdgLinkToPrivateFolder,
  kHomeCacheLinkToPrivateFolder,
  kOpenToAll,
  kOpenToGroup,
  kFile,
  kParentMissing,
  kHugeName,
  kZavenkoLinkToPrivateFolder,
  kZavenkoLoose,
  kRunLinkToPrivateFolder,
  kRunLoose,
};

// With the temporary folder's name taken and the cache folder unfit, there is no runtime
// folder: the lock cannot be told, no receiver listens, and nothing unfit is used or changed.
TEST_F(RuntimeFolderCacheTest, CacheFolderThatIsNotPrivatelyTheUsersIsRefused) {
  const Cache cases[] = {
      Cache::kXdgLinkToPrivateFolder,
      Cache::kHomeCacheLinkToPrivateFolder,
      Cache::kOpenToAll,
      Cache::kOpenToGroup,
      Cache::kFile,
      Cache::kParentMissing,
      Cache::kHugeName,
      Cache::kZavenkoLinkToPrivateFolder,
      Cache::kZavenkoLoose,
      Cache::kRunLinkToPrivateFolder,
      Cache::kRunLoose,
  };
  SquatTempFallbackLoosely();
  const std::string xdg = root_.Join("xdg-cache");
  const std::string target = root_.Join("target");
  for (Cache c : cases) {
    SCOPED_TRACE(static_cast<int>(c));
    fs::remove_all(xdg);
    fs::remove_all(HomeCache());
    fs::remove_all(target);
    ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
    ::setenv("XDG_CACHE_HOME", xdg.c_str(), 1);
    std::string unfit = xdg;  // the level that must be left as it was
    switch (c) {
      case Cache::kXdgLinkToPrivateFolder:
        ASSERT_EQ(::symlink(target.c_str(), xdg.c_str()), 0);
        break;
      case Cache::kHomeCacheLinkToPrivateFolder:
        ::unsetenv("XDG_CACHE_HOME");
        unfit = HomeCache();
        ASSERT_EQ(::symlink(target.c_str(), unfit.c_str()), 0);
        break;
      case Cache::kOpenToAll:
      case Cache::kOpenToGroup:
        ASSERT_EQ(::mkdir(xdg.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(xdg.c_str(), c == Cache::kOpenToAll ? 0777 : 0770), 0);
        break;
      case Cache::kFile:
        root_.WriteFile("xdg-cache", "");
        break;
      case Cache::kParentMissing:
        unfit = root_.Join("missing/cache");
        ::setenv("XDG_CACHE_HOME", unfit.c_str(), 1);
        break;
      case Cache::kHugeName:
        unfit = root_.Join(std::string(100000, 'a'));
        ::setenv("XDG_CACHE_HOME", unfit.c_str(), 1);
        break;
      case Cache::kZavenkoLinkToPrivateFolder:
      case Cache::kZavenkoLoose:
        ASSERT_EQ(::mkdir(xdg.c_str(), 0700), 0);
        unfit = xdg + "/zavenko";
        if (c == Cache::kZavenkoLoose) {
          ASSERT_EQ(::mkdir(unfit.c_str(), 0700), 0);
          ASSERT_EQ(::chmod(unfit.c_str(), 0755), 0);
        } else {
          ASSERT_EQ(::symlink(target.c_str(), unfit.c_str()), 0);
        }
        break;
      case Cache::kRunLinkToPrivateFolder:
      case Cache::kRunLoose:
        ASSERT_EQ(::mkdir(xdg.c_str(), 0700), 0);
        ASSERT_EQ(::mkdir((xdg + "/zavenko").c_str(), 0700), 0);
        unfit = xdg + "/zavenko/run";
        if (c == Cache::kRunLoose) {
          ASSERT_EQ(::mkdir(unfit.c_str(), 0700), 0);
          ASSERT_EQ(::chmod(unfit.c_str(), 0711), 0);
        } else {
          ASSERT_EQ(::symlink(target.c_str(), unfit.c_str()), 0);
        }
        break;
    }
    const Mode before = ModeOf(unfit);

    EXPECT_EQ(RuntimeFolder(), "");
    SingleInstanceLock lock("unfit");
    EXPECT_TRUE(lock.undetermined());
    EXPECT_FALSE(lock.acquired());
    EXPECT_FALSE(lock.held_elsewhere());
    WindowMessageReceiver receiver("TESTCLASS", "unfit", [](uint32_t, const std::string&) {});
    EXPECT_FALSE(receiver.listening());

    const Mode after = ModeOf(unfit);
    EXPECT_EQ(after.exists, before.exists);
    EXPECT_EQ(after.mode, before.mode);
    EXPECT_EQ(after.uid, before.uid);
    if (after.exists && S_ISDIR(after.mode)) {
      EXPECT_TRUE(fs::is_empty(unfit));
    }
    EXPECT_TRUE(fs::is_empty(target));
    EXPECT_TRUE(fs::is_empty(TempFallback()));
  }
}

// A level that another user owns, however private it looks.
TEST_F(RuntimeFolderCacheTest, CacheLevelOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  SquatTempFallbackLoosely();
  const std::string xdg = root_.Join("xdg-cache");
  ::setenv("XDG_CACHE_HOME", xdg.c_str(), 1);
  for (const std::string& level :
       {std::string(), std::string("/zavenko"), std::string("/zavenko/run")}) {
    SCOPED_TRACE(level);
    fs::remove_all(xdg);
    std::string path = xdg;
    for (const std::string& sub :
         {std::string(), std::string("/zavenko"), std::string("/zavenko/run")}) {
      path = xdg + sub;
      ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
      if (sub == level) {
        ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
        break;
      }
    }
    EXPECT_EQ(RuntimeFolder(), "");
    EXPECT_TRUE(SingleInstanceLock("unfit").undetermined());
    EXPECT_EQ(ModeOf(path).uid, kNobody);
    EXPECT_EQ(ModeOf(path).mode & 07777, 0700u);
    EXPECT_TRUE(fs::is_empty(path));
  }
}

// Neither the temporary folder nor the cache folder can be written to by the user. Root may
// write anywhere, so as root the user is nobody, in a child.
TEST_F(RuntimeFolderCacheTest, FoldersTheUserCannotWriteToGiveNoRuntimeFolder) {
  const bool root = ::geteuid() == 0;
  const uid_t user = root ? kNobody : ::geteuid();
  const std::string tmp = root_.Join("ro-tmp"), cache = root_.Join("ro-cache");
  for (const std::string& folder : {tmp, cache}) {
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    if (root) {
      ASSERT_EQ(::chown(folder.c_str(), user, user), 0);
    }
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  }
  ::setenv("TMPDIR", tmp.c_str(), 1);
  ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  auto check = [] {
    if (!RuntimeFolder().empty()) return 1;
    if (!SingleInstanceLock("unwritable").undetermined()) return 2;
    return 0;
  };
  EXPECT_EQ(root ? AsNobody(check) : check(), 0);
  EXPECT_TRUE(fs::is_empty(tmp));
  EXPECT_TRUE(fs::is_empty(cache));
}

}  // namespace
}  // namespace platform
