// Record sets (one statement and the rows it returned) and table handles (the statements the
// program runs on one table or view). Every statement of the program runs through here.
//
// Both are short-lived objects of one thread built on a connection of a `sql::Database`;
// they share only the connection. They stay bound to the connection they were built on:
// once it is closed their statements throw, even when the database is opened again. Rows are read
// by position: result column i is the column set's column i, so the definition arrays follow the
// tables' column order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zavenko/db/record.h"
#include "zavenko/db/row.h"

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace sql {

namespace detail {
class ConnectionGuard;
class FloatTexts;
}  // namespace detail

class RecordSet {
 public:
  explicit RecordSet(sqlite3* db);
  RecordSet(sqlite3* db, const FieldDefSet& fields);
  RecordSet(sqlite3* db, const FieldDef* definitions);
  // Records point at this object's column set.
  RecordSet(const RecordSet&) = delete;
  RecordSet& operator=(const RecordSet&) = delete;

  void close();
  const FieldDefSet* fields() const { return &fields_; }
  int count() const { return static_cast<int>(records_.size()); }
  Record* getRecord(int index);
  // Runs `sql` after dropping the rows loaded before; throws `Exception`
  // ("RecordSet::query: " + SQLite's text) when SQLite refuses it.
  bool query(const std::string& sql);
  // As `query`, keeping no more than the first `maxRows` rows: reading stops there, and the
  // rest of a text of several statements does not run. A long ordered list read this way is
  // sorted by SQLite's sorter, which is much quicker than the ordered b-tree that a LIMIT
  // makes it keep.
  bool queryFirst(const std::string& sql, int maxRows);
  // As `query`, but each row goes to `visit` as it is read instead of being kept: one record,
  // read into again for every row, so that a long list costs no record per row. The set
  // keeps no rows. `visit` runs while the connection is held and returns false to stop the
  // reading there (the rest of a text of several statements does not run then); what it
  // throws ends the statement and passes on.
  bool queryEach(const std::string& sql, const std::function<bool(Record&)>& visit);
  // As `queryEach`, but each row goes to `visit` as the statement holds it (row.h): its
  // values read by position, as numbers or texts, with no text made for a number. The column
  // set plays no part: every column of the statement can be read.
  bool queryRows(const std::string& sql, const std::function<bool(const Row&)>& visit);
  // The first value of the first row after a successful statement, else null.
  FieldValue* getTopValue();
  const std::string& errMsg() const { return errMsg_; }

 private:
  friend class TableHandle;
  // Keeps up to `maxRows` rows, or hands each to `visit` or to `visitRows` when given.
  bool run(const std::string& sql, size_t maxRows, const std::function<bool(Record&)>* visit,
           const std::function<bool(const Row&)>* visitRows = nullptr);
  // Reads the statement's current row into `record`; false (with callbackError_ set) when it
  // cannot.
  bool readRow(sqlite3_stmt* statement, detail::FloatTexts& floats, Record& record);
  // A record set on the same connection as `other`.
  RecordSet(const RecordSet& other, const FieldDefSet& fields);

  std::shared_ptr<detail::ConnectionGuard> guard_;  // of the connection it was built on
  std::string errMsg_;
  int result_ = 1;
  FieldDefSet fields_;
  std::vector<Record> records_;
  std::string callbackError_;
};

class TableHandle {
 public:
  TableHandle(sqlite3* db, std::string name, const FieldDef* definitions);
  TableHandle(const TableHandle&) = delete;
  TableHandle& operator=(const TableHandle&) = delete;

  const std::string& name() const { return name_; }
  std::string getDefinition() const;  // "CREATE TABLE <name> (<columns>)"
  bool create();                      // no statement when the table exists
  bool exists();                      // exact name, letter case included
  // Whether the table has a column of exactly this name, ignoring ASCII letter case as
  // SQLite does; false when the statement fails.
  bool columnExists(const std::string& column);
  // ALTER TABLE ... ADD; a failure (for example an existing column) is swallowed.
  void addColumn(FieldDef definition);

  bool query(const std::string& sql);
  bool open();
  bool open(const std::string& where);
  bool open(const std::string& where, const std::string& order);
  bool truncate();
  bool remove(const std::string& where);
  // False for a null record.
  bool addRecord(const Record* record);
  // Writes the columns the caller changed; with none changed no statement runs. False for a
  // null record.
  bool updateRecord(Record* record);

  bool createView(const std::string& select);
  bool viewExists();
  // Whether the view's stored text contains `text` (SQLite's LIKE); false on failure.
  bool viewContains(const std::string& text);
  bool dropView();  // throws when the view does not exist
  bool recreateView(const std::string& select);
  bool openView(const std::string& where, const std::string& order);

  int recordCount() const { return records_.count(); }
  Record* getRecord(int index) { return records_.getRecord(index); }
  Record* getTopRecord() { return records_.getRecord(0); }
  const FieldDefSet* fields() const { return records_.fields(); }

 private:
  // Runs a counting statement on a record set of its own; true when the count is above 0.
  bool countAboveZero(const std::string& sql);
  bool runTemporary(const std::string& sql);

  std::string name_;
  RecordSet records_;
};

}  // namespace sql
