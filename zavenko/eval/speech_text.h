// Turns a reference text into the words a reader says: typographic quotes, dashes and
// full-width forms are read as their ASCII ones, punctuation, speaker labels and Chinese
// notes are dropped, numbers are spelled out (with the readings a pupil may choose:
// "1990" as "nineteen ninety", "one nine nine zero" or "one thousand nine hundred ninety").
// Pure text work; any thread may call it.
#pragma once

#include <string>
#include <vector>

namespace zavenko {

// One word of the reference as it is shown and scored, with every way of saying it; each
// reading is one or more dictionary words (lower case).
struct SpeechToken {
  std::string text;  // as the reference writes it ("don’t", "１９９０")
  std::vector<std::vector<std::string>> readings;
};

// Longest reference text accepted (bytes) and most words scored in one recording.
constexpr size_t kMaxReferenceBytes = 4096;
constexpr size_t kMaxReferenceTokens = 120;

// The words of `text` (UTF-8), in order. Empty for a text without English words, a text
// holding a NUL or one longer than kMaxReferenceBytes; at most kMaxReferenceTokens words.
std::vector<SpeechToken> SpeechTokensOf(const std::string& text);

}  // namespace zavenko
