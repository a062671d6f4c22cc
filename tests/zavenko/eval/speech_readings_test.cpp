// How the engine takes the reference a reading is scored against, on speech flite reads in
// the test: typed forms of a text score as the ASCII text, every way of saying a number
// counts, and a reading of another text always gets a (low) score.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/speech_maker.h"
#include "tests/support/temp_dir.h"
#include "zavenko/eval/speech_engine.h"

namespace zavenko {
namespace {

class SpeechReadingsTest : public ::testing::Test {
 protected:
  std::string Speech(const std::string& text,
                     const zavtest::SpeechVoice& voice = {"flite", "slt", 0}) {
    const std::string path = dir_.Join("take" + std::to_string(n_++) + ".wav");
    EXPECT_TRUE(zavtest::MakeSpeech(path, text, voice)) << text;
    return path;
  }
  zavtest::TempDir dir_;
  int n_ = 0;
};

TEST_F(SpeechReadingsTest, TypographicTextScoresAsItsAsciiText) {
  struct Case {
    const char* ascii;
    const char* typed;
  } cases[] = {
      {"I don't like it, it's too cold.", "I don’t like it — it’s too cold."},
      {"\"Good morning,\" said Tom.", "“Good morning,” said Tom."},
      {"I like the sea and the sun.", "Ｉ ｌｉｋｅ ｔｈｅ ｓｅａ ａｎｄ ｔｈｅ ｓｕｎ．"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string wav = Speech(c.ascii);
    const SpeechScore ascii = ScoreSpeechFile(wav, c.ascii);
    const SpeechScore typed = ScoreSpeechFile(wav, c.typed);
    ASSERT_TRUE(ascii.ok) << ascii.error;
    ASSERT_TRUE(typed.ok) << typed.error;
    ASSERT_EQ(ascii.words.size(), typed.words.size());
    for (size_t i = 0; i < ascii.words.size(); ++i)
      EXPECT_NEAR(ascii.words[i].score, typed.words[i].score, 3.0) << typed.words[i].text;
    EXPECT_NEAR(ascii.overall, typed.overall, 3.0);
  }
  // Shown as the reference writes it.
  const SpeechScore s = ScoreSpeechFile(Speech("I don't know."), "I don’t know.");
  ASSERT_TRUE(s.ok) << s.error;
  ASSERT_EQ(3u, s.words.size());
  EXPECT_EQ("don’t", s.words[1].text);
  EXPECT_TRUE(s.words[1].read) << s.words[1].score;
}

TEST_F(SpeechReadingsTest, ANumberReadAnyWayCounts) {
  for (const char* said : {"Room one one zero, please.", "Room one hundred ten, please."}) {
    SCOPED_TRACE(said);
    const SpeechScore s = ScoreSpeechFile(Speech(said), "Room 110, please.");
    ASSERT_TRUE(s.ok) << s.error;
    ASSERT_EQ(3u, s.words.size());
    EXPECT_EQ("110", s.words[1].text);
    EXPECT_TRUE(s.words[1].read) << s.words[1].score;
  }
}

// Read against another text, a take whose words the alignment could not all follow to the
// end was answered with an error; it is a low score.
TEST_F(SpeechReadingsTest, AnotherTextReadGetsALowScoreNeverAnError) {
  struct Case {
    const char* said;
    const char* reference;
  } cases[] = {
      {"It is sunny and warm today.", "How many birds can you see in the tree?"},
      {"It is sunny and warm today.",
       "My grandmother lives in the countryside. There is a beautiful lake near our city, and "
       "we often go there to swim in the summer."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    const SpeechScore s = ScoreSpeechFile(Speech(c.said), c.reference);
    ASSERT_TRUE(s.ok) << s.error;
    EXPECT_LE(s.overall, 40.0);
    EXPECT_LE(s.completeness, 30.0);
    EXPECT_GE(s.words.size(), 9u);
    for (const SpeechWordScore& w : s.words) EXPECT_FALSE(w.text.empty());
  }
}

}  // namespace
}  // namespace zavenko
