// Reading delivered values as the text layer does (value_reading.h).
#include "zavenko/db/value_reading.h"

#include <sqlite3.h>

#include <cctype>
#include <charconv>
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

FloatTexts::Slot& FloatTexts::slotOf(sqlite3_value* value) {
  const double number = sqlite3_value_double(value);
  uint64_t bits;
  std::memcpy(&bits, &number, sizeof bits);
  // Scores such as 50.5 and 99.5 differ in a few high bits only: a multiply spreads them.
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

double FloatTexts::numberOf(sqlite3_value* value) { return slotOf(value).number; }

}  // namespace detail
}  // namespace sql
