// Pronunciations of the words a recording is scored against, as phones of the acoustic
// model (ARPAbet, upper case). A word is looked up in a small lexicon of textbook names
// first, then in the pronouncing dictionary (only the words asked for are read from it),
// then spelled by espeak-ng's letter-to-sound rules with its IPA mapped to the model's
// phones. Any thread may call it; espeak-ng, which keeps global state, runs under a lock.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zavenko {

using Phones = std::vector<std::string>;

class SpeechLexicon {
 public:
  // Maps the dictionary file read-only; an unreadable file leaves only the names and
  // espeak-ng.
  explicit SpeechLexicon(const std::string& dictionary_path);
  ~SpeechLexicon();
  SpeechLexicon(const SpeechLexicon&) = delete;
  SpeechLexicon& operator=(const SpeechLexicon&) = delete;

  // Every pronunciation of every word of `words` (lower case); a word nobody can say is
  // left out of the answer.
  std::map<std::string, std::vector<Phones>> Lookup(const std::set<std::string>& words) const;

 private:
  const char* data_ = nullptr;
  size_t size_ = 0;
};

// The pronunciations of one word of a reference that may be said any of `readings` ways (a
// reading is one or more words, its words' pronunciations from `prons` multiplied out), at
// most `most`: taken from the readings in turn, first pronunciations first, so each way of
// saying it keeps at least one ("110" spelled out has eight, and "one one zero" still
// counts). A reading with a word missing from `prons` is left out.
std::vector<Phones> PronunciationsOf(const std::vector<std::vector<std::string>>& readings,
                                     const std::map<std::string, std::vector<Phones>>& prons,
                                     size_t most);

// The model's phones for an IPA text from espeak-ng (stress marks and lengths dropped);
// empty when a symbol has no counterpart. Exposed for the tests.
Phones PhonesOfIpa(const std::string& ipa);

// True for one of the 39 speech phones of the model.
bool IsModelPhone(const std::string& phone);
const std::vector<std::string>& ModelPhones();

}  // namespace zavenko
