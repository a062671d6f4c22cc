// A row of a statement while it is being read, for long lists: its values by position
// straight from the statement, without a record or a text made for every value. Each value
// reads as the same value loaded into a record reads (record.h): NULL as 0 or "", a text up
// to its first NUL, a float through the text SQLite writes for it. A position outside the
// row reads as NULL. Handed to the visitor of `RecordSet::queryRows` and valid only during
// that call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3_stmt;
struct sqlite3_value;

namespace sql {

namespace detail {
class FloatTexts;
}

class Row {
 public:
  Row(sqlite3_stmt* statement, detail::FloatTexts* floats);
  Row(const Row&) = delete;
  Row& operator=(const Row&) = delete;

  int columnCount() const { return count_; }
  // The position of the result column named exactly `name`, letter case included; -1 when
  // the statement has none.
  int columnIndex(const std::string& name) const;

  bool isNull(int column) const;
  int64_t asInteger(int column) const;  // the leading decimal integer; 0 for NULL or none
  double asDouble(int column) const;    // the leading number; 0 for NULL or none
  bool asBool(int column) const;        // true only for the text "1"
  // The stored text; an integer's digits; "" for NULL. (No column type is known here, so a
  // time stays its number of seconds.)
  std::string asString(int column) const;
  // asString without a copy of a stored text: a view of the statement's own bytes up to their
  // first NUL, valid until the statement moves on; any other value is written into
  // `scratch` and the view shows that.
  std::string_view asStringView(int column, std::string& scratch) const;
  // The text asString reads of a text or blob value, without a copy: it stays valid until
  // the statement moves to its next row. False for a value of another kind, or none.
  bool textView(int column, std::string_view* text) const;

 private:
  sqlite3_value* valueAt(int column) const;  // null outside the row

  sqlite3_stmt* statement_;
  detail::FloatTexts* floats_;
  int count_;
};

}  // namespace sql
