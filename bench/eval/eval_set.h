// The recipe of the synthetic evaluation set: textbook-like sentences, each with the word a
// reader replaces (and by what) and the word a reader drops; eight voices and speeds; clean
// speech and speech with white and pink noise. Sentences of even index calibrate, those of
// odd index give the figures.
#pragma once

#include <string>
#include <vector>

#include "tests/support/speech_maker.h"

namespace evalbench {

struct EvalSentence {
  std::string text;
  int changed_word;         // index among the sentence's words of the replaced/dropped word
  std::string replacement;  // what a reader says instead
};

const std::vector<EvalSentence>& Sentences();
const std::vector<std::pair<std::string, zavtest::SpeechVoice>>& Voices();
// "clean", "white", "pink"; the noisy ones at kNoiseSnrDb.
const std::vector<std::string>& Conditions();
constexpr double kNoiseSnrDb = 15.0;

// The sentence's words split at blanks (punctuation stays on its word).
std::vector<std::string> Words(const std::string& text);
std::string Join(const std::vector<std::string>& words);
// The sentence with its changed word replaced, or dropped.
std::string Replaced(const EvalSentence& s);
std::string Dropped(const EvalSentence& s);

}  // namespace evalbench
