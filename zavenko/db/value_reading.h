// How a value SQLite delivers is read as the text layer reads it: the shared parts of a
// record's values (record.h) and a statement's typed rows (row.h), so that both give the same
// number for the same stored value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct sqlite3_value;

namespace sql {
namespace detail {

// The leading number of `size` bytes at `text` as a loaded value reads it: blanks, an
// optional "+", then a decimal number; 0 when there is none.
double readLeadingDouble(const char* text, size_t size);

// The texts of the floats of one read, by value: SQLite's form of a float is slow to make and
// the same few scores come back row after row.
class FloatTexts {
 public:
  // SQLite's own text of the float `value`; throws `Exception` when it cannot make it.
  const std::string& textOf(sqlite3_value* value);
  // The number that text reads back as (SQLite writes 15 significant digits).
  double numberOf(sqlite3_value* value);

 private:
  struct Slot {
    uint64_t bits = 0;
    bool filled = false;
    std::string text;
    double number = 0;
  };
  Slot& slotOf(sqlite3_value* value);

  static constexpr size_t kSlots = 64;  // the slot is the top 6 bits of a hash
  Slot slots_[kSlots];
};

}  // namespace detail
}  // namespace sql
