// Record sets and table handles.
#include "zavenko/db/table_handle.h"

#include <sqlite3.h>

#include <exception>

#include "zavenko/db/connection_guard.h"
#include "zavenko/db/database.h"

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
  close();
  detail::ConnectionLock lock(guard_, kQueryContext);
  callbackError_.clear();
  char* error = nullptr;
  result_ = sqlite3_exec(lock.db(), sql.c_str(), queryRowCallback, this, &error);
  if (result_ == SQLITE_OK) return true;
  if (error != nullptr) {
    errMsg_ = error;
    sqlite3_free(error);
  }
  if (!callbackError_.empty()) errMsg_ = callbackError_;
  throw Exception(std::string(kQueryContext) + ": " + errMsg_);
}

FieldValue* RecordSet::getTopValue() {
  if (result_ != SQLITE_OK || records_.empty()) return nullptr;
  return records_[0].getValue(0);
}

int queryRowCallback(void* context, int n, char** texts, char** /*names*/) {
  auto* rs = static_cast<RecordSet*>(context);
  try {
    Record record(&rs->fields_);
    record.initColumnCount(n);
    for (int i = 0; i < n; ++i) {
      if (const FieldDef* def = rs->fields_.getByIndex(i)) {
        record.initColumnValue(i, texts[i], def->getType());
      }
    }
    rs->records_.push_back(std::move(record));
    return 0;
  } catch (const std::exception& e) {
    // Nothing may escape into SQLite; a non-zero answer ends the statement with an error.
    rs->callbackError_ = e.what();
  } catch (...) {
    rs->callbackError_ = "row could not be stored";
  }
  return 1;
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
