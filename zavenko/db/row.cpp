// Typed reads of a statement's current row (row.h).
#include "zavenko/db/row.h"

#include <sqlite3.h>

#include <charconv>
#include <cstring>

#include "zavenko/db/database.h"
#include "zavenko/db/value_reading.h"
#include "zavenko/util/string_util.h"

namespace sql {

namespace {

// A text or blob as a C string: up to its first NUL.
std::string_view textViewOf(sqlite3_value* value) {
  // The text must be asked for before the size: this call may convert the value, and
  // sqlite3_value_bytes then counts the bytes of the converted text.
  const char* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
  // Callers get here with text and blob values only, so a null pointer is not an SQL NULL but a
  // failed allocation.
  if (text == nullptr) throw Exception("out of memory");
  const size_t size = static_cast<size_t>(sqlite3_value_bytes(value));
  const void* nul = std::memchr(text, '\0', size);
  return std::string_view(text,
                          nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : size);
}

std::string textOf(sqlite3_value* value) { return std::string(textViewOf(value)); }

}  // namespace

// The statement and the float texts are kept as pointers, so both must outlive the row. The column
// count is taken once, here.
Row::Row(sqlite3_stmt* statement, detail::FloatTexts* floats)
    : statement_(statement), floats_(floats), count_(sqlite3_column_count(statement)) {}

// Compares letter case too, and the first of several equal names wins. Each call scans the
// columns, so a loop over many rows does better to look the index up once.
int Row::columnIndex(const std::string& name) const {
  for (int i = 0; i < count_; ++i) {
    const char* column = sqlite3_column_name(statement_, i);
    if (column != nullptr && name == column) return i;
  }
  return -1;
}

// The statement is this thread's alone while the connection's guard is held, so its values
// are read without SQLite taking the connection's mutex for each call.
sqlite3_value* Row::valueAt(int column) const {
  // The readers turn this null into an empty result: NULL, 0, false or "", so a -1 from
  // columnIndex can be passed straight on.
  if (column < 0 || column >= count_) return nullptr;
  return sqlite3_column_value(statement_, column);
}

bool Row::isNull(int column) const {
  sqlite3_value* value = valueAt(column);
  return value == nullptr || sqlite3_value_type(value) == SQLITE_NULL;
}

int64_t Row::asInteger(int column) const {
  sqlite3_value* value = valueAt(column);
  if (value == nullptr) return 0;
  // The type is asked for before any conversion to text, because SQLite does not define it
  // afterwards.
  switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
      return 0;
    case SQLITE_INTEGER:
      return sqlite3_value_int64(value);
    case SQLITE_FLOAT:
      // Read through its text rather than cast, so the result is the leading integer of that text,
      // as for a FieldValue, which holds text only.
      return zavenko::ReadLeadingInt64(floats_->textOf(value));
    default:
      return zavenko::ReadLeadingInt64(textOf(value));
  }
}

double Row::asDouble(int column) const {
  sqlite3_value* value = valueAt(column);
  if (value == nullptr) return 0;
  switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
      return 0;
    case SQLITE_INTEGER:
      // Its digits read back as a double are the integer rounded to nearest, as this is.
      return static_cast<double>(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
      return floats_->numberOf(value);
    default: {
      const std::string text = textOf(value);
      return detail::readLeadingDouble(text.data(), text.size());
    }
  }
}

bool Row::asBool(int column) const {
  sqlite3_value* value = valueAt(column);
  if (value == nullptr) return false;
  switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
      return false;
    case SQLITE_INTEGER:
      // Only 1 is true; 2 and -1 are false, in line with FieldValue::asBool, which takes only the
      // text "1".
      return sqlite3_value_int64(value) == 1;
    case SQLITE_FLOAT:
      return floats_->textOf(value) == "1";
    default:
      return textOf(value) == "1";
  }
}

bool Row::textView(int column, std::string_view* text) const {
  sqlite3_value* value = valueAt(column);
  if (value == nullptr) return false;
  const int type = sqlite3_value_type(value);
  // Numbers and NULL have no stored text to point at. *text is left untouched then, so callers
  // must check the result before using it.
  if (type != SQLITE_TEXT && type != SQLITE_BLOB) return false;
  const char* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
  if (bytes == nullptr) throw Exception("out of memory");
  const size_t size = static_cast<size_t>(sqlite3_value_bytes(value));
  const void* nul = std::memchr(bytes, '\0', size);
  *text = std::string_view(
      bytes, nul ? static_cast<size_t>(static_cast<const char*>(nul) - bytes) : size);
  return true;
}

// Knows only SQLite's storage types: a time stored as an integer comes back as its digits, not as
// the date FieldValue::asString would give.
std::string Row::asString(int column) const {
  sqlite3_value* value = valueAt(column);
  if (value == nullptr) return std::string();
  switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
      return std::string();
    case SQLITE_INTEGER: {
      // The digits SQLite itself writes for it.
      char digits[24];
      // The longest value, -9223372036854775808, takes 20 characters, so the buffer suffices and
      // no error is checked. to_chars writes no NUL, hence the end pointer below.
      const auto end = std::to_chars(digits, digits + sizeof digits,
                                     static_cast<int64_t>(sqlite3_value_int64(value)));
      return std::string(digits, end.ptr);
    }
    case SQLITE_FLOAT:
      return floats_->textOf(value);
    default:
      return textOf(value);
  }
}

std::string_view Row::asStringView(int column, std::string& scratch) const {
  sqlite3_value* value = valueAt(column);
  if (value != nullptr) {
    const int type = sqlite3_value_type(value);
    // This view points into SQLite's own memory, without a copy, and ends when the statement
    // steps, resets or is finalized.
    if (type == SQLITE_TEXT || type == SQLITE_BLOB) return textViewOf(value);
  }
  // Numbers have to be written out first, so the view points into the caller's scratch and holds
  // until that string changes or dies. NULL and a missing column leave scratch empty.
  scratch = asString(column);
  return scratch;
}

}  // namespace sql
