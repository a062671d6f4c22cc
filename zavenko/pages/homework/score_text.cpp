// Score texts (score_text.h). A history shows thousands of scores, and std::to_chars with a
// precision costs some hundreds of instructions each. Ten times a double is exact in a long
// double of 57 bits or more (53 bits times 5, then a power of two), so rounding it to an
// integer, ties to even, rounds as printf rounds the exact value; any other number goes
// through std::to_chars.
#include "zavenko/pages/homework/score_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zavenko {
namespace homework {

std::string OneDecimal(double score) {
  char digits[400];
  char* end;
  if (std::numeric_limits<long double>::digits >= 57 && std::isfinite(score) &&
      std::fabs(score) < 1e15) {
    char* p = digits;
    if (std::signbit(score)) *p++ = '-';
    const auto tenths =
        static_cast<uint64_t>(std::nearbyint(static_cast<long double>(std::fabs(score)) * 10));
    p = std::to_chars(p, digits + sizeof digits, tenths / 10).ptr;
    *p++ = '.';
    *p++ = static_cast<char>('0' + tenths % 10);
    end = p;
  } else {
    end = std::to_chars(digits, digits + sizeof digits, score, std::chars_format::fixed, 1).ptr;
  }
  return std::string(digits, end);
}

}  // namespace homework
}  // namespace zavenko
