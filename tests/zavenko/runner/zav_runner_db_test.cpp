// Opening and migrating "sys.db" and the user's database, in real files of a temporary
// program folder; the renderer's instance never opens one.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include "tests/support/db_fixture.h"
#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"
#include "zavenko/db/sql.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

// The runner opens its databases lazily: the first GetSysDb() or GetUserDb() opens the file,
// creates what is missing and migrates what is old. Tests that need an older file therefore write
// it with Prepare() before that first call, then read the result through a connection of their
// own. SetCurUserId() closes the user's database, and the next GetUserDb() opens the file of the
// new id. The later tests let this switch meet transactions, other threads and operations in
// progress, and check that a renderer opens nothing beyond what its scope allows.
class RunnerDbTest : public ::testing::Test {
 protected:
  RunnerDbTest() { runner_.SetAppDir(dir_.path()); }
  bool Exists(const std::string& name) {
    struct stat st;
    return stat(dir_.Join(name).c_str(), &st) == 0;
  }
  // Runs raw SQL on a file before the runner sees it.
  void Prepare(const std::string& name, const std::string& sql) {
    // Opening creates the file if it is not there yet. The connection is closed again at the end,
    // so it holds no lock when the runner opens the file.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir_.Join(name).c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }
  int Count(const std::string& name, const std::string& type) {
    return std::stoi(zavtest::RawSqlite(dir_.Join(name))
                         .One("select count(*) from sqlite_master where type='" + type + "'"));
  }

  // Declared before runner_, so the folder is removed only after the runner is gone.
  zavtest::TempDir dir_;
  ZavRunner runner_;
};

TEST_F(RunnerDbTest, FirstUseCreatesSysDbReadableByTheUserOnly) {
  ASSERT_TRUE(runner_.GetSysDb()->isOpen());
  EXPECT_EQ(Count("sys.db", "table"), 11);
  struct stat st;
  ASSERT_EQ(stat(dir_.Join("sys.db").c_str(), &st), 0);
  // The mask keeps the permission bits of the group and of others, all of which must be off.
  EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST_F(RunnerDbTest, UserDbNeedsASignedInUser) {
  EXPECT_FALSE(runner_.GetUserDb()->isOpen());
  // 0 is no account either: no file named after it may appear.
  runner_.SetCurUserId(0);
  EXPECT_FALSE(runner_.GetUserDb()->isOpen());
  EXPECT_FALSE(Exists("0.db"));
  runner_.SetCurUserId(12);
  ASSERT_TRUE(runner_.GetUserDb()->isOpen());
  EXPECT_EQ(Count("12.db", "table"), 30);
  EXPECT_EQ(Count("12.db", "view"), 2);
}

TEST_F(RunnerDbTest, SwitchingUsersClosesTheFirstUsersFile) {
  runner_.SetCurUserId(1);
  sql::Database* db = runner_.GetUserDb();
  ASSERT_TRUE(db->isOpen());
  runner_.SetUserModuleList({"M_03@1"});
  runner_.SetCurUserId(1);  // Even the same id closes and forgets.
  // The pointer from before the switch stays usable; the object behind it is merely closed.
  EXPECT_FALSE(db->isOpen());
  // The module list belongs to the user, so it is forgotten together with the database.
  EXPECT_EQ(runner_.GetUserModuleMaskByMId("M_03"), 0);
  runner_.SetCurUserId(2);
  EXPECT_TRUE(runner_.GetUserDb()->isOpen());
  EXPECT_TRUE(Exists("2.db"));
}

TEST_F(RunnerDbTest, OlderSysDbGainsItsMissingColumnsAtTheEnd) {
  // Both tables lack their last two columns, and the other tables are missing altogether.
  Prepare("sys.db",
          "CREATE TABLE zav_user (_ID INTEGER PRIMARY KEY, userId INTEGER NOT NULL, username "
          "TEXT NOT NULL, userNames TEXT, pwd TEXT, picurl TEXT, gradeName TEXT, area TEXT, "
          "className TEXT, isRememberMe INTEGER, curBookId INTEGER, bookCatalogTimeStamp TEXT, "
          "partAbcCatalogTimeStamp TEXT, testCatalogTimeStamp TEXT, taskListTimeStamp TEXT, "
          "taskRemarkTimeStamp TEXT, resultListTimeStamp TEXT);"
          "INSERT INTO zav_user (userId, username) VALUES (5, 'old');"
          "CREATE TABLE zav_user_ext (_ID INTEGER PRIMARY KEY, userId INTEGER NOT NULL, "
          "curBookExtId INTEGER, curBookPhonicsId INTEGER, filmTrackCatalogTimeStamp TEXT, "
          "filmSharedTrackTimeStamp TEXT);");
  ASSERT_TRUE(runner_.GetSysDb()->isOpen());
  zavtest::RawSqlite raw(dir_.Join("sys.db"));
  std::string columns = raw.Columns("zav_user");
  // The new columns must follow the old ones in this order.
  EXPECT_NE(columns.find("resultListTimeStamp TEXT, evaluationTimeStamp TEXT, "
                         "testHistoryTimeStamp TEXT"),
            std::string::npos)
      << columns;
  EXPECT_NE(raw.Columns("zav_user_ext").find("curBookExerciseId TEXT, bookExerciseTimeStamp TEXT"),
            std::string::npos);
  // The old row survives, and its new column reads as NULL.
  EXPECT_EQ(raw.One("select username, evaluationTimeStamp from zav_user"), "old|<null>");
  EXPECT_EQ(Count("sys.db", "table"), 11);
}

TEST_F(RunnerDbTest, OutdatedViewIsRecreatedAndCurrentOneKept) {
  // A view without the later columns, over tables that already exist.
  {
    // The braces close this connection before the views are changed through another one.
    sql::Database db;
    zavtest::CreateUserDb(db, dir_.Join("7.db"));
  }
  Prepare("7.db",
          "DROP VIEW zav_pqbklist_view; CREATE VIEW zav_pqbklist_view AS SELECT * FROM "
          "zav_evaluation;");
  // The second view is already up to date, so its stored text must be the same after the
  // migration.
  std::string history_before = zavtest::RawSqlite(dir_.Join("7.db"))
                                   .One(
                                       "select sql from sqlite_master where "
                                       "name='zav_pqbkhistory_view'");
  runner_.SetCurUserId(7);
  ASSERT_TRUE(runner_.GetUserDb()->isOpen());
  zavtest::RawSqlite raw(dir_.Join("7.db"));
  std::string list = raw.One("select sql from sqlite_master where name='zav_pqbklist_view'");
  // testType is a column that the outdated view's own text does not name, so finding it shows that
  // the view was made anew.
  EXPECT_NE(list.find("testType"), std::string::npos);
  EXPECT_EQ(raw.One("select sql from sqlite_master where name='zav_pqbkhistory_view'"),
            history_before);
}

TEST_F(RunnerDbTest, FailedStepKeepsEarlierTablesAndTheConnectionOpen) {
  // A view in the place of a table makes its creation fail.
  Prepare("3.db", "CREATE TABLE t (a); CREATE VIEW zav_bookcatalog AS SELECT * FROM t;");
  runner_.SetCurUserId(3);
  ASSERT_TRUE(runner_.GetUserDb()->isOpen());
  zavtest::RawSqlite raw(dir_.Join("3.db"));
  // zav_resultlist is created before the failing step and stays, while zav_noticelist would come
  // after it and is never made. The steps are thus not undone as a whole, and the database remains
  // usable.
  EXPECT_EQ(raw.One("select count(*) from sqlite_master where name='zav_resultlist'"), "1");
  EXPECT_EQ(raw.One("select count(*) from sqlite_master where name='zav_noticelist'"), "0");
}

TEST_F(RunnerDbTest, ThreadsMeetingAClosedDatabaseOpenItOnce) {
  runner_.SetCurUserId(9);
  std::vector<std::thread> threads;
  std::atomic<int> open{0};
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      // Each of the 8 threads adds 1 per open database, 16 in all. The table counts below show
      // that the threads did not disturb each other's creation.
      open += runner_.GetSysDb()->isOpen();
      open += runner_.GetUserDb()->isOpen();
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(open, 16);
  EXPECT_EQ(Count("sys.db", "table"), 11);
  EXPECT_EQ(Count("9.db", "table"), 30);
}

TEST_F(RunnerDbTest, TransactionReachesItsConnectionWhileAUserSwitchWaits) {
  runner_.SetCurUserId(5);
  sql::Database* db = runner_.GetUserDb();
  ASSERT_TRUE(db->isOpen());
  std::atomic<bool> switched{false};
  // Declared outside the block because it can be joined only after the transaction has ended.
  // Joining inside would wait for ever, since the switch waits for the transaction.
  std::thread switcher;
  {
    sql::Transaction transaction(*db);
    switcher = std::thread([&] {
      runner_.SetCurUserId(6);  // Its close waits for the transaction.
      switched = true;
    });
    // Gives the switcher time to reach its close. A slow start cannot make the test fail, as the
    // flag would still be false.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(switched);
    // The transaction's own thread still gets its connection without waiting.
    sql::TableHandle notices(runner_.GetUserDb()->getHandle(), "zav_noticelist",
                             sql::zav_noticelist_def);
    EXPECT_TRUE(notices.exists());
    transaction.commit();
  }
  switcher.join();
  EXPECT_TRUE(switched);
  EXPECT_TRUE(runner_.GetUserDb()->isOpen());
  EXPECT_TRUE(Exists("6.db"));
}

TEST_F(RunnerDbTest, RendererNeverOpensADatabase) {
  runner_.SetRendererProcess(true);
  runner_.SetCurUserId(4);
  EXPECT_FALSE(runner_.GetSysDb()->isOpen());
  EXPECT_FALSE(runner_.GetUserDb()->isOpen());
  EXPECT_FALSE(Exists("sys.db"));
  EXPECT_FALSE(Exists("4.db"));
  // Data operations answer their neutral results.
  EXPECT_EQ(runner_.GetLoginInfo(), "");
  EXPECT_EQ(runner_.GetCurUserInfo(), "");
  EXPECT_EQ(runner_.GetZipLogTimeStamp(), "");
  EXPECT_EQ(runner_.GetTaskListTimeStamp(), "");
  runner_.SetLastLoginUserId(4);
  runner_.SetZipLogTimeStamp("x");
  runner_.ClearCurUserPassword();
  EXPECT_FALSE(Exists("sys.db"));
}

// Inside a scope a renderer shares the user's file the browser made, as it is; never
// "sys.db", never outside the scope or on another thread, and not after the user changed.
TEST_F(RunnerDbTest, RendererScopeOpensOnlyTheUsersFileTheBrowserMade) {
  runner_.SetRendererProcess(true);
  runner_.SetCurUserId(4);
  {
    ZavRunner::RendererUserDbScope scope;
    // With no file there yet, the scope neither opens nor creates one.
    EXPECT_FALSE(runner_.GetUserDb()->isOpen());
    EXPECT_FALSE(Exists("4.db"));
  }
  {
    sql::Database made;
    made.open(dir_.Join("4.db"));
    // A single table that is not the program's own shows later that the renderer added nothing to
    // the file.
    sqlite3_exec(made.getHandle(), "create table t (a integer)", nullptr, nullptr, nullptr);
    sql::Database sys;
    // "sys.db" exists from here on, so its staying closed inside the scope is a refusal and not
    // just a missing file.
    zavtest::CreateSysDb(sys, dir_.Join("sys.db"));
  }
  {
    ZavRunner::RendererUserDbScope scope;
    { ZavRunner::RendererUserDbScope inner; }
    // The inner scope has already ended, which must not end the outer one.
    ASSERT_TRUE(runner_.GetUserDb()->isOpen()) << "looked for again once the file is there";
    EXPECT_FALSE(runner_.GetSysDb()->isOpen());
    // Starts as true, so the expectation holds only if the other thread really got a closed
    // database.
    bool other_thread_open = true;
    std::thread([&] { other_thread_open = runner_.GetUserDb()->isOpen(); }).join();
    EXPECT_FALSE(other_thread_open);
  }
  EXPECT_FALSE(runner_.GetUserDb()->isOpen()) << "outside the scope";
  // Not migrated: the tables are the browser's to make.
  EXPECT_EQ(zavtest::RawSqlite(dir_.Join("4.db"))
                .One("select group_concat(name) from sqlite_master where type = 'table'"),
            "t");
  runner_.SetCurUserId(5);
  ZavRunner::RendererUserDbScope scope;
  EXPECT_FALSE(runner_.GetUserDb()->isOpen());
  EXPECT_FALSE(Exists("5.db"));
  // A link in the user's place is not followed.
  ASSERT_EQ(symlink(dir_.Join("4.db").c_str(), dir_.Join("5.db").c_str()), 0);
  // The link leads to a database that was opened a moment ago, so it is the link that is refused,
  // not the contents.
  EXPECT_FALSE(runner_.GetUserDb()->isOpen());
}

TEST_F(RunnerDbTest, UnopenableFolderLeavesItClosedAndRetries) {
  runner_.SetAppDir(dir_.Join("missing/"));
  // The failure is not remembered: the next call tries again and succeeds once the folder is
  // right.
  EXPECT_FALSE(runner_.GetSysDb()->isOpen());
  runner_.SetAppDir(dir_.path());
  EXPECT_TRUE(runner_.GetSysDb()->isOpen());
}

// A data operation as pages write them: the user's database once, a table handle per table
// on its connection. "<notice>|<playlist>", or "" (the neutral answer) when it fails.
std::string ReadTwoTables(ZavRunner& runner, const std::function<void()>& between) {
  // Asked for once only. A second GetUserDb() after a switch would give the new user's database
  // and mix two users in one answer.
  sql::Database* db = runner.GetUserDb();
  if (!db->isOpen()) return "";
  try {
    sql::TableHandle notices(db->getHandle(), "zav_noticelist", sql::zav_noticelist_def);
    notices.open();
    sql::Record* notice = notices.getTopRecord();
    if (!notice) return "";
    // Copied out before between() runs, because the switch made there may close the connection
    // that the record came from.
    const std::string first = notice->getValue("title")->asString();
    between();
    // Uses the same database object as before. After a switch this step either still reads the
    // first user or fails, and failing ends in the neutral answer.
    sql::TableHandle playlists(db->getHandle(), "zav_playlist", sql::zav_playlist_def);
    playlists.open();
    sql::Record* playlist = playlists.getTopRecord();
    if (!playlist) return "";
    return first + "|" + playlist->getValue("playListName")->asString();
  } catch (const sql::Exception&) {
    return "";
  }
}

class UserSwitchTest : public RunnerDbTest {
 protected:
  UserSwitchTest() {
    for (int user : {1, 2}) {
      runner_.SetCurUserId(user);
      // Opening through the runner creates the tables that the rows below need.
      EXPECT_TRUE(runner_.GetUserDb()->isOpen());
      const std::string name = "'user " + std::to_string(user) + "'";
      Prepare(std::to_string(user) + ".db",
              "insert into zav_noticelist (msgId, title) values (1, " + name +
                  "); insert into zav_playlist (playListId, playListName) values ('p', " + name +
                  ")");
    }
    // Both files now hold their user's name in both tables, so any mixed answer is visible as
    // "user 1|user 2" or the reverse.
    runner_.SetCurUserId(1);
  }
};

TEST_F(UserSwitchTest, OperationThatSpansASwitchAnswersFromOneUserOrNeutrally) {
  EXPECT_EQ(ReadTwoTables(runner_, [] {}), "user 1|user 1");
  // Between the operation's two tables, another thread switches and the new user's file
  // opens.
  const std::string answer = ReadTwoTables(runner_, [&] {
    // The callback runs inside the reading operation, so the switch falls exactly between the two
    // tables and does not depend on timing.
    runner_.SetCurUserId(2);
    ASSERT_TRUE(runner_.GetUserDb()->isOpen());
  });
  EXPECT_TRUE(answer == "" || answer == "user 1|user 1") << answer;
  EXPECT_EQ(ReadTwoTables(runner_, [] {}), "user 2|user 2");
  // Back to the first user: the object it had is opened again, on its own file.
  runner_.SetCurUserId(1);
  EXPECT_EQ(ReadTwoTables(runner_, [] {}), "user 1|user 1");
}

TEST_F(UserSwitchTest, ReadsRacingSwitchesNeverMixUsers) {
  const std::set<std::string> whole = {"", "user 1|user 1", "user 2|user 2"};
  std::atomic<bool> done{false};
  std::atomic<int> mixed{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 3; ++i) {
    readers.emplace_back([&] {
      while (!done) {
        // Counted here and checked once after the threads have ended; the empty answer is allowed
        // because a switch may close the database under a reader.
        if (!whole.count(ReadTwoTables(runner_, [] {}))) ++mixed;
      }
    });
  }
  for (int i = 0; i < 100; ++i) {
    runner_.SetCurUserId(1 + i % 2);
    // Opens the new user's file right away, so that the next switch again closes a database that
    // may be in use.
    runner_.GetUserDb();
  }
  // Has to be set before the joins, since the readers loop until they see it.
  done = true;
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(mixed, 0);
}

}  // namespace
}  // namespace zavenko
