// The near misses offered beside a pronunciation's phones.
#include "zavenko/eval/speech_rivals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zavenko {
namespace {

std::vector<std::string> RivalsOf(const std::vector<Phones>& prons, size_t p, size_t i) {
  std::vector<std::string> out;
  for (const RivalPhone& r : RivalPhones(prons, p, i)) {
    EXPECT_LT(r.log_p, 0.0) << r.phone;  // never free, or a right reading could take it
    out.push_back(r.phone);
  }
  return out;
}

TEST(SpeechRivals, VowelsAnywhereConsonantsOnlyAtTheEnd) {
  const std::vector<Phones> bag = {{"B", "AE", "G"}};
  EXPECT_TRUE(RivalsOf(bag, 0, 0).empty());
  EXPECT_EQ((std::vector<std::string>{"EH", "AH"}), RivalsOf(bag, 0, 1));
  EXPECT_EQ((std::vector<std::string>{"K"}), RivalsOf(bag, 0, 2));
  // A word of one consonant has no final consonant to voice.
  EXPECT_TRUE(RivalsOf({{"S"}}, 0, 0).empty());
  // Out of range asks nothing.
  EXPECT_TRUE(RivalsOf(bag, 1, 0).empty());
  EXPECT_TRUE(RivalsOf(bag, 0, 3).empty());
}

TEST(SpeechRivals, AnotherPronunciationOfTheWordIsNoMiss) {
  // "live" is said both ways: neither vowel is the other's near miss.
  const std::vector<Phones> live = {{"L", "IH", "V"}, {"L", "IY", "V"}};
  for (size_t p = 0; p < live.size(); ++p)
    for (const std::string& r : RivalsOf(live, p, 1)) EXPECT_NE(live[1 - p][1], r);
  EXPECT_EQ((std::vector<std::string>{"EH"}), RivalsOf(live, 0, 1));
}

}  // namespace
}  // namespace zavenko
