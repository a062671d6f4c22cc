// The part file of a download is made by its own open or not at all: whatever already sits
// at the path (a file, a link, a folder) is refused and left as it was.
#include "zavenko/net/exclusive_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/support/temp_dir.h"

namespace zavenko {
namespace {

using zavtest::TempDir;

TEST(ExclusiveFile, MakesAFreshFileAndClosesItWritten) {
  TempDir dir;
  const std::string path = dir.Join("body.part");
  for (const bool durable : {false, true}) {
    ExclusiveFile file(path);
    ASSERT_NE(file.get(), nullptr) << durable;
    ASSERT_EQ(std::fputs("body", file.get()), 1) << durable;
    EXPECT_TRUE(file.Close(durable)) << durable;
    EXPECT_FALSE(file.Close(durable)) << "closed twice";
    EXPECT_EQ(dir.ReadFile("body.part"), "body") << durable;
    struct stat st;
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0644u & ~mask) << durable;
    ASSERT_EQ(::unlink(path.c_str()), 0);
  }
}

TEST(ExclusiveFile, RefusesWhatIsAlreadyThere) {
  const struct {
    const char* what;
    void (*make)(const TempDir& dir, const std::string& path);
  } cases[] = {
      {"a file",
       [](const TempDir& dir, const std::string&) { dir.WriteFile("body.part", "older"); }},
      {"a link to a file",
       [](const TempDir& dir, const std::string& path) {
         dir.WriteFile("target", "older");
         ASSERT_EQ(::symlink(dir.Join("target").c_str(), path.c_str()), 0);
       }},
      {"a link to nothing",
       [](const TempDir& dir, const std::string& path) {
         ASSERT_EQ(::symlink(dir.Join("target").c_str(), path.c_str()), 0);
       }},
      {"a folder",
       [](const TempDir&, const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0755), 0); }},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string path = dir.Join("body.part");
    c.make(dir, path);
    struct stat before;
    ASSERT_EQ(::lstat(path.c_str(), &before), 0) << c.what;
    const bool had_target = ::access(dir.Join("target").c_str(), F_OK) == 0;
    ExclusiveFile file(path);
    EXPECT_EQ(file.get(), nullptr) << c.what;
    EXPECT_FALSE(file.Close(true)) << c.what;
    struct stat after;
    ASSERT_EQ(::lstat(path.c_str(), &after), 0) << c.what;
    EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
    EXPECT_EQ(after.st_mode, before.st_mode) << c.what;
    // Nothing was made or written through a link either.
    EXPECT_EQ(::access(dir.Join("target").c_str(), F_OK) == 0, had_target) << c.what;
    if (had_target) {
      EXPECT_EQ(dir.ReadFile("target"), "older") << c.what;
    }
    if (S_ISREG(before.st_mode)) {
      EXPECT_EQ(dir.ReadFile("body.part"), "older") << c.what;
    }
  }
}

}  // namespace
}  // namespace zavenko
