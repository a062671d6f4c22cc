// See speech_rivals.h.
#include "zavenko/eval/speech_rivals.h"

#include <algorithm>

namespace zavenko {
namespace {

// The confusions of learners whose first language is Chinese: long and short i, the front
// vowels, the open vowels, long and short u, the mid vowels and their diphthongs; a final
// consonant voiced or devoiced, a final nasal moved. Each direction has its own cost, since the
// model hears some phones of a right reading as their rival far more often than others (a
// short i as the long one, a final s as z). With every rival offered at one cost of 0, 5, 10,
// 20, 30, 45, 60 and 80 in turn, each direction got the cheapest (but at least 5) at which it
// was taken for at most 1 % of its phones in right readings of the bench's calibration half; a
// rival taken more often even at 80 is not offered ("bad" heard in a right "bed", "hot" in
// "hat", "cot" in "cut"); consonants seen fewer than 30 times got 30. The front vowel to its
// diphthong and the open front vowel to the mid one were then raised to 30, as together they
// took most of the false near misses left. Last, every cost was made 10 dearer: as found, they
// left 84.4 % of the right readings of the minimal pairs' words at 80 or more instead of
// 86.5 %; 10 dearer kept those at 86.5 % and still found 55 % of the pairs (20 dearer, 47 %).
const struct {
  const char* said;
  const char* rival;
  double log_p;
} kRivals[] = {
    // Vowels, anywhere in the word.
    {"IY", "IH", -40},
    {"IH", "IY", -55},
    {"IH", "EH", -30},
    {"EH", "IH", -55},
    {"AE", "EH", -40},
    {"AE", "AH", -40},
    {"AH", "AE", -40},
    {"AA", "AE", -15},
    {"AA", "AH", -30},
    {"AA", "AO", -70},
    {"AO", "AA", -90},
    {"UW", "UH", -40},
    {"UH", "UW", -20},
    {"EY", "EH", -70},
    {"EH", "EY", -40},
    {"OW", "AO", -20},
    {"AO", "OW", -40},
    // Final consonants.
    {"B", "P", -40},
    {"P", "B", -40},
    {"D", "T", -30},
    {"T", "D", -40},
    {"G", "K", -20},
    {"K", "G", -30},
    {"V", "F", -20},
    {"F", "V", -40},
    {"Z", "S", -20},
    {"S", "Z", -40},
    {"DH", "TH", -40},
    {"TH", "DH", -40},
    {"JH", "CH", -40},
    {"CH", "JH", -40},
    {"ZH", "SH", -40},
    {"SH", "ZH", -40},
    {"N", "NG", -40},
    {"NG", "N", -55},
};

bool IsVowel(const std::string& phone) {
  static const char* const kVowels[] = {"AA", "AE", "AH", "AO", "AW", "AY", "EH", "ER",
                                        "EY", "IH", "IY", "OW", "OY", "UH", "UW"};
  return std::find(std::begin(kVowels), std::end(kVowels), phone) != std::end(kVowels);
}

}  // namespace

std::vector<RivalPhone> RivalPhones(const std::vector<Phones>& prons, size_t p, size_t i) {
  std::vector<RivalPhone> out;
  if (p >= prons.size() || i >= prons[p].size()) return out;
  const Phones& pron = prons[p];
  const std::string& phone = pron[i];
  // A consonant only at the end of a word of more than one phone.
  if (!IsVowel(phone) && (i + 1 != pron.size() || i == 0)) return out;
  for (const auto& r : kRivals) {
    if (phone != r.said) continue;
    Phones said = pron;
    said[i] = r.rival;
    // Saying another of the word's pronunciations is no miss.
    if (std::find(prons.begin(), prons.end(), said) != prons.end()) continue;
    out.push_back({r.rival, r.log_p});
  }
  return out;
}

}  // namespace zavenko
