// The per-connection guard and the registry of open connections.
#include "zavenko/db/connection_guard.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <unordered_map>
#include <vector>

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

// The calling thread's token, drawn on its first use. Thread ids are reused once a thread
// has ended; tokens never are. Trivially destructible, so it stays readable while the
// thread's other thread-locals are destroyed.
uint64_t threadToken() {
  static std::atomic<uint64_t> last{0};
  thread_local uint64_t token = 0;
  if (token == 0) token = ++last;
  return token;
}

// The guards on which the calling thread has held a transaction. When the thread ends, each
// of them gets back a transaction the thread left open, so that nobody waits for it forever.
class ThreadTransactions {
 public:
  ~ThreadTransactions() {
    const uint64_t token = threadToken();
    for (const std::weak_ptr<ConnectionGuard>& weak : guards_) {
      if (std::shared_ptr<ConnectionGuard> guard = weak.lock()) guard->abandon(token);
    }
  }
  void add(const std::shared_ptr<ConnectionGuard>& guard) {
    // Closed connections drop out here, so the list stays as short as the open ones.
    guards_.erase(
        std::remove_if(guards_.begin(), guards_.end(),
                       [](const std::weak_ptr<ConnectionGuard>& w) { return w.expired(); }),
        guards_.end());
    for (const std::weak_ptr<ConnectionGuard>& weak : guards_) {
      if (weak.lock() == guard) return;
    }
    guards_.push_back(guard);
  }

 private:
  std::vector<std::weak_ptr<ConnectionGuard>> guards_;
};

thread_local ThreadTransactions threadTransactions;

}  // namespace

void ConnectionGuard::acquire() {
  const uint64_t me = threadToken();
  std::unique_lock<std::mutex> lock(mutex_);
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
    threadTransactions.add(shared_from_this());
  } else if (!inTransaction && transactionHold_) {
    transactionHold_ = false;
    --depth_;
  }
  if (depth_ > 0 && --depth_ == 0) {
    owner_ = 0;
    idle_.notify_all();
  }
}

void ConnectionGuard::detach() {
  std::lock_guard<std::mutex> lock(mutex_);
  db_ = nullptr;
  transactionHold_ = false;
  depth_ = 1;
}

void ConnectionGuard::abandon(uint64_t holder) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!transactionHold_ || owner_ != holder) return;
  // The holder has ended, so no statement of it is running: its transaction hold is the only
  // one, and its work is dropped rather than committed half-done.
  if (db_ != nullptr && sqlite3_get_autocommit(db_) == 0) {
    sqlite3_exec(db_, "ROLLBACK TRANSACTION", nullptr, nullptr, nullptr);
  }
  transactionHold_ = false;
  depth_ = 0;
  owner_ = 0;
  idle_.notify_all();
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

namespace {

struct RememberedHandle {
  sqlite3* db = nullptr;
  std::shared_ptr<ConnectionGuard> guard;
};

thread_local RememberedHandle t_last_handle;

}  // namespace

void rememberHandle(sqlite3* db, std::shared_ptr<ConnectionGuard> guard) {
  t_last_handle.db = db;
  t_last_handle.guard = db != nullptr ? std::move(guard) : nullptr;
}

std::shared_ptr<ConnectionGuard> findConnection(sqlite3* db) {
  if (db == nullptr) return nullptr;
  if (db == t_last_handle.db && t_last_handle.guard) return t_last_handle.guard;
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
