// Reading delivered values as the text layer does (value_reading.h).
#include "zavenko/db/value_reading.h"

#include <sqlite3.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

#include "zavenko/db/database.h"

namespace sql {
namespace detail {

double readLeadingDouble(const char* text, size_t size) {
  const char* p = text;
  const char* end = text + size;
  while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
  if (p < end && *p == '+') ++p;
  double value = 0;
  auto result = std::from_chars(p, end, value);
  return result.ec == std::errc() ? value : 0;
}

namespace {

// Whether `number` is the double nearest to a decimal of at most 15 significant digits and 4
// after the point (as scores are): SQLite's 15-digit text of it is that decimal, which reads
// back as `number` itself. The decimal's digits as an integer and its power of ten are exact
// doubles, so their quotient is the nearest double to it. Zero is left to the text, which
// decides its sign.
bool isShortDecimal(double number) {
  static const double kPowers[] = {1, 10, 100, 1000, 10000};
  if (!(std::fabs(number) < 1e15) || number == 0) return false;
  for (double power : kPowers) {
    const double digits = std::nearbyint(number * power);
    if (std::fabs(digits) < 1e15 && digits / power == number) return true;
  }
  return false;
}

}  // namespace

FloatTexts::Slot& FloatTexts::slotOf(sqlite3_value* value) {
  const double number = sqlite3_value_double(value);
  uint64_t bits;
  std::memcpy(&bits, &number, sizeof bits);
  // The high bits of a product: the scores of a list differ in a few bits near the top.
  static_assert(kSlots == 64, "a slot is the product's top six bits");
  Slot& slot = slots_[(bits * 0x9E3779B97F4A7C15ull) >> 58];
  if (slot.filled && slot.bits == bits) return slot;
  slot.filled = false;  // until the slot holds this value whole
  const char* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
  if (text == nullptr) throw Exception("out of memory");
  slot.text.assign(text, static_cast<size_t>(sqlite3_value_bytes(value)));
  slot.number = readLeadingDouble(slot.text.data(), slot.text.size());
  slot.bits = bits;
  slot.filled = true;
  return slot;
}

const std::string& FloatTexts::textOf(sqlite3_value* value) { return slotOf(value).text; }

double FloatTexts::numberOf(sqlite3_value* value) {
  const double number = sqlite3_value_double(value);
  return isShortDecimal(number) ? number : slotOf(value).number;
}

}  // namespace detail
}  // namespace sql
