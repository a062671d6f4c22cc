#include "zavenko/eval/speech_text.h"

#include <set>

#include "zavenko/util/number_words.h"
#include "zavenko/util/reference_text.h"

namespace zavenko {
namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Splits the number words at blanks and hyphens ("twenty-one" is two dictionary words).
std::vector<std::string> WordsOf(const std::string& words) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : words) {
    if (c == ' ' || c == '-') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

std::vector<std::string> Cardinal(const std::string& digits) {
  return WordsOf(DigitsToWords(digits));
}

const char* const kDigitWords[] = {"zero", "one", "two",   "three", "four",
                                   "five", "six", "seven", "eight", "nine"};

// "first" for "one", "twentieth" for "twenty", "hundredth" for "hundred".
std::string Ordinal(const std::string& word) {
  static const struct {
    const char* cardinal;
    const char* ordinal;
  } kIrregular[] = {{"one", "first"},    {"two", "second"}, {"three", "third"},   {"five", "fifth"},
                    {"eight", "eighth"}, {"nine", "ninth"}, {"twelve", "twelfth"}};
  for (const auto& w : kIrregular)
    if (word == w.cardinal) return w.ordinal;
  if (!word.empty() && word.back() == 'y') return word.substr(0, word.size() - 1) + "ieth";
  return word + "th";
}

// The readings of a run of digits: the cardinal always; digit by digit for two digits or
// more (telephone and room numbers); a year's two pairs for four digits.
std::vector<std::vector<std::string>> NumberReadings(const std::string& digits) {
  std::vector<std::vector<std::string>> readings;
  std::set<std::vector<std::string>> seen;
  auto add = [&](const std::vector<std::string>& r) {
    if (!r.empty() && seen.insert(r).second) readings.push_back(r);
  };
  const std::vector<std::string> cardinal = Cardinal(digits);
  if (cardinal.empty() || cardinal[0] == "invalid" || cardinal[0] == "too") return readings;
  if (digits.size() == 4 && digits[0] != '0') {
    std::vector<std::string> year = Cardinal(digits.substr(0, 2));
    const std::string tail = digits.substr(2);
    if (tail == "00") {
      year.push_back("hundred");
    } else if (tail[0] == '0') {
      year.push_back("oh");
      year.push_back(kDigitWords[tail[1] - '0']);
    } else {
      for (const std::string& w : Cardinal(tail)) year.push_back(w);
    }
    // A year is read in pairs from 1100 on; "2008" is more often "two thousand eight".
    if (digits.compare(0, 2, "10") != 0) add(year);
  }
  add(cardinal);
  if (digits.size() >= 2 && digits.size() <= 12) {
    std::vector<std::string> each;
    for (char d : digits) each.push_back(kDigitWords[d - '0']);
    add(each);
  }
  return readings;
}

void AddToken(const std::string& raw, bool in_chinese, std::vector<SpeechToken>* out) {
  // A word written against Chinese text ("1990年") belongs to the note, not the reading.
  if (in_chinese || out->size() >= kMaxReferenceTokens) return;
  // Apostrophes around a word are quotes; inside it they belong to it ("don't").
  size_t b = 0, e = raw.size();
  while (b < e && raw[b] == '\'') ++b;
  while (e > b && raw[e - 1] == '\'') --e;
  SpeechToken token;
  token.text = raw.substr(b, e - b);
  if (token.text.empty()) return;
  // "1,000" is shown as written and said as 1000.
  std::string word;
  for (char c : token.text)
    if (c != ',') word += c;
  size_t digits = 0;
  while (digits < word.size() && IsDigit(word[digits])) ++digits;
  if (digits == 0) {
    std::string lower;
    for (char c : word) lower += Lower(c);
    token.readings.push_back({lower});
  } else {
    std::string suffix;
    for (size_t i = digits; i < word.size(); ++i) suffix += Lower(word[i]);
    const std::string number = word.substr(0, digits);
    if (suffix.empty()) {
      token.readings = NumberReadings(number);
    } else if (suffix == "st" || suffix == "nd" || suffix == "rd" || suffix == "th") {
      std::vector<std::string> words = Cardinal(number);
      if (!words.empty() && words[0] != "invalid" && words[0] != "too") {
        words.back() = Ordinal(words.back());
        token.readings.push_back(words);
      }
    } else {
      // "9am", "3D": the number, then the letters as a word of their own.
      for (std::vector<std::string> r : NumberReadings(number)) {
        r.push_back(suffix);
        token.readings.push_back(r);
      }
    }
  }
  if (!token.readings.empty()) out->push_back(token);
}

}  // namespace

std::vector<SpeechToken> SpeechTokensOf(const std::string& text) {
  std::vector<SpeechToken> out;
  if (text.size() > kMaxReferenceBytes || text.find('\0') != std::string::npos) return out;
  const std::string plain = NormalizeRefText(text);
  std::string cur;
  bool touches_chinese = false;  // the current word began right after a byte from 0x80 up
  for (size_t i = 0; i < plain.size(); ++i) {
    const char c = plain[i];
    // "1,000" is one number; any other comma ends a word.
    if (c == ',' && !cur.empty() && IsDigit(cur.back()) && i + 3 < plain.size() &&
        IsDigit(plain[i + 1]) && IsDigit(plain[i + 2]) && IsDigit(plain[i + 3]) &&
        (i + 4 >= plain.size() || !IsDigit(plain[i + 4]))) {
      cur += c;
      continue;
    }
    if (IsLetter(c) || IsDigit(c) || c == '\'') {
      if (cur.empty()) touches_chinese = i > 0 && (plain[i - 1] & 0x80);
      cur += c;
    } else {
      // Everything else separates words: blanks, punctuation and every byte of a Chinese
      // note (bytes from 0x80 up), so the note says nothing.
      AddToken(cur, touches_chinese || (c & 0x80), &out);
      cur.clear();
    }
  }
  AddToken(cur, touches_chinese, &out);
  return out;
}

}  // namespace zavenko
