// Connections and transactions on real database files, including threads sharing one
// connection.
#include "zavenko/db/database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"
#include "zavenko/db/table_handle.h"

namespace {

using sql::FieldDef;
using sql::FieldFlags;
using sql::FieldRole;
using sql::FieldType;

const FieldDef kNotes[] = {
    FieldDef(FieldRole::Key),
    FieldDef("text", FieldType::Text, FieldFlags::NotNull),
    FieldDef(FieldRole::End),
};

void AddNote(sql::Database& db, const char* text) {
  sql::TableHandle t(db.getHandle(), "notes", kNotes);
  sql::Record r(t.fields());
  if (text != nullptr) r.setString("text", text);  // NULL breaks the NOT NULL column
  t.addRecord(&r);
}

// Runs `work` on a thread of its own and waits for it up to `limit`. A statement that hangs
// on a connection hangs its close as well, so a hang ends the whole test program with a
// failure instead of waiting for the time-out of the test run.
void FinishesWithin(std::chrono::seconds limit, const char* what, std::function<void()> work) {
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  std::thread([work = std::move(work), done, what] {
    try {
      work();
    } catch (const sql::Exception& e) {
      ADD_FAILURE() << what << ": " << e.message();
    }
    done->set_value();
  }).detach();
  if (finished.wait_for(limit) == std::future_status::ready) return;
  std::fprintf(stderr, "FAILED: %s did not finish within %lld s\n", what,
               static_cast<long long>(limit.count()));
  std::fflush(stderr);
  std::_Exit(1);
}

// Fulfils a future when the connection starts its first statement after construction.
class FirstStatement {
 public:
  explicit FirstStatement(sqlite3* db) : db_(db) {
    sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &FirstStatement::OnTrace, this);
  }
  ~FirstStatement() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
  void Wait() { started_.get_future().wait(); }

 private:
  static int OnTrace(unsigned /*event*/, void* context, void* /*statement*/, void* /*text*/) {
    auto* self = static_cast<FirstStatement*>(context);
    if (!self->fired_.exchange(true)) self->started_.set_value();
    return 0;
  }
  sqlite3* db_;
  std::atomic<bool> fired_{false};
  std::promise<void> started_;
};

class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.open(path());
    sql::TableHandle(db_.getHandle(), "notes", kNotes).create();
  }
  std::string path() const { return dir_.Join("notes.db"); }
  std::string Count(const std::string& where) const {
    return zavtest::RawSqlite(path()).One("select count(*) from notes where " + where);
  }

  zavtest::TempDir dir_;
  sql::Database db_;
};

TEST(Database, FreshObjectIsClosed) {
  sql::Database db;
  EXPECT_FALSE(db.isOpen());
  EXPECT_EQ(db.errMsg(), "");
  EXPECT_EQ(db.getHandle(), nullptr);
  db.close();
  EXPECT_FALSE(db.isOpen());
  EXPECT_THROW(db.beginTransaction(), sql::Exception);
}

TEST(Database, FailedOpenThrowsAndALaterOpenSucceeds) {
  zavtest::TempDir dir;
  sql::Database db;
  try {
    db.open(dir.Join("missing/sys.db"));
    FAIL() << "no exception";
  } catch (const sql::Exception& e) {
    EXPECT_EQ(e.message(), "Database::open: unable to open database file");
  }
  EXPECT_FALSE(db.isOpen());
  EXPECT_EQ(db.errMsg(), "unable to open database file");
  EXPECT_TRUE(db.open(dir.Join("sys.db")));
  EXPECT_TRUE(db.isOpen());
  EXPECT_EQ(db.errMsg(), "");
}

