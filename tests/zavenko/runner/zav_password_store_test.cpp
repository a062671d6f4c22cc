// Remembered passwords: the stored form, the installation secret's file and what refuses to
// decipher.
#include "zavenko/runner/zav_password_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace zavenko {
namespace {

// Every test gets its own temporary config folder, so it starts with no installation secret and
// never touches the user's. The store is a set of free functions that share one thing, the key
// file on disk: enciphering creates it when it is absent, and deciphering works only with the key
// that enciphered the text.
class PasswordStoreTest : public ::testing::Test {
 protected:
  PasswordStoreTest() { setenv("XDG_CONFIG_HOME", config_.Join("cfg").c_str(), 1); }
  zavtest::TempDir config_;
};

TEST_F(PasswordStoreTest, RoundTripsAndHidesThePassword) {
  for (std::string password : {std::string(""), std::string("p@ss 密码"), std::string(300, 'x')}) {
    std::string stored = EncipherRememberedPassword(password);
    ASSERT_TRUE(IsRememberedPasswordForm(stored));
    // An empty password is found at position 0 of any string and would fail this check whatever
    // the stored form, so a 0xff byte is looked for instead.
    EXPECT_EQ(stored.find(password.empty() ? "\xff" : password), std::string::npos);
    std::string back;
    ASSERT_TRUE(DecipherRememberedPassword(stored, &back));
    EXPECT_EQ(back, password);
    EXPECT_NE(EncipherRememberedPassword(password), stored);  // A fresh nonce each time.
  }
}

TEST_F(PasswordStoreTest, SecretFileIsPrivateAndInOurConfigFolder) {
  EncipherRememberedPassword("a");
  EXPECT_EQ(InstallationSecretPath(), config_.Join("cfg/zavclient/installation.key"));
  struct stat st;
  ASSERT_EQ(stat(InstallationSecretPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);
  ASSERT_EQ(stat(config_.Join("cfg/zavclient").c_str(), &st), 0);
  // The mask covers only the bits for group and others, while the file's mode above is compared
  // whole.
  EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST_F(PasswordStoreTest, RefusesTypedAlteredOrForeignTexts) {
  std::string stored = EncipherRememberedPassword("secret");
  std::string out = "unchanged";
  std::string flipped = stored;
  // 'A' becomes 'B' and anything else becomes 'A', so the text is sure to change while its length
  // stays the same.
  flipped[flipped.size() - 3] = flipped[flipped.size() - 3] == 'A' ? 'B' : 'A';
  for (const std::string& text :
       {std::string("secret"), stored.substr(1), flipped, stored.substr(0, 10), stored + "AAAA"}) {
    EXPECT_FALSE(DecipherRememberedPassword(text, &out));
  }
  // A refusal leaves the output as it was, so a caller's earlier value survives.
  EXPECT_EQ(out, "unchanged");

  // Another installation's secret cannot read it.
  ASSERT_EQ(unlink(InstallationSecretPath().c_str()), 0);
  // Makes a new secret at the same path. Without this call the refusal below could come from a
  // missing key instead of a different one.
  EncipherRememberedPassword("other");
  EXPECT_FALSE(DecipherRememberedPassword(stored, &out));
}

TEST_F(PasswordStoreTest, SecretReadableByOthersIsNotTrusted) {
  std::string stored = EncipherRememberedPassword("secret");
  ASSERT_EQ(chmod(InstallationSecretPath().c_str(), 0644), 0);
  std::string out;
  EXPECT_FALSE(DecipherRememberedPassword(stored, &out));
  EXPECT_EQ(EncipherRememberedPassword("x"), "");  // Nothing remembered rather than exposed.
}

TEST_F(PasswordStoreTest, FirstStartsRacingForTheKeyEndWithOneKeyAllOfThemUse) {
  constexpr int kStarts = 16;
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  struct Start {
    pid_t pid;
    int out;
  };
  std::vector<Start> starts;
  for (int i = 0; i < kStarts; ++i) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t pid = fork();
    if (pid == 0) {
      // A read on the pipe ends only when no process holds its write end, so the child drops its
      // inherited copy or it would wait for itself forever.
      close(go[1]);
      char c;
      (void)!read(go[0], &c, 1);  // all start together when the pipe closes
      std::string stored = EncipherRememberedPassword("pw" + std::to_string(i));
      // _exit runs no destructors or exit handlers, so a child can't tear down the fixture it
      // shares with the parent or go on into the rest of the test.
      _exit(write(out[1], stored.data(), stored.size()) == ssize_t(stored.size()) ? 0 : 1);
    }
    // Closed before the next fork, so no later child inherits it and the read loop below meets end
    // of file once this child has exited.
    close(out[1]);
    starts.push_back({pid, out[0]});
  }
  close(go[0]);
  // The last write end closes here, which releases the waiting children together.
  close(go[1]);
  for (int i = 0; i < kStarts; ++i) {
    std::string stored;
    char buf[256];
    for (ssize_t n; (n = read(starts[i].out, buf, sizeof buf)) > 0;) stored.append(buf, n);
    close(starts[i].out);
    int status = 0;
    waitpid(starts[i].pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string back;
    // The parent deciphers with the key left on disk, so a child that had used a key of its own
    // that lost the race fails here.
    EXPECT_TRUE(DecipherRememberedPassword(stored, &back)) << "start " << i;
    EXPECT_EQ(back, "pw" + std::to_string(i));
  }
  // No temporary file is left beside the key.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(config_.Join("cfg/zavclient")))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"installation.key"});
}

TEST_F(PasswordStoreTest, KeyFolderOpenToOthersIsTightenedALinkOrForeignFolderRefused) {
  enum class Folder { kOursOpenToGroup, kOursOpenToAll, kLinkToOurPrivateFolder, kOfAnotherUser };
  struct Case {
    Folder folder;
    bool used;
  } cases[] = {{Folder::kOursOpenToGroup, true},
               {Folder::kOursOpenToAll, true},
               {Folder::kLinkToOurPrivateFolder, false},
               {Folder::kOfAnotherUser, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.folder));
    const std::string folder = config_.Join("cfg/zavclient");
    const std::string target = config_.Join("elsewhere");
    // For a link this removes the link and not what it points to, which is why the target is
    // removed separately.
    std::filesystem::remove_all(folder);
    std::filesystem::remove_all(target);
    std::filesystem::create_directories(config_.Join("cfg"));
    switch (c.folder) {
      case Folder::kOursOpenToGroup:
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        // The mode given to mkdir is cut by the umask, with 022 turning 0770 into 0750, so chmod
        // sets the open mode exactly.
        ASSERT_EQ(chmod(folder.c_str(), 0770), 0);
        break;
      case Folder::kOursOpenToAll:
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
        break;
      case Folder::kLinkToOurPrivateFolder:
        ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
        ASSERT_EQ(symlink(target.c_str(), folder.c_str()), 0);
        break;
      case Folder::kOfAnotherUser:
        // Inside the switch, continue goes to the next case of the loop, so a run without root
        // passes over this one.
        if (geteuid() != 0) continue;  // only root can hand a folder to someone else
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
        break;
    }
    std::string stored = EncipherRememberedPassword("pw");
    std::string back;
    EXPECT_EQ(DecipherRememberedPassword(stored, &back), c.used);
    struct stat st;
    // lstat looks at the folder entry itself; stat would follow the link and describe the target.
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    if (c.used) {
      EXPECT_EQ(st.st_mode & 0777, 0700u);
      EXPECT_EQ(back, "pw");
    } else {
      EXPECT_EQ(stored, "");
      EXPECT_FALSE(std::filesystem::exists(folder + "/installation.key"));
      if (c.folder == Folder::kLinkToOurPrivateFolder) {
        // An empty target shows that the link was not followed to write a key behind it.
        EXPECT_TRUE(std::filesystem::is_empty(target));
      }
    }
  }
}

}  // namespace
}  // namespace zavenko
