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
// took most of the false near misses left.
const struct {
  const char* said;
  const char* rival;
  double log_p;
} kRivals[] = {
    // Vowels, anywhere in the word.
    {"IY", "IH", -30},
    {"IH", "IY", -45},
    {"IH", "EH", -20},
    {"EH", "IH", -45},
    {"AE", "EH", -30},
    {"AE", "AH", -30},
    {"AH", "AE", -30},
    {"AA", "AE", -5},
    {"AA", "AH", -20},
    {"AA", "AO", -60},
    {"AO", "AA", -80},
    {"UW", "UH", -30},
    {"UH", "UW", -10},
    {"EY", "EH", -60},
    {"EH", "EY", -30},
    {"OW", "AO", -10},
    {"AO", "OW", -30},
    // Final consonants.
    {"B", "P", -30},
    {"P", "B", -30},
    {"D", "T", -20},
    {"T", "D", -30},
    {"G", "K", -10},
    {"K", "G", -20},
    {"V", "F", -10},
    {"F", "V", -30},
    {"Z", "S", -10},
    {"S", "Z", -30},
    {"DH", "TH", -30},
    {"TH", "DH", -30},
    {"JH", "CH", -30},
    {"CH", "JH", -30},
    {"ZH", "SH", -30},
    {"SH", "ZH", -30},
    {"N", "NG", -30},
    {"NG", "N", -45},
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
