// Pronunciations come from the textbook names, the dictionary and espeak-ng, always in
// the model's phones.
#include "zavenko/eval/speech_lexicon.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "zavenko/eval/speech_engine.h"

namespace zavenko {
namespace {

std::string Join(const Phones& phones) {
  std::string out;
  for (const std::string& p : phones) out += (out.empty() ? "" : " ") + p;
  return out;
}

TEST(SpeechLexicon, FindsEachWordWhereItIs) {
  SpeechLexicon lexicon(SpeechModelPaths().dictionary);
  const auto found = lexicon.Lookup({"apple", "read", "meimei", "wang", "zorblanket", "don't"});
  ASSERT_EQ(1u, found.count("apple"));
  EXPECT_EQ("AE P AH L", Join(found.at("apple")[0]));
  // Every variant of the dictionary: "read" is said two ways.
  EXPECT_EQ(2u, found.at("read").size());
  EXPECT_EQ("M EY M EY", Join(found.at("meimei")[0]));
  // A name gets its pinyin reading beside the dictionary's English one.
  EXPECT_GE(found.at("wang").size(), 2u);
  EXPECT_EQ("D OW N T", Join(found.at("don't")[0]));
  // Not in the dictionary: espeak-ng's rules, mapped to model phones.
  ASSERT_EQ(1u, found.count("zorblanket"));
  for (const std::string& p : found.at("zorblanket")[0]) EXPECT_TRUE(IsModelPhone(p)) << p;
  EXPECT_EQ("Z", found.at("zorblanket")[0].front());
}

TEST(SpeechLexicon, MissingDictionaryLeavesNamesAndRules) {
  zavtest::TempDir dir;
  SpeechLexicon lexicon(dir.Join("missing.dict"));
  const auto found = lexicon.Lookup({"meimei", "cat"});
  EXPECT_EQ("M EY M EY", Join(found.at("meimei")[0]));
  EXPECT_EQ("K AE T", Join(found.at("cat")[0]));
}

// "110" spelled out has eight pronunciations ("one" two ways, "hundred" four): each way of
// reading it still keeps one, or read digit by digit it could never be right.
TEST(SpeechLexicon, EveryReadingOfAWordKeepsAPronunciation) {
  SpeechLexicon lexicon(SpeechModelPaths().dictionary);
  const auto prons = lexicon.Lookup({"one", "hundred", "ten", "zero"});
  const std::vector<std::vector<std::string>> readings = {{"one", "hundred", "ten"},
                                                          {"one", "one", "zero"}};
  const std::vector<Phones> got = PronunciationsOf(readings, prons, 8);
  ASSERT_EQ(8u, got.size());
  EXPECT_EQ("W AH N HH AH N D R AH D T EH N", Join(got[0]));
  EXPECT_EQ("W AH N W AH N Z IH R OW", Join(got[1]));
  // Only as many as asked, still one of each; a reading with a word nobody can say is left
  // out, and with none left there is nothing to say.
  EXPECT_EQ(2u, PronunciationsOf(readings, prons, 2).size());
  EXPECT_EQ(PronunciationsOf({readings[1]}, prons, 8),
            PronunciationsOf({{"one", "zorb"}, readings[1]}, prons, 8));
  EXPECT_TRUE(PronunciationsOf({{"zorb"}}, prons, 8).empty());
}

TEST(SpeechLexicon, IpaMapsToModelPhones) {
  struct Case {
    const char* ipa;
    const char* phones;
  } cases[] = {
      {"kˈæt", "K AE T"},      {"tʃˈiːz", "CH IY Z"},  {"dʒˈʌmp", "JH AH M P"},
      {"hˈaʊs", "HH AW S"},    {"wˈɜːld", "W ER L D"}, {"ɡˈoʊ", "G OW"},
      {"θˈɪŋk", "TH IH NG K"}, {"kˈæt☃", ""},  // a symbol without a phone spoils the word
  };
  for (const Case& c : cases) EXPECT_EQ(c.phones, Join(PhonesOfIpa(c.ipa))) << c.ipa;
}

}  // namespace
}  // namespace zavenko
