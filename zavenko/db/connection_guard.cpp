// The per-connection guard and the registry of open connections.
#include "zavenko/db/connection_guard.h"

#include <sqlite3.h>

#include <unordered_map>

#include "zavenko/db/database.h"

namespace sql::detail {

namespace {

struct Registry {
  std::mutex mutex;
  std::unordered_map<sqlite3*, std::shared_ptr<ConnectionGuard>> guards;  // guarded by mutex
};

// Built on first use, so that connections opened by static objects find it ready.
Registry& registry() {
  static Registry* instance = new Registry;  // never destroyed: closes may run at exit
  return *instance;
}

}  // namespace

void ConnectionGuard::acquire() {
  std::unique_lock<std::mutex> lock(mutex_);
  const std::thread::id me = std::this_thread::get_id();
  idle_.wait(lock, [&] { return depth_ == 0 || owner_ == me; });
  owner_ = me;
  ++depth_;
}

void ConnectionGuard::release() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Only the holder runs statements, so a change of SQLite's transaction state since the
  // last statement is this thread's own begin, commit, rollback or automatic rollback.
  const bool inTransaction = db_ != nullptr && sqlite3_get_autocommit(db_) == 0;
  if (inTransaction && !transactionHold_) {
    transactionHold_ = true;
    ++depth_;
  } else if (!inTransaction && transactionHold_) {
    transactionHold_ = false;
    --depth_;
  }
  if (depth_ > 0 && --depth_ == 0) {
    owner_ = std::thread::id();
    idle_.notify_all();
  }
}

void ConnectionGuard::detach() {
  std::lock_guard<std::mutex> lock(mutex_);
  db_ = nullptr;
  transactionHold_ = false;
  depth_ = 1;
}

void registerConnection(sqlite3* db, std::shared_ptr<ConnectionGuard> guard) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.guards[db] = std::move(guard);
}

void unregisterConnection(sqlite3* db) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.guards.erase(db);
}

std::shared_ptr<ConnectionGuard> findConnection(sqlite3* db) {
  if (db == nullptr) return nullptr;
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.guards.find(db);
  return it != r.guards.end() ? it->second : nullptr;
}

ConnectionLock::ConnectionLock(sqlite3* db, const char* context)
    : ConnectionLock(findConnection(db), context) {}

ConnectionLock::ConnectionLock(std::shared_ptr<ConnectionGuard> guard, const char* context)
    : guard_(std::move(guard)) {
  if (guard_) {
    guard_->acquire();
    if (guard_->db() != nullptr) return;
    guard_->release();  // closed while this thread waited
  }
  throw Exception(std::string(context) + ": database is not open");
}

ConnectionLock::~ConnectionLock() { guard_->release(); }

}  // namespace sql::detail
