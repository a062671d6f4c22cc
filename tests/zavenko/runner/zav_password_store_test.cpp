// Remembered passwords: the stored form, the installation secret's file and what refuses to
// decipher.
#include "zavenko/runner/zav_password_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "tests/support/temp_dir.h"

namespace zavenko {
namespace {

class PasswordStoreTest : public ::testing::Test {
 protected:
  PasswordStoreTest() { setenv("XDG_CONFIG_HOME", config_.Join("cfg").c_str(), 1); }
  zavtest::TempDir config_;
};

TEST_F(PasswordStoreTest, RoundTripsAndHidesThePassword) {
  for (std::string password : {std::string(""), std::string("p@ss 密码"), std::string(300, 'x')}) {
    std::string stored = EncipherRememberedPassword(password);
    ASSERT_TRUE(IsRememberedPasswordForm(stored));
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
  EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST_F(PasswordStoreTest, RefusesTypedAlteredOrForeignTexts) {
  std::string stored = EncipherRememberedPassword("secret");
  std::string out = "unchanged";
  std::string flipped = stored;
  flipped[flipped.size() - 3] = flipped[flipped.size() - 3] == 'A' ? 'B' : 'A';
  for (const std::string& text :
       {std::string("secret"), stored.substr(1), flipped, stored.substr(0, 10), stored + "AAAA"}) {
    EXPECT_FALSE(DecipherRememberedPassword(text, &out));
  }
  EXPECT_EQ(out, "unchanged");

  // Another installation's secret cannot read it.
  ASSERT_EQ(unlink(InstallationSecretPath().c_str()), 0);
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

}  // namespace
}  // namespace zavenko
