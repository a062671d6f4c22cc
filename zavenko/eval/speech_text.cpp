#include "zavenko/eval/speech_text.h"

#include <cstdint>
#include <set>

#include "zavenko/util/number_words.h"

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

// One character of the reference as its words are read: `c` is the character, with
// typographic and full-width forms folded to ASCII, or kOther for any character that is not
// English (a Chinese note's); [from, to) are the bytes of the reference it came from.
constexpr char kOther = '\x80';
struct Unit {
  char c;
  size_t from, to;
};

// The next code point of `text` at *i, moving *i past it; -1 for a byte that begins no valid
// UTF-8 sequence (moved past alone).
int32_t NextCodePoint(const std::string& text, size_t* i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b = byte(*i);
  size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || *i + n > text.size()) {
    ++*i;
    return -1;
  }
  int32_t cp = n == 1 ? b : b & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    if ((byte(*i + k) & 0xC0) != 0x80) {
      ++*i;
      return -1;
    }
    cp = (cp << 6) | (byte(*i + k) & 0x3F);
  }
  // An overlong form ("\xC1\x81" for "A") is no character either.
  static const int32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[n]) {
    ++*i;
    return -1;
  }
  *i += n;
  return cp;
}

// What a code point reads as: ASCII text, "" for a mark that is not there for reading
// (brackets, zero-width characters, line breaks), or nullptr for a character that is not
// English. Typed texts carry typographic quotes, dashes and full-width forms where a pupil
// reads the ASCII ones; an apostrophe stays inside its word ("don’t").
const char* Folded(int32_t cp, char* ascii) {
  static const struct {
    int32_t cp;
    const char* text;
  } kFolds[] = {
      {0x2018, "'"},     {0x2019, "'"},   {0x201A, "'"},  {0x201B, "'"},
      {0x2032, "'"},     {0x02BC, "'"},   {0x00B4, "'"},  {0x201C, "\""},
      {0x201D, "\""},    {0x201E, "\""},  {0x201F, "\""}, {0x2033, "\""},
      {0x00AB, "\""},    {0x00BB, "\""},  {0x2010, "-"},  {0x2011, "-"},
      {0x2012, "-"},     {0x2013, "-"},   {0x2014, "-"},  {0x2015, "-"},
      {0x2212, "-"},     {0xFE58, "-"},   {0xFE63, "-"},  {0x2026, "..."},
      {0x3002, "."},     {0x3000, " "},   {0x00A0, " "},  {0x2002, " "},
      {0x2003, " "},     {0x2009, " "},   {0x202F, " "},  {0x00AD, ""},
      {0x200B, ""},      {0x200C, ""},    {0x200D, ""},   {0x2060, ""},
      {0xFEFF, ""},      {0xFB00, "ff"},  {0xFB01, "fi"}, {0xFB02, "fl"},
      {0xFB03, "ffi"},   {0xFB04, "ffl"}, {0xFB05, "st"}, {0xFB06, "st"},
      {0xFFE5, "yuan "},  // "￥5": a word of its own before the number
  };
  if (cp >= 0xFF01 && cp <= 0xFF5E) cp -= 0xFEE0;  // full-width ASCII
  if (cp >= 0 && cp < 0x80) {
    // Brackets and line breaks go without ending a word ("apple(s)"); the other marks and
    // blanks end it.
    if (cp == '(' || cp == ')' || cp == '[' || cp == ']' || cp == '\t' || cp == '\n' ||
        cp == '\r' || cp == '\b' || cp == '\f')
      return "";
    ascii[0] = static_cast<char>(cp);
    ascii[1] = '\0';
    return ascii;
  }
  for (const auto& f : kFolds)
    if (f.cp == cp) return f.text;
  return nullptr;
}

std::vector<Unit> UnitsOf(const std::string& text) {
  std::vector<Unit> units;
  for (size_t i = 0; i < text.size();) {
    const size_t from = i;
    const int32_t cp = NextCodePoint(text, &i);
    char ascii[2];
    const char* folded = Folded(cp, ascii);
    if (!folded) {
      units.push_back({kOther, from, i});
      continue;
    }
    for (const char* c = folded; *c; ++c) units.push_back({*c, from, i});
  }
  return units;
}

// `word`: the units of one word of the reference, in order.
void AddToken(const std::string& reference, const std::vector<Unit>& word, bool in_chinese,
              std::vector<SpeechToken>* out) {
  // A word written against Chinese text ("1990年") belongs to the note, not the reading.
  if (in_chinese || out->size() >= kMaxReferenceTokens) return;
  // Apostrophes around a word are quotes; inside it they belong to it ("don't").
  size_t b = 0, e = word.size();
  while (b < e && word[b].c == '\'') ++b;
  while (e > b && word[e - 1].c == '\'') --e;
  if (b == e) return;
  SpeechToken token;
  // Shown as the reference writes it, typographic forms and all.
  token.text = reference.substr(word[b].from, word[e - 1].to - word[b].from);
  // "1,000" is shown as written and said as 1000.
  std::string spoken;
  for (size_t i = b; i < e; ++i)
    if (word[i].c != ',') spoken += word[i].c;
  size_t digits = 0;
  while (digits < spoken.size() && IsDigit(spoken[digits])) ++digits;
  if (digits == 0) {
    std::string lower;
    for (char c : spoken) lower += Lower(c);
    token.readings.push_back({lower});
  } else {
    std::string suffix;
    for (size_t i = digits; i < spoken.size(); ++i) suffix += Lower(spoken[i]);
    const std::string number = spoken.substr(0, digits);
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
  const std::vector<Unit> units = UnitsOf(text);
  auto c_at = [&](size_t i) { return i < units.size() ? units[i].c : '\0'; };
  std::vector<Unit> cur;
  bool touches_chinese = false;  // the current word began right after a character not English
  for (size_t i = 0; i < units.size(); ++i) {
    const char c = units[i].c;
    // "1,000" is one number; any other comma ends a word.
    if (c == ',' && !cur.empty() && IsDigit(cur.back().c) && IsDigit(c_at(i + 1)) &&
        IsDigit(c_at(i + 2)) && IsDigit(c_at(i + 3)) && !IsDigit(c_at(i + 4))) {
      cur.push_back(units[i]);
      continue;
    }
    if (IsLetter(c) || IsDigit(c) || c == '\'') {
      if (cur.empty()) touches_chinese = i > 0 && units[i - 1].c == kOther;
      cur.push_back(units[i]);
      continue;
    }
    // A speaker's label: "M:" or "W:" typed with an ASCII colon.
    const bool label = c == ':' && cur.size() == 1 && (cur[0].c == 'M' || cur[0].c == 'W') &&
                       text[units[i].from] == ':';
    // Everything else separates words: blanks, punctuation and every character of a
    // Chinese note, so the note says nothing.
    if (!label) AddToken(text, cur, touches_chinese || c == kOther, &out);
    cur.clear();
  }
  AddToken(text, cur, touches_chinese, &out);
  return out;
}

}  // namespace zavenko
