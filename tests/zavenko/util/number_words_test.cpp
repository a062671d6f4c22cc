#include "zavenko/util/number_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zavenko {
namespace {

TEST(NumberWords, DigitsToWordsTable) {
  const struct {
    std::string digits;
    std::string words;
  } cases[] = {
      {"0", "zero"},
      {"007", "seven"},
      {"00", ""},
      {"", ""},
      {"12a4", "invalid input"},
      {"-5", "invalid input"},
      {"15", "fifteen"},
      {"21", "twenty-one"},
      {"40", "forty"},
      {"105", "one hundred five"},
      {"110", "one hundred ten"},
      {"999", "nine hundred ninety-nine"},
      {"1000", "one thousand"},
      {"20000", "twenty thousand"},
      {"100000", "one hundred thousand"},
      {"1000000", "one million"},
      {"1001000", "one million one thousand"},
      {"12345", "twelve thousand three hundred forty-five"},
      {"100100000", "one hundred million one hundred thousand"},
      {"101000000", "one hundred one million"},
      {"1000000000000000", "one quadrillion"},
      {"1000000000000001", "one quadrillion one"},
      {"1" + std::string(51, '0'), "one sexdecillion"},
      {"25" + std::string(50, '0'), "two sexdecillion five hundred quindecillion"},
      {"1" + std::string(52, '0'), "too long input"},
      {"0" + std::string(52, '1'), "too long input"},  // leading zeros count as digits
  };
  for (const auto& c : cases) EXPECT_EQ(DigitsToWords(c.digits), c.words) << c.digits;
}

TEST(NumberWords, SingleBlanksAndNoTrailingBlankForAnyLength) {
  std::string digits;
  for (int n = 1; n <= 52; ++n) {
    digits += static_cast<char>('0' + (n * 7) % 10);
    std::string words = DigitsToWords(digits);
    EXPECT_EQ(words.find("  "), std::string::npos) << digits;
    ASSERT_FALSE(words.empty());
    EXPECT_NE(words.back(), ' ') << digits;
    EXPECT_NE(words.front(), ' ') << digits;
  }
}

TEST(NumberWords, DigitVectorIsLeastSignificantFirst) {
  EXPECT_EQ(NumberToWords({1, 2}), "twenty-one");
  EXPECT_EQ(NumberToWords({0}), "zero");
  EXPECT_EQ(NumberToWords({}), "");
  EXPECT_EQ(NumberToWords({1, 12}), "invalid input");
}

}  // namespace
}  // namespace zavenko
