// A program folder with a real "sys.db" and a real per-user database built through the
// schema, and a runner signed in as user 7, for the tests of the per-user data operations.
// Rows are written and checked with SQLite's own calls, past the code under test.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "tests/support/db_fixture.h"
#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"
#include "zavenko/db/sql.h"
#include "zavenko/runner/zav_runner.h"

namespace zavtest {

class RunnerDataTest : public ::testing::Test {
 protected:
  static constexpr int32_t kUser = 7;

  RunnerDataTest() {
    runner_.SetAppDir(dir_.path());
    {
      sql::Database sys;
      CreateSysDb(sys, dir_.Join("sys.db"));
    }
    {
      sql::Database user;
      CreateUserDb(user, dir_.Join(std::to_string(kUser) + ".db"));
    }
    runner_.SetCurUserId(kUser);
  }

  std::string UserDbPath() const { return dir_.Join(std::to_string(kUser) + ".db"); }

  void ExecOn(const std::string& path, const std::string& sql) {
    RawSqlite raw(path);
    char* error = nullptr;
    int rc = sqlite3_exec(raw.get(), sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (error ? error : "");
    sqlite3_free(error);
  }
  void ExecSys(const std::string& sql) { ExecOn(dir_.Join("sys.db"), sql); }
  void ExecUser(const std::string& sql) { ExecOn(UserDbPath(), sql); }
  std::string QuerySys(const std::string& sql) { return RawSqlite(dir_.Join("sys.db")).One(sql); }
  std::string QueryUser(const std::string& sql) { return RawSqlite(UserDbPath()).One(sql); }

  TempDir dir_;
  zavenko::ZavRunner runner_;
};

}  // namespace zavtest
