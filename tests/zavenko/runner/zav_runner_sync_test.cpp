// Sync time stamps in a real "sys.db": per-user rows, the installation row, and setters that
// write their one column and never create a row.
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <thread>

#include "tests/support/db_fixture.h"
#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

using Getter = std::string (ZavRunner::*)();
using Setter = void (ZavRunner::*)(const std::string&);
struct Stamp {
  const char* column;
  bool ext;
  Getter get;
  Setter set;
};

const Stamp kStamps[] = {
    {"bookCatalogTimeStamp", false, &ZavRunner::GetBookCatalogTimeStamp,
     &ZavRunner::SetBookCatalogTimeStamp},
    {"bookExerciseTimeStamp", true, &ZavRunner::GetBookExerciseTimeStamp,
     &ZavRunner::SetBookExerciseTimeStamp},
    {"partAbcCatalogTimeStamp", false, &ZavRunner::GetPartAbcCatalogTimeStamp,
     &ZavRunner::SetPartAbcCatalogTimeStamp},
    {"evaluationTimeStamp", false, &ZavRunner::GetEvaluationTimeStamp,
     &ZavRunner::SetEvaluationTimeStamp},
    {"testCatalogTimeStamp", false, &ZavRunner::GetTestCatalogTimeStamp,
     &ZavRunner::SetTestCatalogTimeStamp},
    {"testHistoryTimeStamp", false, &ZavRunner::GetTestHistoryTimeStamp,
     &ZavRunner::SetTestHistoryTimeStamp},
    {"filmTrackCatalogTimeStamp", true, &ZavRunner::GetFilmTrackCatalogTimeStamp,
     &ZavRunner::SetFilmTrackCatalogTimeStamp},
    {"filmSharedTrackTimeStamp", true, &ZavRunner::GetFilmSharedTrackTimeStamp,
     &ZavRunner::SetFilmSharedTrackTimeStamp},
    {"taskListTimeStamp", false, &ZavRunner::GetTaskListTimeStamp,
     &ZavRunner::SetTaskListTimeStamp},
    {"taskRemarkTimeStamp", false, &ZavRunner::GetTaskRemarkTimeStamp,
     &ZavRunner::SetTaskRemarkTimeStamp},
    {"resultListTimeStamp", false, &ZavRunner::GetResultListTimeStamp,
     &ZavRunner::SetResultListTimeStamp},
};

class SyncStampTest : public ::testing::Test {
 protected:
  SyncStampTest() {
    runner_.SetAppDir(dir_.path());
    sql::Database db;
    zavtest::CreateSysDb(db, dir_.Join("sys.db"));
  }
  void Exec(const std::string& sql) {
    zavtest::RawSqlite raw(dir_.Join("sys.db"));
    ASSERT_EQ(sqlite3_exec(raw.get(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  }
  std::string Query(const std::string& sql) {
    return zavtest::RawSqlite(dir_.Join("sys.db")).One(sql);
  }

  zavtest::TempDir dir_;
  ZavRunner runner_;
};

TEST_F(SyncStampTest, EachUserStampRoundTripsInItsOwnColumnAndUser) {
  Exec(
      "insert into zav_user (userId, username, curBookId) values (1, 'a', 5), (2, 'b', 6);"
      "insert into zav_user_ext (userId, curBookExtId) values (1, 7), (2, 8)");
  for (const Stamp& s : kStamps) {
    SCOPED_TRACE(s.column);
    const char* table = s.ext ? "zav_user_ext" : "zav_user";
    runner_.SetCurUserId(1);
    EXPECT_EQ((runner_.*s.get)(), "");  // NULL reads as empty.
    (runner_.*s.set)(std::string("st-") + s.column + "-年");
    runner_.SetCurUserId(2);
    EXPECT_EQ((runner_.*s.get)(), "");
    (runner_.*s.set)("");
    EXPECT_EQ((runner_.*s.get)(), "");
    runner_.SetCurUserId(1);
    EXPECT_EQ((runner_.*s.get)(), std::string("st-") + s.column + "-年");
    EXPECT_EQ(Query(std::string("select ") + s.column + " from " + table + " where userId=2"), "");
  }
  // The other columns of the rows are untouched.
  EXPECT_EQ(Query("select curBookId from zav_user where userId=1"), "5");
  EXPECT_EQ(Query("select curBookExtId from zav_user_ext where userId=2"), "8");
}

TEST_F(SyncStampTest, NoRowOrNoUserChangesNothing) {
  Exec("insert into zav_user (userId, username) values (1, 'a')");  // No zav_user_ext row.
  for (int user : {-1, 1}) {
    runner_.SetCurUserId(user);
    for (const Stamp& s : kStamps) {
      if (user == 1 && !s.ext) continue;
      (runner_.*s.set)("x");
      EXPECT_EQ((runner_.*s.get)(), "") << s.column << " user " << user;
    }
  }
  EXPECT_EQ(Query("select count(*) from zav_user_ext"), "0");
  EXPECT_EQ(Query("select count(*) from zav_user"), "1");
}

TEST_F(SyncStampTest, ZipLogStampInsertsOneSystemRowThenUpdatesIt) {
  EXPECT_EQ(runner_.GetZipLogTimeStamp(), "");
  runner_.SetZipLogTimeStamp("100");
  runner_.SetLastLoginUserId(3);
  runner_.SetZipLogTimeStamp("200");
  EXPECT_EQ(runner_.GetZipLogTimeStamp(), "200");
  EXPECT_EQ(Query("select count(*), lastLoginUserId, zipLogTimeStamp from zav_system"), "1|3|200");
}

TEST_F(SyncStampTest, TwoWritersOnAnEmptySystemTableLeaveOneRow) {
  using Writer = std::function<void(ZavRunner&)>;
  const Writer last_login = [](ZavRunner& r) { r.SetLastLoginUserId(7); };
  const Writer zip_log = [](ZavRunner& r) { r.SetZipLogTimeStamp("stamp"); };
  struct {
    const char* name;
    Writer first, second;
    const char* row;  // count|lastLoginUserId|zipLogTimeStamp
  } cases[] = {
      {"login_and_zip_log", last_login, zip_log, "1|7|stamp"},
      {"two_zip_logs", zip_log, zip_log, "1|<null>|stamp"},
      {"two_logins", last_login, last_login, "1|7|<null>"},
  };
  runner_.GetSysDb();  // opened and migrated before the race
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int round = 0; round < 100; ++round) {
      Exec("delete from zav_system");
      std::promise<void> go;
      std::shared_future<void> start = go.get_future().share();
      std::thread a([&] {
        start.wait();
        c.first(runner_);
      });
      std::thread b([&] {
        start.wait();
        c.second(runner_);
      });
      go.set_value();
      a.join();
      b.join();
      ASSERT_EQ(Query("select count(*), lastLoginUserId, zipLogTimeStamp from zav_system"), c.row)
          << "round " << round;
    }
  }
}

}  // namespace
}  // namespace zavenko
