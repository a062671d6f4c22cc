// Record sets and table handles.
#include "zavenko/db/table_handle.h"

#include <sqlite3.h>

#include <charconv>
#include <cstring>
#include <exception>
#include <limits>

#include "zavenko/db/connection_guard.h"
#include "zavenko/db/database.h"
#include "zavenko/db/value_reading.h"

namespace sql {

namespace {

const char kQueryContext[] = "RecordSet::query";

std::string literal(const std::string& text) { return "'" + quoteText(text) + "'"; }

}  // namespace

// --- RecordSet ---

RecordSet::RecordSet(sqlite3* db) : guard_(detail::findConnection(db)) {}

RecordSet::RecordSet(sqlite3* db, const FieldDefSet& fields)
    : guard_(detail::findConnection(db)), fields_(fields) {}

RecordSet::RecordSet(sqlite3* db, const FieldDef* definitions)
    : guard_(detail::findConnection(db)), fields_(definitions) {}

RecordSet::RecordSet(const RecordSet& other, const FieldDefSet& fields)
    : guard_(other.guard_), fields_(fields) {}

void RecordSet::close() {
  errMsg_.clear();
  records_.clear();
  result_ = 1;
}

Record* RecordSet::getRecord(int index) {
  if (index < 0 || index >= count()) return nullptr;
  return &records_[index];
}

bool RecordSet::query(const std::string& sql) {
  return run(sql, std::numeric_limits<size_t>::max(), nullptr);
}

bool RecordSet::queryFirst(const std::string& sql, int maxRows) {
  return run(sql, maxRows > 0 ? static_cast<size_t>(maxRows) : 0, nullptr);
}

bool RecordSet::queryEach(const std::string& sql, const std::function<bool(Record&)>& visit) {
  return run(sql, std::numeric_limits<size_t>::max(), &visit);
}

bool RecordSet::queryRows(const std::string& sql, const std::function<bool(const Row&)>& visit) {
  return run(sql, std::numeric_limits<size_t>::max(), nullptr, &visit);
}

namespace {

struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// The connection's own (recursive) mutex, held over the statements of one run: SQLite takes
// it again for every value read from a row, and a thread that holds it already only counts
// it up and down instead of locking and unlocking it each time. Only the holder of the
// connection's guard runs statements, so no other thread waits longer for it.
class ConnectionMutexHold {
 public:
  explicit ConnectionMutexHold(sqlite3* db) : mutex_(sqlite3_db_mutex(db)) {
    sqlite3_mutex_enter(mutex_);
  }
  ~ConnectionMutexHold() { sqlite3_mutex_leave(mutex_); }
  ConnectionMutexHold(const ConnectionMutexHold&) = delete;
  ConnectionMutexHold& operator=(const ConnectionMutexHold&) = delete;

