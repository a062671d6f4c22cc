// Column definitions, column sets, values and records, and the SQL text they turn into.
//
// Everything is text: a value holds what SQLite delivered, and statements carry values as
// SQL literals. Text columns get quoted literals with their quotes doubled; Int, Float, Bool
// and Time columns get a decimal number as it is, and nothing else unquoted: a caller's value
// that is no number is refused, and a loaded one (a text an older file keeps in a numeric
// column) is written back as the quoted text it was stored as.
//
// A record remembers which values its caller set, and an update writes only those columns,
// so it cannot undo another thread's change to other columns of the same row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sql {

enum class FieldRole : int32_t { Column = 0, Key = 1, End = 2 };
enum class FieldType : int32_t { Undefined = 0, Int = 1, Text = 2, Float = 3, Bool = 4, Time = 5 };
enum class FieldFlags : int32_t { None = 0, NotNull = 1, PrimaryKey = 2 };

inline FieldFlags operator|(FieldFlags a, FieldFlags b) {
  return static_cast<FieldFlags>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}

class FieldDef {
 public:
  // A Key definition is the column `_ID` INTEGER PRIMARY KEY.
  explicit FieldDef(FieldRole role);
  FieldDef(std::string name, FieldType type, FieldFlags flags = FieldFlags::None);

  bool isKey() const { return role_ == FieldRole::Key; }
  bool isEndMarker() const { return role_ == FieldRole::End; }
  FieldType getType() const { return type_; }
  int getIndex() const { return index_; }
  std::string getName() const { return name_; }
  // "INTEGER" for Int, Bool and Time, "TEXT", "REAL", "" for Undefined.
  std::string getTypeSql() const;
  bool isPrimaryKey() const { return (static_cast<int32_t>(flags_) & 2) != 0; }
  bool isNotNull() const { return (static_cast<int32_t>(flags_) & 1) != 0; }
  // The column's text in CREATE TABLE and ALTER TABLE, e.g. "bookName TEXT NOT NULL".
  std::string getDefinition() const;

 private:
  friend class FieldDefSet;
  std::string name_;
  FieldRole role_;
  FieldType type_;
  int32_t index_ = -1;
  FieldFlags flags_;
};

// The columns of a table in table order, from a definition array ending with an End marker.
class FieldDefSet {
 public:
  explicit FieldDefSet(const FieldDef* definitions = nullptr);

  int count() const { return static_cast<int>(defs_.size()); }
  const FieldDef* getByIndex(int index) const;
  // Exact name, letter case included; null when the set has no such column.
  const FieldDef* getByName(const std::string& name) const;
  // "_ID INTEGER PRIMARY KEY, name TYPE, ..." (the body of CREATE TABLE).
  std::string getDefinition() const;
  // "_ID, name, ..." (the column list of INSERT).
  std::string getNames() const;

 private:
  std::vector<FieldDef> defs_;
  std::map<std::string, int> byName_;  // name -> position in defs_
};

class FieldValue {
 public:
  FieldValue() = default;

  // Fills a loaded value: a null pointer is SQL NULL. Not a change by a caller.
  void setValue(const char* text, FieldType type);
  // The same from `size` bytes at `text`, which need no NUL at their end.
  void setValue(const char* text, size_t size, FieldType type);

  // The caller's setters; they mark the value as changed and keep its type.
  void setNull();
  void setString(std::string text);
  void setInteger(int64_t value);
  void setDouble(double value);  // eight decimals, always with "." as decimal point
  void setBool(bool value);      // "1" or "0"

  bool isNull() const { return null_; }
  bool isChanged() const { return changed_; }
  FieldType getType() const { return type_; }
  // The text; for a Time value the seconds formatted as by `Timestamp::asString`.
  std::string asString() const;
  int64_t asInteger() const;  // the leading decimal integer; 0 for NULL or none
  double asDouble() const;    // the leading number; 0 for NULL or none
  bool asBool() const;        // true only for the text "1"
  // The SQL literal for a column of `columnType`. For a numeric column: a decimal number as
  // it is, a loaded non-number as a quoted text; throws `Exception` for a caller's value that
  // is no decimal number.
  std::string toSql(FieldType columnType) const;

 private:
  friend class Record;
  std::string text_;
  bool null_ = true;
  FieldType type_ = FieldType::Undefined;
  bool changed_ = false;
};

// One row over a column set that it does not own; the set must outlive the record.
class Record {
 public:
  explicit Record(const FieldDefSet* fields);
  explicit Record(const FieldDefSet& fields) : Record(&fields) {}

  const FieldDefSet* fields() const { return fields_; }
  int count() const { return static_cast<int>(values_.size()); }

  void initColumnCount(int n);
  void initColumnValue(int index, const char* text, FieldType type);
  void initColumnValue(int index, const char* text, size_t size, FieldType type);

  FieldValue* getValue(int index);
  const FieldValue* getValue(int index) const;
  FieldValue* getValue(const std::string& name);
  const FieldValue* getValue(const std::string& name) const;
  FieldValue* getKeyIdValue();
  const FieldValue* getKeyIdValue() const;
  // Throws `Exception` ("Record::fieldByName: field '<name>' not found").
  const FieldDef& fieldByName(const std::string& name) const;

  // By position: nothing happens without a value there.
  void setNull(int index);
  void setString(int index, std::string text);
  void setInteger(int index, int64_t value);
  void setDouble(int index, double value);
  void setBool(int index, bool value);
  // By name: a column the set does not have throws, leaving the record unchanged.
  void setNull(const std::string& name);
  void setString(const std::string& name, std::string text);
  void setInteger(const std::string& name, int64_t value);
  void setDouble(const std::string& name, double value);
  void setBool(const std::string& name, bool value);

  // The literals of all values in column order, joined by ", ".
  std::string getValuesSql() const;
  // "insert into <t> (<all columns>) values (<all literals>)"
  std::string toSqlInsert(const std::string& table) const;
  // "update <t> set a=.., b=.. where _ID = <key>" over the columns the caller changed;
  // "" when no column changed, so that no statement runs.
  std::string toSqlUpdate(const std::string& table) const;
  // After a successful write the values count as what the row holds.
  void markUnchanged();

 private:
  const FieldDefSet* fields_;
  std::vector<FieldValue> values_;
};

}  // namespace sql
