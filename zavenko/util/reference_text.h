// Prepares reference sentences of the learning material for speech evaluation: punctuation,
// the speaker labels "M:" and "W:", brackets and typographic quotes become blanks or
// nothing. Blanks are neither merged nor trimmed, and ASCII apostrophes, commas, semicolons
// and colons stay, so contractions survive. Any thread may call it.
#pragma once

#include <string>

namespace zavenko {

std::string NormalizeRefText(const std::string& text);

}  // namespace zavenko