 private:
  sqlite3_mutex* mutex_;  // null when the library has no mutexes
};

}  // namespace

bool RecordSet::run(const std::string& sql, size_t maxRows,
                    const std::function<bool(Record&)>* visit,
                    const std::function<bool(const Row&)>* visitRows) {
  close();
  detail::ConnectionLock lock(guard_, kQueryContext);
  callbackError_.clear();
  sqlite3* db = lock.db();
  const ConnectionMutexHold held(db);
  // Statement by statement, as sqlite3_exec runs a text of several, but each value read as
  // what it is, so that a long result does not turn every number into text inside SQLite.
  detail::FloatTexts floats;
  const char* next = sql.c_str();
  result_ = SQLITE_OK;
  Record visited(&fields_);
  bool stopped = false;  // by the visitor
  while (result_ == SQLITE_OK && *next != '\0' && records_.size() < maxRows && !stopped) {
    sqlite3_stmt* statement = nullptr;
    const char* rest = next;
    result_ = sqlite3_prepare_v2(db, next, -1, &statement, &rest);
    if (result_ != SQLITE_OK) break;
    next = rest;
    if (statement == nullptr) continue;  // only blanks or a comment
    // Ended on every way out, also when the visitor throws.
    std::unique_ptr<sqlite3_stmt, StatementFinalizer> owned(statement);
    int step = SQLITE_DONE;
    bool stored = true;
    while (records_.size() < maxRows && (step = sqlite3_step(statement)) == SQLITE_ROW) {
      if (visitRows) {
        if (!(*visitRows)(Row(statement, &floats))) {
          stopped = true;
          break;
        }
        continue;
      }
      if (visit) {
        if (!(stored = readRow(statement, floats, visited))) break;
        if (!(*visit)(visited)) {
          stopped = true;
          break;
        }
        continue;
      }
      records_.emplace_back(&fields_);
      if (!(stored = readRow(statement, floats, records_.back()))) break;
    }
    // A statement left at a row is simply ended; its finalize reports no error then.
    result_ = sqlite3_finalize(owned.release());
    if (!stored) result_ = SQLITE_ABORT;
  }
  if (result_ == SQLITE_OK) return true;
  errMsg_ = callbackError_.empty() ? sqlite3_errmsg(db) : callbackError_;
  throw Exception(std::string(kQueryContext) + ": " + errMsg_);
}

bool RecordSet::readRow(sqlite3_stmt* statement, detail::FloatTexts& floats, Record& record) {
  try {
    const int n = sqlite3_column_count(statement);
    record.initColumnCount(n);
    for (int i = 0; i < n; ++i) {
      const FieldDef* def = fields_.getByIndex(i);
      if (def == nullptr) continue;
      const FieldType type = def->getType();
      // The statement is this thread's alone while the connection's guard is held, so its
      // values may be read without SQLite taking the connection's mutex for each call.
      sqlite3_value* value = sqlite3_column_value(statement, i);
      switch (sqlite3_value_type(value)) {
        case SQLITE_NULL:
          record.initColumnValue(i, nullptr, type);
          break;
        case SQLITE_INTEGER: {
          // The digits SQLite itself writes for it.
          char digits[24];
          const auto end = std::to_chars(digits, digits + sizeof digits,
                                         static_cast<int64_t>(sqlite3_value_int64(value)));
          record.initColumnValue(i, digits, static_cast<size_t>(end.ptr - digits), type);
          break;
        }
        case SQLITE_FLOAT: {
          const std::string& text = floats.textOf(value);
          record.initColumnValue(i, text.data(), text.size(), type);
          break;
        }
        default: {
          // Texts and blobs as a C string: up to a NUL.
          const char* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
          if (text == nullptr) throw Exception("out of memory");
          const size_t size = static_cast<size_t>(sqlite3_value_bytes(value));
          const void* nul = std::memchr(text, '\0', size);
          record.initColumnValue(
              i, text, nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : size,
              type);
        }
      }
    }
    return true;
  } catch (const Exception& e) {
    callbackError_ = e.message();
  } catch (const std::exception& e) {
    // A row that cannot be stored ends the statement with an error.
    callbackError_ = e.what();
  } catch (...) {
    callbackError_ = "row could not be stored";
  }
  return false;
}

FieldValue* RecordSet::getTopValue() {
  if (result_ != SQLITE_OK || records_.empty()) return nullptr;
  return records_[0].getValue(0);
}

// --- TableHandle ---

TableHandle::TableHandle(sqlite3* db, std::string name, const FieldDef* definitions)
    : name_(std::move(name)), records_(db, definitions) {}

std::string TableHandle::getDefinition() const {
  return "CREATE TABLE " + name_ + " (" + fields()->getDefinition() + ")";
}

bool TableHandle::create() {
  // One hold over the test and the creation, so two threads cannot both create the table.
  detail::ConnectionLock lock(records_.guard_, kQueryContext);
  if (exists()) return true;
  return records_.query(getDefinition());
}

bool TableHandle::exists() {
  return countAboveZero("select count(*) from sqlite_master where type = 'table' and name = " +
                        literal(name_));
}

bool TableHandle::columnExists(const std::string& column) {
  // Column names compared whole, without regard to ASCII letter case (as SQLite matches
  // them); searching the CREATE text would also find parts of other names.
  try {
    return countAboveZero(
        "SELECT COUNT(*) FROM sqlite_master AS m, pragma_table_info(m.name) AS p "
        "WHERE m.type = 'table' AND m.name = " +
        literal(name_) + " AND p.name = " + literal(column) + " COLLATE NOCASE");
  } catch (const Exception&) {
    return false;
  }
}

void TableHandle::addColumn(FieldDef definition) {
  try {
    runTemporary("ALTER TABLE " + literal(name_) + " ADD " + definition.getDefinition());
  } catch (const Exception&) {
  }
}

bool TableHandle::query(const std::string& sql) { return records_.query(sql); }

bool TableHandle::open() { return records_.query("select * from " + name_); }

bool TableHandle::open(const std::string& where) { return open(where, std::string()); }

bool TableHandle::open(const std::string& where, const std::string& order) {
  std::string sql = "select * from " + name_;
  if (!where.empty()) sql += " where " + where;
  if (!order.empty()) sql += " order by " + order;
  return records_.query(sql);
}

bool TableHandle::truncate() { return records_.query("delete from " + name_); }

bool TableHandle::remove(const std::string& where) {
  std::string sql = "delete from " + name_;
  if (!where.empty()) sql += " where " + where;
  return runTemporary(sql);
}

bool TableHandle::addRecord(const Record* record) {
  if (record == nullptr) return false;
  return runTemporary(record->toSqlInsert(name_));
}

bool TableHandle::updateRecord(Record* record) {
  if (record == nullptr) return false;
  const std::string sql = record->toSqlUpdate(name_);
  if (sql.empty()) return true;  // nothing changed, nothing to write
  runTemporary(sql);
  record->markUnchanged();
  return true;
}

bool TableHandle::createView(const std::string& select) {
  return runTemporary("CREATE VIEW " + name_ + " AS " + select);
}

bool TableHandle::viewExists() {
  return countAboveZero("SELECT COUNT(*) FROM sqlite_master WHERE type = 'view' AND name = " +
                        literal(name_));
}

bool TableHandle::viewContains(const std::string& text) {
  try {
    return countAboveZero("SELECT COUNT(*) FROM sqlite_master WHERE type = 'view' AND name = " +
                          literal(name_) + " AND sql like '%" + quoteText(text) + "%'");
  } catch (const Exception&) {
    return false;
  }
}

bool TableHandle::dropView() { return runTemporary("DROP VIEW " + name_); }

bool TableHandle::recreateView(const std::string& select) {
  // Held over both statements, so no reader of another thread meets the view missing.
  detail::ConnectionLock lock(records_.guard_, kQueryContext);
  if (!dropView()) return false;
  return createView(select);
}

bool TableHandle::openView(const std::string& where, const std::string& order) {
  std::string sql = "SELECT * FROM " + name_;
  if (!where.empty()) sql += " WHERE " + where;
  if (!order.empty()) sql += " ORDER BY " + order;
  return records_.query(sql);
}

bool TableHandle::countAboveZero(const std::string& sql) {
  RecordSet rs(records_, *fields());
  if (!rs.query(sql)) return false;
  const FieldValue* top = rs.getTopValue();
  return top != nullptr && top->asInteger() > 0;
}

bool TableHandle::runTemporary(const std::string& sql) {
  RecordSet rs(records_, *fields());
  return rs.query(sql);
}

}  // namespace sql
