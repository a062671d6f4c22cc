// Reference texts become the words a reader says, with every reading of a number.
#include "zavenko/eval/speech_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zavenko {
namespace {

std::string Join(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

// The tokens as "text=reading|reading" joined by ", ".
std::string Describe(const std::string& text) {
  std::string out;
  for (const SpeechToken& t : SpeechTokensOf(text)) {
    if (!out.empty()) out += ", ";
    out += t.text + "=";
    for (size_t i = 0; i < t.readings.size(); ++i) out += (i ? "|" : "") + Join(t.readings[i]);
  }
  return out;
}

TEST(SpeechText, WordsAndNumbersAsTheyAreSaid) {
  struct Case {
    const char* text;
    const char* tokens;
  } cases[] = {
      {"Hello, Li Ming!", "Hello=hello, Li=li, Ming=ming"},
      {"M: I don't know. W: It's OK.", "I=i, don't=don't, know=know, It's=it's, OK=ok"},
      {"'Hi,' she said.", "Hi=hi, she=she, said=said"},
      {"I was born in 1990.",
       "I=i, was=was, born=born, in=in, 1990=nineteen ninety|one thousand nine hundred "
       "ninety|one nine nine zero"},
      {"Room 110", "Room=room, 110=one hundred ten|one one zero"},
      {"in 2008", "in=in, 2008=twenty oh eight|two thousand eight|two zero zero eight"},
      {"in 1900", "in=in, 1900=nineteen hundred|one thousand nine hundred|one nine zero zero"},
      {"7 apples", "7=seven, apples=apples"},
      {"the 3rd and the 21st", "the=the, 3rd=third, and=and, the=the, 21st=twenty first"},
      {"It costs 1,000 yuan",
       "It=it, costs=costs, 1,000=one thousand|one zero zero zero, yuan=yuan"},
      {"twenty-one", "twenty=twenty, one=one"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.tokens, Describe(c.text)) << c.text;
}

TEST(SpeechText, ChineseNotesAndPunctuationSayNothing) {
  struct Case {
    const char* text;
    const char* tokens;
  } cases[] = {
      {"Good morning! (早上好)", "Good=good, morning=morning"},
      {"“Thank you.”——谢谢。", "Thank=thank, you=you"},
      {"你好，世界。", ""},
      {"I was born in 1990 (我出生于1990年)",
       "I=i, was=was, born=born, in=in, 1990=nineteen "
       "ninety|one thousand nine hundred ninety|one nine nine zero"},
      {"Say OK吧 and A组", "Say=say, and=and"},
      {"... !!! ???", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.tokens, Describe(c.text)) << c.text;
}

// Typed texts carry typographic quotes and dashes and full-width forms: they are read as the
// ASCII ones, and each word is shown as the text writes it.
TEST(SpeechText, TypographicAndFullWidthFormsReadAsAscii) {
  struct Case {
    const char* text;
    const char* tokens;
  } cases[] = {
      {"I don’t know, it’s Tom’s.", "I=i, don’t=don't, know=know, it’s=it's, Tom’s=tom's"},
      {"‘Hi,’ she said.", "Hi=hi, she=she, said=said"},
      {"“Good morning,” said Tom.", "Good=good, morning=morning, said=said, Tom=tom"},
      {"far – about two miles — to go―now−then",
       "far=far, about=about, two=two, miles=miles, to=to, go=go, now=now, then=then"},
      {"Thank you——谢谢。", "Thank=thank, you=you"},
      {"Ｉ ｌｉｋｅ ｔｈｅ ｓｕｎ．", "Ｉ=i, ｌｉｋｅ=like, ｔｈｅ=the, ｓｕｎ=sun"},
      {"Room １１０，ｐｌｅａｓｅ！",
       "Room=room, １１０=one hundred ten|one one zero, ｐｌｅａｓｅ=please"},
      {"a\u00a0big\u3000ﬁsh…really", "a=a, big=big, ﬁsh=fish, really=really"},
      {"It costs ￥5.", "It=it, costs=costs, ￥=yuan, 5=five"},
      {"我出生于１９９０年。", ""},
      // Bytes of no character end a word like a Chinese note's, and say nothing.
      {"good\xff\xfe bye \xc3", "bye=bye"},
      {"\xc1\x81\xc1\x81 cat", "cat=cat"},  // "AA" spelled overlong
  };
  for (const Case& c : cases) EXPECT_EQ(c.tokens, Describe(c.text)) << c.text;
}

TEST(SpeechText, HostileTextsAreRefusedOrCut) {
  EXPECT_TRUE(SpeechTokensOf(std::string("good\0bye", 8)).empty());
  EXPECT_TRUE(SpeechTokensOf(std::string(100000, 'a')).empty());
  std::string many;
  for (int i = 0; i < 2000; ++i) many += "go ";
  many.resize(kMaxReferenceBytes);
  EXPECT_EQ(kMaxReferenceTokens, SpeechTokensOf(many).size());
  // A digit run too long to say gives no token rather than "too long input".
  EXPECT_EQ("", Describe(std::string(60, '9')));
}

}  // namespace
}  // namespace zavenko
