// The connection to one SQLite database file, the layer's exception, transactions and the
// text helpers that build SQL text.
//
// One `sql::Database` is shared by every thread of the program that touches its file. Each
// connection has a guard: a statement waits while another thread runs one, and a transaction
// belongs to the thread that began it until it commits or rolls back, so other threads'
// statements wait instead of joining it. A thread that ends with its transaction open loses
// it: it is rolled back, and the others go on. Closing waits for the same guard.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

struct sqlite3;

namespace sql {

namespace detail {
class ConnectionGuard;
}

// The only exception the layer throws; callers catch it by value or reference.
class Exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& message() const { return message_; }
  const char* what() const { return message_.c_str(); }

 private:
  std::string message_;
};

class Database {
 public:
  Database();
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens (and creates, readable by the user only) the UTF-8 path; closes any connection
  // held before. Throws `Exception` ("Database::open: " + SQLite's text) on failure. A
  // statement on the connection waits up to five seconds for a lock that another connection
  // to the file holds, then fails with "database is locked".
  bool open(std::string path);
  // Waits until no other thread runs a statement or holds a transaction here, then closes.
  void close();
  bool isOpen() const { return result_.load() == 0; }
  std::string errMsg() const;
  // The raw connection that record sets and table handles run on; null when none. The
  // calling thread also remembers which connection this was, so a record set or table
  // handle it makes from the pointer next keeps to it even when the connection is closed
  // meanwhile and SQLite hands its address to another one (then the set fails cleanly).
  sqlite3* getHandle() const;

  // A transaction is the calling thread's from begin to commit or rollback (or to the
  // thread's end, which rolls it back); statements of other threads on this connection wait
  // until it ends. Failures throw `Exception`.
  bool beginTransaction();
  bool commitTransaction();
  // Ends the open transaction without keeping its changes; with none open it does nothing.
  bool rollbackTransaction();

  // Which state of the file a read transaction sees: two reads see the same rows exactly when
  // their snapshots are equal. Every commit to the file, from this connection or any other
  // or another process, gives a new one, and so does every opening of a connection. Only the
  // thread whose transaction is open, and only after it read in it, may ask; empty outside a
  // transaction that only reads (its own writes change what it sees before they count).
  struct Snapshot {
    uint64_t opening = 0;
    uint32_t dataVersion = 0;
    bool operator==(const Snapshot& other) const {
      return opening == other.opening && dataVersion == other.dataVersion;
    }
  };
  std::optional<Snapshot> readSnapshot() const;

 private:
  mutable std::mutex stateMutex_;  // guards errMsg_ and guard_, and orders open with close
  std::atomic<sqlite3*> handle_{nullptr};
  std::string errMsg_;
  std::atomic<int32_t> result_{1};  // 1: not open; else SQLite's result code of the open
  std::shared_ptr<detail::ConnectionGuard> guard_;
  std::atomic<uint64_t> opening_{0};  // counted over every Database of the process
};

// Begins a transaction and rolls it back when it goes out of scope uncommitted, so a failure
// between begin and commit leaves the connection in autocommit and loses nothing else.
class Transaction {
 public:
  explicit Transaction(Database& db);  // throws as `Database::beginTransaction`
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // Throws as `Database::commitTransaction`; the destructor then rolls back.
  void commit();

 private:
  Database& db_;
  bool open_ = true;
};

class Timestamp {
 public:
  explicit Timestamp(int64_t seconds = 0) : seconds_(seconds) {}
  int64_t seconds() const { return seconds_; }
  // strftime of the local time with `pattern`; "" when the time or the pattern gives nothing.
  std::string format(const std::string& pattern) const;
  // "%d-%m-%Y %H:%M, %a"
  std::string asString() const;

 private:
  int64_t seconds_;
};

std::string int64ToText(int64_t value);
// Doubles every single quote; the caller adds the enclosing quotes.
std::string quoteText(std::string text);
std::string& trimLeft(std::string& text);
std::string& trimRight(std::string& text);
std::string& trim(std::string& text);

}  // namespace sql
