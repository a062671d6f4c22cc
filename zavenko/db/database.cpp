// Opening and closing connections, transactions and the SQL text helpers.
#include "zavenko/db/database.h"

#include <fcntl.h>
#include <locale.h>
#include <sqlite3.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <ctime>

#include "platform/exclusive_open.h"
#include "platform/unique_fd.h"
#include "zavenko/db/connection_guard.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/util/time_text.h"

namespace sql {

namespace {

// SQLite would create a missing file with the umask's mode; these files hold accounts and
// remembered sign-in data, so a new file is made readable by its user only. SQLite gives
// its journal files the mode of the database file.
void createPrivateFile(const std::string& path) {
  if (path.empty() || path == ":memory:" || path.compare(0, 5, "file:") == 0) return;
  // Closed at once; an existing file, or a folder that is missing, is SQLite's to report.
  platform::UniqueFd created = platform::CreateExclusive(path, 0600);
}

// Another process may hold the file's lock for a moment (the web process and the browser
// both open "setting.db"); a statement waits this long for it before it fails as busy.
constexpr int kBusyTimeoutMs = 5000;

bool runTransactionStatement(sqlite3* db, const char* text) {
  RecordSet rs(db);
  return rs.query(text);
}

}  // namespace

Database::Database() { tzset(); }

Database::~Database() { close(); }

bool Database::open(std::string path) {
  close();
  std::lock_guard<std::mutex> lock(stateMutex_);
  static std::atomic<uint64_t> openings{0};
  opening_.store(++openings);
  createPrivateFile(path);
  sqlite3* db = nullptr;
  // Each connection is shared by many threads: serialized mode whatever the library default.
  const int rc =
      sqlite3_open_v2(path.c_str(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  handle_.store(db);
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    guard_ = std::make_shared<detail::ConnectionGuard>(db);
    detail::registerConnection(db, guard_);
    result_.store(rc);
    return true;
  }
  errMsg_ = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  result_.store(rc);
  throw Exception("Database::open: " + errMsg_);
}

void Database::close() {
  std::shared_ptr<detail::ConnectionGuard> guard;
  {
    std::lock_guard<std::mutex> lock(stateMutex_);
    guard = guard_;
  }
  // Wait for other threads' running statements and open transactions first.
  if (guard) guard->acquire();
  {
    std::lock_guard<std::mutex> lock(stateMutex_);
    sqlite3* db = handle_.load();
    if (db != nullptr && (!guard || guard == guard_)) {
      if (guard) {
        detail::unregisterConnection(db);
        guard->detach();
        guard_.reset();
      }
      result_.store(1);
      handle_.store(nullptr);
      errMsg_.clear();
      sqlite3_close(db);  // rolls back a transaction left open by this thread
    }
  }
  if (guard) guard->release();
}

sqlite3* Database::getHandle() const {
  std::lock_guard<std::mutex> lock(stateMutex_);
  sqlite3* db = handle_.load();
  detail::rememberHandle(db, guard_);
  return db;
}

std::optional<Database::Snapshot> Database::readSnapshot() const {
  sqlite3* db = handle_.load();
  // The pager's data version moves with its own commits and with every change it finds in
  // the file when a read begins; within one read transaction it stays.
  if (db == nullptr || sqlite3_txn_state(db, nullptr) != SQLITE_TXN_READ) return std::nullopt;
  unsigned int version = 0;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK)
    return std::nullopt;
  return Snapshot{opening_.load(), version};
}

std::string Database::errMsg() const {
  std::lock_guard<std::mutex> lock(stateMutex_);
  return errMsg_;
}

bool Database::beginTransaction() {
  return runTransactionStatement(getHandle(), "BEGIN TRANSACTION");
}

bool Database::commitTransaction() {
  return runTransactionStatement(getHandle(), "COMMIT TRANSACTION");
}

bool Database::rollbackTransaction() {
  detail::ConnectionLock lock(getHandle(), "RecordSet::query");
  // SQLite may have rolled back by itself after some errors; a second rollback would fail.
  if (sqlite3_get_autocommit(lock.db()) != 0) return true;
  return runTransactionStatement(lock.db(), "ROLLBACK TRANSACTION");
}

Transaction::Transaction(Database& db) : db_(db) { db_.beginTransaction(); }

Transaction::~Transaction() {
  if (!open_) return;
  try {
    db_.rollbackTransaction();
  } catch (const Exception&) {
    // The connection was closed meanwhile; closing rolled the transaction back already.
  }
}

void Transaction::commit() {
  db_.commitTransaction();
  open_ = false;
}

std::string Timestamp::format(const std::string& pattern) const {
  std::tm local{};
  if (zavenko::ToLocalTime(local, seconds_) != 0) return std::string();
  // The C locale keeps the weekday English whatever locale the toolkit set for the process.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  char buffer[128];
  const size_t n = strftime_l(buffer, sizeof buffer, pattern.c_str(), &local, cLocale);
  return std::string(buffer, n);
}

std::string Timestamp::asString() const { return format("%d-%m-%Y %H:%M, %a"); }

std::string int64ToText(int64_t value) { return std::to_string(value); }

std::string quoteText(std::string text) {
  std::string out;
  out.reserve(text.size() + 2);
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out;
}

std::string& trimLeft(std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  text.erase(0, i);
  return text;
}

std::string& trimRight(std::string& text) {
  size_t n = text.size();
  while (n > 0 && std::isspace(static_cast<unsigned char>(text[n - 1]))) --n;
  text.erase(n);
  return text;
}

std::string& trim(std::string& text) { return trimRight(trimLeft(text)); }

}  // namespace sql
