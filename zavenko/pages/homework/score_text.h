// A homework score as the lists show it: one decimal, as "%.1f" writes it in the C locale.
// Any thread.
#pragma once

#include <cstddef>
#include <string>

namespace zavenko {
namespace homework {

std::string OneDecimal(double score);

// The most characters OneDecimal writes (the digits of the largest double and more).
constexpr size_t kOneDecimalRoom = 400;
// Writes what OneDecimal(score) gives at `out`, which has room for kOneDecimalRoom
// characters, and returns the end of what it wrote: the lists write thousands of scores.
char* WriteOneDecimal(double score, char* out);

}  // namespace homework
}  // namespace zavenko
