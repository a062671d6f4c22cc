// The fake resource server (files under a folder of the test, served by the fake service),
// an application core whose resource base is the fake, its real "sys.db", and the means to
// look at what SQLite stored, seed rows and make SQLite refuse a write.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/raw_sqlite.h"
#include "tests/zavenko/net/net_test_fixture.h"
#include "zavenko/db/database.h"

namespace zavtest {

class ResourceTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    std::filesystem::create_directories(dir_.Join("res"));
    fake_.SetStaticRoot(dir_.Join("res/"));
    ASSERT_TRUE(runner_->GetSysDb()->isOpen());
  }

  // Puts a file on the resource server, replacing an earlier one.
  void Publish(const std::string& route, const std::string& bytes) const {
    dir_.WriteFile("res/" + route, bytes);
  }
  void Unpublish(const std::string& route) const {
    std::filesystem::remove(dir_.Join("res/" + route));
  }

  std::string Base() const { return runner_->GetResourceUrl(); }

  RawSqlite Raw() const { return RawSqlite(dir_.Join("sys.db")); }
  std::vector<std::string> Rows(const std::string& sql) const { return Raw().Rows(sql); }
  std::string One(const std::string& sql) const { return Raw().One(sql); }
  void Exec(const std::string& sql) const {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(Raw().get(), sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "") << " in " << sql;
    sqlite3_free(error);
  }
  // Makes SQLite refuse every `op` ("INSERT", "UPDATE", "DELETE") on `table`.
  void Refuse(const std::string& table, const std::string& op) const {
    Exec("CREATE TRIGGER refuse_" + table + " BEFORE " + op + " ON " + table +
         " BEGIN SELECT RAISE(ABORT, 'injected failure'); END;");
  }

  // A folder (with a file in it) below the program folder.
  void MakeFolder(const std::string& relative) const { dir_.WriteFile(relative + "/f.txt", "x"); }
  bool Exists(const std::string& relative) const {
    return std::filesystem::exists(std::filesystem::symlink_status(dir_.Join(relative)));
  }
};

}  // namespace zavtest
