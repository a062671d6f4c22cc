// Remembered logins and the current user on a real "sys.db": the JSON texts byte for byte,
// and writers that change only their own column.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <thread>

#include "tests/support/db_fixture.h"
#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"
#include "zavenko/runner/zav_password_store.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

class LoginsTest : public ::testing::Test {
 protected:
  LoginsTest() {
    setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);
    runner_.SetAppDir(dir_.path());
    sql::Database db;
    zavtest::CreateSysDb(db, dir_.Join("sys.db"));
  }
  void Exec(const std::string& sql) {
    zavtest::RawSqlite raw(dir_.Join("sys.db"));
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(raw.get(), sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
  }
  std::string Query(const std::string& sql) {
    return zavtest::RawSqlite(dir_.Join("sys.db")).One(sql);
  }

  zavtest::TempDir config_;
  zavtest::TempDir dir_;
  ZavRunner runner_;
};

TEST_F(LoginsTest, LoginListWithoutSystemRow) {
  Exec(
      "insert into zav_user (userId, username, pwd, isRememberMe) values "
      "(11, 'amy', '', NULL), (12, '王老师', '', 0)");
  EXPECT_EQ(runner_.GetLoginInfo(),
            R"({"userList":{"results":[{"id":"11","name":"amy"},{"id":"12","name":"王老师"}],)"
            R"("total":2},"pwdList":{"results":[{"name":"amy","pwd":"","isRememberMe":false},)"
            R"({"name":"王老师","pwd":"","isRememberMe":false}],"total":2},)"
            R"("lastLoginUserName":""})");
}

TEST_F(LoginsTest, EmptyTablesGiveEmptyLists) {
  EXPECT_EQ(runner_.GetLoginInfo(),
            R"({"userList":{"results":[],"total":0},"pwdList":{"results":[],"total":0},)"
            R"("lastLoginUserName":""})");
}

TEST_F(LoginsTest, LastLoginUpdatesTheOneSystemRowAndOnlyItsColumn) {
  Exec("insert into zav_user (userId, username) values (11, 'amy'), (12, 'bob')");
  runner_.SetLastLoginUserId(12);
  EXPECT_NE(runner_.GetLoginInfo().find(R"("lastLoginUserName":"bob")"), std::string::npos);
  Exec("update zav_system set zipLogTimeStamp = 'stamp'");
  runner_.SetLastLoginUserId(11);
  EXPECT_NE(runner_.GetLoginInfo().find(R"("lastLoginUserName":"amy")"), std::string::npos);
  EXPECT_EQ(Query("select count(*), lastLoginUserId, zipLogTimeStamp from zav_system"),
            "1|11|stamp");
}

TEST_F(LoginsTest, PageGetsOnlyTheStoredFormOfARememberedPassword) {
  std::string stored = EncipherRememberedPassword("p@ss");
  ASSERT_FALSE(stored.empty());
  Exec(
      "insert into zav_user (userId, username, pwd, isRememberMe) values "
      "(11, 'amy', '" +
      stored + "', 1), (12, 'bob', 'clear-text', 1)");
  std::string info = runner_.GetLoginInfo();
  EXPECT_EQ(info.find("clear-text"), std::string::npos);
  EXPECT_EQ(info.find("p@ss"), std::string::npos);
  // The marker's control character is escaped in JSON.
  std::string expected_pwd = "\\u0001" + stored.substr(1);
  EXPECT_NE(info.find(R"({"name":"amy","pwd":")" + expected_pwd + R"(","isRememberMe":true})"),
            std::string::npos)
      << info;
  EXPECT_NE(info.find(R"({"name":"bob","pwd":"","isRememberMe":true})"), std::string::npos);
}

TEST_F(LoginsTest, CurrentUserInfoAndPasswordClearing) {
  Exec(
      "insert into zav_user (userId, username, userNames, pwd, picurl, gradeName, area, "
      "className, isRememberMe) values (11, 'amy', 'Amy \"A\"', 'x', 'p.png', 'G1', 'Area', "
      "'C1', 1)");
  EXPECT_EQ(runner_.GetCurUserInfo(), "{}");  // Nobody signed in.
  runner_.ClearCurUserPassword();
  EXPECT_EQ(Query("select pwd from zav_user"), "x");

  runner_.SetCurUserId(11);
  EXPECT_EQ(runner_.GetCurUserInfo(),
            R"({"userId":11,"userNames":"Amy \"A\"","picurl":"p.png","gradeName":"G1",)"
            R"("area":"Area","className":"C1"})");
  Exec("update zav_user set curBookId = 99");  // Another writer's column.
  runner_.ClearCurUserPassword();
  EXPECT_EQ(Query("select pwd, isRememberMe, curBookId from zav_user"), "|1|99");
}

TEST_F(LoginsTest, CurrentUserInfoRacingASwitchDescribesOneUser) {
  Exec(
      "insert into zav_user (userId, username, userNames) values (11, 'amy', 'Amy'), "
      "(12, 'bob', 'Bob')");
  const std::string amy = R"({"userId":11,"userNames":"Amy","picurl":"","gradeName":"",)"
                          R"("area":"","className":""})";
  const std::string bob = R"({"userId":12,"userNames":"Bob","picurl":"","gradeName":"",)"
                          R"("area":"","className":""})";
  runner_.SetCurUserId(11);
  ASSERT_EQ(runner_.GetCurUserInfo(), amy);
  std::atomic<bool> done{false};
  std::thread switcher([&] {
    for (int i = 0; !done; ++i) runner_.SetCurUserId(i % 2 ? 11 : 12);
  });
  int mixed = 0;
  std::string example;
  for (int i = 0; i < 2000; ++i) {
    const std::string info = runner_.GetCurUserInfo();
    if (info != amy && info != bob && info != "{}") {
      ++mixed;
      example = info;
    }
  }
  done = true;
  switcher.join();
  EXPECT_EQ(mixed, 0) << example;
}

}  // namespace
}  // namespace zavenko
