#include "zavenko/util/string_util.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdint>

namespace zavenko {
namespace {

const std::string kZhong = "\xE4\xB8\xAD";        // 中 in UTF-8
const std::string kZhongGbk = "\xD6\xD0";         // 中 in GBK
const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD

TEST(TextConversion, WideRoundTripKeepsEveryPlane) {
  const std::string text = "a" + kZhong + "\xF0\x9F\x98\x80";  // ASCII, BMP, astral
  std::u16string wide = AnsiToWide(text);
  EXPECT_EQ(wide, (std::u16string{u'a', 0x4E2D, 0xD83D, 0xDE00}));
  EXPECT_EQ(WideToAnsi(wide), text);
}

TEST(TextConversion, EmptyAndNulEndTheText) {
  EXPECT_EQ(AnsiToWide(""), u"");
  EXPECT_EQ(WideToAnsi(u""), "");
  EXPECT_EQ(Utf8ToAnsi(""), "");
  EXPECT_EQ(AnsiToUtf8(""), "");
  EXPECT_EQ(Utf8ToAnsi(std::string("ab\0cd", 5)), "ab");
  const std::string kept("ab\0cd", 5);
  EXPECT_EQ(Utf8ToAnsi(kept), "ab");
  EXPECT_EQ(WideToAnsi(std::u16string(u"ab\0cd", 5)), "ab");
}

TEST(TextConversion, InvalidSequencesAreRepaired) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"ok" + kZhong, "ok" + kZhong},
      {"a\xFF"
       "b",
       "a" + kReplacement + "b"},
      {"\xE4\xB8", kReplacement},                                    // cut short at the end
      {"\xE4\xB8z", kReplacement + "z"},                             // next character survives
      {"\xC0\xAF", kReplacement + kReplacement},                     // overlong "/"
      {"\xED\xA0\x80", kReplacement + kReplacement + kReplacement},  // surrogate
      {"\xED\x9F\xBF\xE0\xA0\x80\xDF\xBF", "\xED\x9F\xBF\xE0\xA0\x80\xDF\xBF"},  // their edges
      {"\xE0\x9F\xBF", kReplacement + kReplacement + kReplacement},  // overlong U+07FF
      {"\xC2", kReplacement},                                        // cut short at the end
      {kReplacement + "a\xFF" + kZhong + "\xFF",
       kReplacement + "a" + kReplacement + kZhong + kReplacement},
      {std::string("\xE4\xB8\0z", 4), kReplacement},        // cut short by a NUL
      {"\xC2\x80\xE0\xA0\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF",  // the ends of each length
       "\xC2\x80\xE0\xA0\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF"},
      {"\xE0\x9F\xBF", kReplacement + kReplacement + kReplacement},  // overlong three bytes
      {"\xF4\x90\x80\x80", kReplacement + kReplacement + kReplacement + kReplacement},
      {"\xEF\xBF", kReplacement},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToAnsi(c.in), c.out) << c.in;
    EXPECT_EQ(AnsiToUtf8(c.in), c.out) << c.in;
    std::string out = "left over";
    AssignUtf8Repaired(out, c.in);
    EXPECT_EQ(out, c.out) << c.in;
    // A text handed over reads the same.
    EXPECT_EQ(Utf8ToAnsi(std::string(c.in)), c.out) << c.in;
    EXPECT_EQ(AnsiToUtf8(std::string(c.in)), c.out) << c.in;
  }
  EXPECT_EQ(WideToAnsi(std::u16string{u'x', 0xD800}), "x" + kReplacement);
}

TEST(TextConversion, GbkBothWays) {
  EXPECT_EQ(Utf8ToGbk("A" + kZhong), "A" + kZhongGbk);
  EXPECT_EQ(GbkToUtf8("A" + kZhongGbk), "A" + kZhong);
  EXPECT_EQ(Utf8ToGbk("\xEF\xBF\xA5"), "\xA3\xA4");   // full-width yuan sign
  EXPECT_EQ(Utf8ToGbk("x\xF0\x9F\x98\x80y"), "x?y");  // no GBK form
  EXPECT_EQ(GbkToUtf8("x\xFFy"), "x" + kReplacement + "y");
  EXPECT_EQ(Utf8ToGbk(""), "");
  EXPECT_EQ(GbkLength("ab" + kZhong + kZhong), 6u);
}

