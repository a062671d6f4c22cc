// The per-connection guard behind `sql::Database` (internal to the layer).
//
// Record sets and table handles only get the raw `sqlite3*`, so open connections are found
// through a registry keyed by that pointer. The guard is a recursive hold owned by one holder
// at a time: every statement holds it while it runs, and while SQLite reports an open
// transaction its holder keeps an extra hold until the transaction ends. A holder is a token
// that each thread draws once and that no later thread ever gets, so a thread that reuses a
// dead thread's id cannot find itself inside that thread's transaction; a thread that ends
// inside a transaction has it rolled back on its way out, so the connection stays usable. A
// closed connection is taken out of the registry under the guard, so a statement either runs
// before the close or fails cleanly after it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

struct sqlite3;

namespace sql::detail {

class ConnectionGuard : public std::enable_shared_from_this<ConnectionGuard> {
 public:
  explicit ConnectionGuard(sqlite3* db) : db_(db) {}
  ConnectionGuard(const ConnectionGuard&) = delete;
  ConnectionGuard& operator=(const ConnectionGuard&) = delete;

  // Waits until no other thread holds the guard; the calling thread may hold it already.
  void acquire();
  // After a statement: the transaction hold follows SQLite's autocommit state, then the
  // statement's own hold is given back.
  void release();
  // The connection while the caller holds the guard; null once closed.
  sqlite3* db() const { return db_; }
  // Under the caller's hold: marks the connection closed and drops every hold but the
  // caller's, so that threads waiting for it wake up and find it closed.
  void detach();
  // At the end of the thread whose token is `holder`: rolls back the transaction it left
  // open here, if any, and gives the guard back.
  void abandon(uint64_t holder);

 private:
  std::mutex mutex_;
  std::condition_variable idle_;
  uint64_t owner_ = 0;            // the holder's token, 0 for none; guarded by mutex_
  int depth_ = 0;                 // guarded by mutex_
  bool transactionHold_ = false;  // guarded by mutex_
  sqlite3* db_;                   // written only under a hold
};

void registerConnection(sqlite3* db, std::shared_ptr<ConnectionGuard> guard);
void unregisterConnection(sqlite3* db);
// The guard of the open connection `db`; null when `db` is none. SQLite may hand a new
// connection the address of one closed before, so whoever keeps a handle keeps the guard
// found with it, which stays closed, rather than looking the address up again later.
// The last handle this thread took from its database is found with the guard it had then,
// not looked up again: between taking a handle and finding its guard, the connection may
// be closed and its address given to another connection.
std::shared_ptr<ConnectionGuard> findConnection(sqlite3* db);
void rememberHandle(sqlite3* db, std::shared_ptr<ConnectionGuard> guard);

// Holds the guard of an open connection for the life of the object. Throws
// `sql::Exception` (`context` + ": database is not open") when `db` is not an open
// connection of this layer, or `guard` is null or closed.
class ConnectionLock {
 public:
  ConnectionLock(sqlite3* db, const char* context);
  ConnectionLock(std::shared_ptr<ConnectionGuard> guard, const char* context);
  ~ConnectionLock();
  ConnectionLock(const ConnectionLock&) = delete;
  ConnectionLock& operator=(const ConnectionLock&) = delete;

  sqlite3* db() const { return guard_->db(); }

 private:
  std::shared_ptr<ConnectionGuard> guard_;
};

}  // namespace sql::detail