TEST(Database, NewFilesAreReadableByTheUserOnly) {
  zavtest::TempDir dir;
  sql::Database db;
  db.open(dir.Join("sys.db"));
  struct stat st {};
  ASSERT_EQ(stat(dir.Join("sys.db").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(DatabaseTest, OpeningAgainClosesTheFirstConnection) {
  db_.beginTransaction();
  AddNote(db_, "pending");
  db_.open(dir_.Join("other.db"));
  // The first file's transaction ended with its connection: nothing pending, nothing locked.
  zavtest::RawSqlite raw(path());
  EXPECT_EQ(raw.One("select count(*) from notes"), "0");
  EXPECT_EQ(
      sqlite3_exec(raw.get(), "insert into notes (text) values ('x')", nullptr, nullptr, nullptr),
      SQLITE_OK);
}

// The state a read transaction sees, read after a first statement of it.
std::optional<sql::Database::Snapshot> SnapshotAfterARead(sql::Database& db) {
  sql::RecordSet(db.getHandle()).query("select count(*) from notes");
  return db.readSnapshot();
}

TEST_F(DatabaseTest, ASnapshotNamesTheFilesStateAndEveryCommitGivesANewOne) {
  // Outside a transaction, or before its first read, there is none to name.
  EXPECT_FALSE(db_.readSnapshot());
  std::optional<sql::Database::Snapshot> first;
  {
    sql::Transaction reading(db_);
    EXPECT_FALSE(db_.readSnapshot());
    first = SnapshotAfterARead(db_);
    ASSERT_TRUE(first);
    EXPECT_TRUE(db_.readSnapshot() == first);
  }
  auto next = [this] {
    sql::Transaction reading(db_);
    return SnapshotAfterARead(db_);
  };
  EXPECT_TRUE(next() == first);  // nothing written meanwhile
  // A commit of this connection, then one of another connection.
  AddNote(db_, "own");
  const auto after_own = next();
  EXPECT_FALSE(after_own == first);
  zavtest::RawSqlite other(path());
  ASSERT_EQ(sqlite3_exec(other.get(), "insert into notes (text) values ('other')", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  const auto after_other = next();
  EXPECT_FALSE(after_other == after_own);
  EXPECT_FALSE(after_other == first);
  // While the transaction writes, what it sees is not a state of the file.
  {
    sql::Transaction writing(db_);
    AddNote(db_, "pending");
    EXPECT_FALSE(db_.readSnapshot());
  }
  // Opened again over the same file, even unchanged, the connection names new states (two
  // fresh connections count their file's states alike).
  db_.open(path());
  const auto fresh = next();
  db_.open(path());
  EXPECT_FALSE(next() == fresh);
}

TEST_F(DatabaseTest, SecondBeginOnOneThreadThrows) {
  EXPECT_TRUE(db_.beginTransaction());
  EXPECT_THROW(db_.beginTransaction(), sql::Exception);
  EXPECT_TRUE(db_.commitTransaction());
  EXPECT_THROW(db_.commitTransaction(), sql::Exception);  // none open
  EXPECT_TRUE(db_.rollbackTransaction());                 // none open: nothing to do
}

TEST_F(DatabaseTest, FailureInsideATransactionRollsBackAndTheConnectionGoesOn) {
  try {
    sql::Transaction tx(db_);
    AddNote(db_, "first");
    AddNote(db_, nullptr);  // refused by SQLite
    tx.commit();
    FAIL() << "no exception";
  } catch (const sql::Exception&) {
  }
  EXPECT_NE(sqlite3_get_autocommit(db_.getHandle()), 0);
  EXPECT_EQ(Count("1"), "0");

  AddNote(db_, "after");  // autocommit again: kept at once
  EXPECT_EQ(Count("text = 'after'"), "1");
  {
    sql::Transaction tx(db_);
    AddNote(db_, "committed");
    tx.commit();
  }
  EXPECT_EQ(Count("1"), "2");
}

TEST_F(DatabaseTest, AnotherThreadWaitsForATransactionAndLosesNothing) {
  for (bool commit : {false, true}) {
    SCOPED_TRACE(commit ? "commit" : "rollback");
    sql::TableHandle(db_.getHandle(), "notes", kNotes).truncate();
    std::promise<void> begun;
    std::thread owner([&] {
      try {
        sql::Transaction tx(db_);
        AddNote(db_, "owner");
        begun.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        AddNote(db_, "owner");
        if (!commit) throw std::runtime_error("give up");
        tx.commit();
      } catch (const std::exception&) {
      }
    });
    begun.get_future().wait();
    // Autocommit writes and a transaction of our own, while the owner's is open.
    for (int i = 0; i < 10; ++i) AddNote(db_, "other");
    {
      sql::Transaction tx(db_);
      AddNote(db_, "other");
      tx.commit();
    }
    owner.join();
    EXPECT_EQ(Count("text = 'other'"), "11");
    EXPECT_EQ(Count("text = 'owner'"), commit ? "2" : "0");
  }
}

TEST_F(DatabaseTest, CloseWaitsForAnotherThreadsTransaction) {
  std::promise<void> begun;
  std::thread owner([&] {
    sql::Transaction tx(db_);
    AddNote(db_, "owner");
    begun.set_value();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    AddNote(db_, "owner");
    tx.commit();
  });
  begun.get_future().wait();
  sqlite3* old = db_.getHandle();
  db_.close();
  owner.join();
  EXPECT_FALSE(db_.isOpen());
  EXPECT_EQ(Count("text = 'owner'"), "2");
  EXPECT_THROW(sql::TableHandle(old, "notes", kNotes).open(), sql::Exception);
}

TEST_F(DatabaseTest, TransactionOfAThreadThatEndsIsRolledBackAndHeldByNobody) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    std::thread quitter([&] {
      db_.beginTransaction();
      AddNote(db_, "abandoned");
    });  // ends without commit or rollback
    quitter.join();

    // A new thread often gets the ended thread's id; it writes on its own, committed at once.
    std::thread next([&] { AddNote(db_, "next"); });
    next.join();
    EXPECT_EQ(Count("text = 'next'"), std::to_string(round + 1));

    FinishesWithin(std::chrono::seconds(20), "a statement after the ended transaction", [&] {
      AddNote(db_, "other");
      sql::Transaction tx(db_);
      AddNote(db_, "other");
      tx.commit();
    });
    EXPECT_EQ(Count("text = 'other'"), std::to_string(2 * (round + 1)));
    EXPECT_EQ(Count("text = 'abandoned'"), "0");
  }
  std::thread quitter([&] {
    db_.beginTransaction();
    AddNote(db_, "abandoned");
  });
  quitter.join();
  FinishesWithin(std::chrono::seconds(20), "close after an ended transaction",
                 [&] { db_.close(); });
  EXPECT_FALSE(db_.isOpen());
  EXPECT_EQ(Count("text = 'abandoned'"), "0");
  EXPECT_EQ(Count("1"), "9");
}

// Two connections to one file, as the browser and the web process have on "setting.db".
TEST_F(DatabaseTest, SecondConnectionWaitsForALockHeldBriefly) {
  sql::Database second;
  second.open(path());
  db_.beginTransaction();
  AddNote(db_, "first");  // holds the file's write lock until the commit
  FirstStatement started(second.getHandle());
  auto write = std::async(std::launch::async, [&] { AddNote(second, "second"); });
  started.Wait();
  // Without a wait for the lock SQLite fails the write at once.
  EXPECT_EQ(write.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  db_.commitTransaction();
  EXPECT_NO_THROW(write.get());
  EXPECT_EQ(Count("1"), "2");
}

TEST_F(DatabaseTest, SecondConnectionGivesUpOnALockHeldTooLongAndGoesOnAfterwards) {
  sql::Database second;
  second.open(path());
  db_.beginTransaction();
  AddNote(db_, "first");
  const auto start = std::chrono::steady_clock::now();
  try {
    AddNote(second, "second");
    FAIL() << "no exception";
  } catch (const sql::Exception& e) {
    EXPECT_EQ(e.message(), "RecordSet::query: database is locked");
  }
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::seconds(4));
  EXPECT_LT(waited, std::chrono::seconds(60));
  db_.rollbackTransaction();
  AddNote(second, "second");
  EXPECT_EQ(zavtest::RawSqlite(path()).Rows("select text from notes"),
            std::vector<std::string>{"second"});
}

}  // namespace
