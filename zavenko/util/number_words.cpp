#include "zavenko/util/number_words.h"

namespace zavenko {
namespace {

constexpr size_t kMaxDigits = 52;

const char* const kSmall[] = {"zero",    "one",     "two",       "three",    "four",
                              "five",    "six",     "seven",     "eight",    "nine",
                              "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                              "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
const char* const kTens[] = {"",      "",      "twenty",  "thirty", "forty",
                             "fifty", "sixty", "seventy", "eighty", "ninety"};
// Scale word of each group of three digits, the units group first.
const char* const kScales[] = {"",
                               "thousand",
                               "million",
                               "billion",
                               "trillion",
                               "quadrillion",
                               "quintillion",
                               "sextillion",
                               "septillion",
                               "octillion",
                               "nonillion",
                               "decillion",
                               "undecillion",
                               "duodecillion",
                               "tredecillion",
                               "quattuordecillion",
                               "quindecillion",
                               "sexdecillion"};

void append_word(std::string& text, const std::string& word) {
  if (!text.empty()) text += ' ';
  text += word;
}

// The words of one group of three digits (hundreds, tens, units), "" when all are zero.
std::string group_words(int hundreds, int tens, int units) {
  std::string text;
  if (hundreds != 0) append_word(text, std::string(kSmall[hundreds]) + " hundred");
  if (tens == 1) {
    append_word(text, kSmall[10 + units]);
  } else if (tens >= 2) {
    append_word(text,
                std::string(kTens[tens]) + (units != 0 ? "-" + std::string(kSmall[units]) : ""));
  } else if (units != 0) {
    append_word(text, kSmall[units]);
  }
  return text;
}

}  // namespace

std::string NumberToWords(const std::vector<int>& digits) {
  for (int d : digits) {
    if (d < 0 || d > 9) return "invalid input";
  }
  if (digits.size() == 1 && digits[0] == 0) return "zero";
  if (digits.size() > kMaxDigits) return "too long input";
  auto digit = [&](size_t i) { return i < digits.size() ? digits[i] : 0; };
  std::string text;
  for (size_t g = (digits.size() + 2) / 3; g-- > 0;) {
    std::string words = group_words(digit(3 * g + 2), digit(3 * g + 1), digit(3 * g));
    if (words.empty()) continue;
    if (g > 0) words += std::string(" ") + kScales[g];
    append_word(text, words);
  }
  return text;
}

std::string DigitsToWords(const std::string& text) {
  std::vector<int> digits;
  for (size_t i = text.size(); i-- > 0;) {
    if (text[i] < '0' || text[i] > '9') return "invalid input";
    digits.push_back(text[i] - '0');
  }
  if (digits.empty()) return "";
  return NumberToWords(digits);
}

}  // namespace zavenko
