// A homework score as the lists show it: one decimal, as "%.1f" writes it in the C locale.
// Any thread.
#pragma once

#include <string>

namespace zavenko {
namespace homework {

std::string OneDecimal(double score);

}  // namespace homework
}  // namespace zavenko