TEST(SplitString, DelimiterRules) {
  using V = std::vector<std::string>;
  const struct {
    std::string text, delim;
    bool keep;
    V items;
  } cases[] = {
      {"a;b;", ";", false, {"a", "b"}},
      {"a;b;", ";", true, {"a", "b", ""}},
      {"a;;b", ";", false, {"a", "b"}},
      {"a;;b", ";", true, {"a", "", "b"}},
      {"x", "", false, {"x"}},
      {"", "", false, {""}},
      {"", ";", false, {}},
      {"", ";", true, {""}},
      {"a<>b;c<>", "<>", false, {"a", "b;c"}},  // the whole delimiter, not its characters
  };
  for (const auto& c : cases) EXPECT_EQ(SplitString(c.text, c.delim, c.keep), c.items) << c.text;
  EXPECT_EQ(SplitWString(u"a;b;", u";", true), (std::vector<std::u16string>{u"a", u"b", u""}));
}

TEST(Trim, ExactlySixBlanks) {
  std::string s = " \t\r\n\v\fword \t";
  EXPECT_EQ(Trim(s), "word");
  std::string blanks = " \t \t";
  EXPECT_EQ(Trim(blanks), "");
  std::string left = "  a  ";
  EXPECT_EQ(TrimLeft(left), "a  ");
  std::string right = "  a  ";
  EXPECT_EQ(TrimRight(right), "  a");
  std::u16string wide = u"\u3000 a \u3000";
  EXPECT_EQ(TrimW(wide), u"\u3000 a \u3000");
  std::u16string wide2 = u"\t b\r\n";
  EXPECT_EQ(TrimW(wide2), u"b");
}

TEST(ReplaceAll, InsertedTextIsNotSearchedAgain) {
  const struct {
    std::string text, from, to;
    bool all;
    std::string out;
  } cases[] = {
      {"aaa", "a", "aa", true, "aaaaaa"},
      {"aaa", "a", "aa", false, "aaaa"},
      {"a-b-c", "-", "", true, "abc"},
      {"abc", "", "x", true, "abc"},
      {"aaaa", "aa", "a", true, "aa"},  // matches do not overlap
      {"aaa", "aa", "b", true, "ba"},
      {"xab", "ab", "<>", true, "x<>"},  // a match at the end
      {"abab", "ab", "", true, ""},
      {"abc", "abcd", "x", true, "abc"},
      {"", "a", "x", true, ""},
      {std::string("a\0b\0", 4), std::string("\0", 1), "0", true, "a0b0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReplaceAll(c.text, c.from, c.to, c.all), c.out) << c.text << " " << c.from;
  }
}

// A replace that moved the rest of the text per match took seconds for a text of a few
// hundred KiB; the work now grows with the text.
TEST(ReplaceAll, LargeTextTakesTimeInProportionToItsSize) {
  std::string text;
  for (int i = 0; i < (1 << 20); ++i) text += "a\n";
  const auto start = std::chrono::steady_clock::now();
  const std::string out = ReplaceAll(text, "\n", "\r\n", true);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(out.size(), text.size() + (1u << 20));
  EXPECT_EQ(out.compare(0, 6, "a\r\na\r\n"), 0);
  EXPECT_EQ(out.compare(out.size() - 3, 3, "a\r\n"), 0);
  EXPECT_LT(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count(), 5);
}

TEST(FormatString, AnyLength) {
  EXPECT_EQ(FormatString("%d-%s", 7, "x"), "7-x");
  const std::string long_text(600, 'q');
  EXPECT_EQ(FormatString("%s", long_text.c_str()), long_text);
  const std::string exact(511, 'z');  // fills the first buffer to the last byte
  EXPECT_EQ(FormatString("%s!", exact.c_str()), exact + "!");
}

TEST(ToUpperAscii, OnlyLatinLettersChange) {
  EXPECT_EQ(ToUpperAscii("az{`" + kZhong + "Az"), "AZ{`" + kZhong + "AZ");
  EXPECT_EQ(ToUpperAsciiW(u"abc\u00e9"), u"ABC\u00e9");
}

TEST(UnescapeUnicode, EscapesAndOtherBackslashes) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"A\\u4E2D", "A" + kZhong},
      {"\\u4e2dx", kZhong + "x"},
      {"\\uD83D\\uDE00", "\xF0\x9F\x98\x80"},  // a surrogate pair from two escapes
      {kZhong + "\\u0041", kZhong + "A"},      // plain text passes as text
      {"a\\\"bc", "a\"bc"},                    // other backslash: dropped, two bytes kept
      {"a\\nbc", "anbc"},
      {"ab\\", "ab"},   // trailing backslash
      {"x\\u00", "x"},  // short escape reads what there is: 0 ends
      {"a\\u0000b", "a"},
  };
  for (const auto& c : cases) EXPECT_EQ(UnescapeUnicode(c.in), c.out) << c.in;
}

