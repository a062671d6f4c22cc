// The fixture of the record tests: a runner over a program folder of the test's own, whose
// current user 7 has a fresh user database "7.db" made through the schema.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/unique_dir.h"
#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {

class UserDbTest : public ::testing::Test {
 protected:
  UserDbTest() {
    runner_.SetAppDir(dir_.path());
    runner_.SetCurUserId(7);
    runner_.GetUserDb();
  }
  // A connection of its own to the user database, past the runner's.
  zavtest::RawSqlite Raw() { return zavtest::RawSqlite(dir_.Join("7.db")); }
  void Exec(const std::string& sql) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(Raw().get(), sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
  }
  // The names in the program folder's `folder`, sorted, without the hidden ones.
  std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (platform::UniqueDir d{opendir(dir_.Join(folder).c_str())}) {
      while (dirent* e = readdir(d.get()))
        if (e->d_name[0] != '.') names.push_back(e->d_name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  zavtest::TempDir dir_;
  ZavRunner runner_;
};

}  // namespace zavenko
