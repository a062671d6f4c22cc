// Score texts (score_text.h). A history shows thousands of scores, and std::to_chars with a
// precision costs some hundreds of instructions each. Ten times a double is eight times it
// plus twice it, both exact, so their sum and its rounding error (a fast two-sum, exact) give
// the product exactly; rounding that to an integer, ties to even, rounds as printf rounds the
// exact value. Any other number goes through std::to_chars.
#include "zavenko/pages/homework/score_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace zavenko {
namespace homework {

namespace {

// The exact 10 * `score` (0 <= score < 1e14) rounded to an integer, ties to even.
uint64_t RoundedTenths(double score) {
  const double eight = score * 8, two = score * 2;
  const double sum = eight + two;
  const double error = two - (sum - eight);  // sum + error == 10 * score exactly
  const double rounded = std::nearbyint(sum);
  const double rest = sum - rounded;  // exact: sum < 2^52, so its halves are doubles
  auto tenths = static_cast<uint64_t>(rounded);
  // Only a sum that is a half may leave the rounding to its error: one pushing it further
  // from `rounded` rounds the other way.
  if (std::fabs(rest) == 0.5 && error != 0 && (error > 0) == (rest > 0))
    tenths = rest > 0 ? tenths + 1 : tenths - 1;
  return tenths;
}

}  // namespace

char* WriteOneDecimal(double score, char* out) {
  if (std::isfinite(score) && std::fabs(score) < 1e14) {
    char* p = out;
    if (std::signbit(score)) *p++ = '-';
    const uint64_t tenths = RoundedTenths(std::fabs(score));
    p = std::to_chars(p, out + kOneDecimalRoom, tenths / 10).ptr;
    *p++ = '.';
    *p++ = static_cast<char>('0' + tenths % 10);
    return p;
  }
  return std::to_chars(out, out + kOneDecimalRoom, score, std::chars_format::fixed, 1).ptr;
}

std::string OneDecimal(double score) {
  char digits[kOneDecimalRoom];
  return std::string(digits, WriteOneDecimal(score, digits));
}

}  // namespace homework
}  // namespace zavenko