TEST(GetFileName, AfterTheLastSeparator) {
  EXPECT_EQ(GetFileName("c:\\a/b\\c.txt"), "c.txt");
  EXPECT_EQ(GetFileName("a\\b/c.txt"), "c.txt");
  EXPECT_EQ(GetFileName("plain.txt"), "plain.txt");
  EXPECT_EQ(GetFileName("dir/"), "");
}

TEST(Int64Text, BothWays) {
  EXPECT_EQ(UInt64ToString(0), "0");
  EXPECT_EQ(UInt64ToString(18446744073709551615ULL), "18446744073709551615");
}

// The two readers of a leading number share one scan and differ only past their range:
// StringToInt64 wraps modulo 2^64, StringToIntClamped stops at the int bounds.
TEST(LeadingDecimal, ReadersShareTheScanAndKeepTheirOverflowRule) {
  const struct {
    std::string in;
    int64_t wrapped;
    int clamped;
  } cases[] = {
      {"  -42abc", -42, -42},
      {"+7", 7, 7},
      {"00012", 12, 12},
      {"x1", 0, 0},
      {"", 0, 0},
      {"-", 0, 0},
      {"+-3", 0, 0},
      {"- 3", 0, 0},
      {"\t\n\v\f\r 5", 5, 5},
      {std::string("12\0"
                   "34",
                   5),
       12, 12},                // a NUL ends the digits
      {"\xEF\xBC\x91", 0, 0},  // a full-width digit is no digit
      {"2147483647", 2147483647, INT_MAX},
      {"2147483648", 2147483648, INT_MAX},
      {"-2147483648", -2147483648LL, INT_MIN},
      {"-2147483649", -2147483649LL, INT_MIN},
      {"9223372036854775807", INT64_MAX, INT_MAX},
      {"9223372036854775808", INT64_MIN, INT_MAX},
      {"-9223372036854775808", INT64_MIN, INT_MIN},
      {"18446744073709551615", -1, INT_MAX},
      {"18446744073709551616", 0, INT_MAX},
      {"18446744073709551617", 1, INT_MAX},
      {"-18446744073709551617", -1, INT_MIN},
      {"99999999999999999999999999", -2537764290115403777LL, INT_MAX},
      {"-99999999999999999999999999", 2537764290115403777LL, INT_MIN},
      {std::string(100000, '1'), 8198552921648689607LL, INT_MAX},
      {"-" + std::string(100000, '9'), 1, INT_MIN},
  };
  for (const auto& c : cases) {
    const std::string label = c.in.substr(0, 30);
    EXPECT_EQ(StringToInt64(c.in), c.wrapped) << label;
    EXPECT_EQ(StringToIntClamped(c.in), c.clamped) << label;
  }
  const LeadingDecimal past = ScanLeadingDecimal(" -18446744073709551616x");
  EXPECT_TRUE(past.negative);
  EXPECT_TRUE(past.beyond);
  EXPECT_EQ(past.low, 0u);
  const LeadingDecimal last = ScanLeadingDecimal("18446744073709551615");
  EXPECT_FALSE(last.beyond);
  EXPECT_EQ(last.low, UINT64_MAX);
}

}  // namespace
}  // namespace zavenko
