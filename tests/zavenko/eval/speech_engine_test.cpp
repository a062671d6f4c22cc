// The scoring engine on the real model, with recordings that flite reads in the test.
#include "zavenko/eval/speech_engine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "tests/support/speech_maker.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_maker.h"
#include "zavenko/eval/speech_audio.h"
#include "zavenko/runner/zav_eval_params.h"

namespace zavenko {
namespace {

const char kSentence[] = "Good morning, my name is Li Ming. I like apples very much.";
const char kOther[] = "The weather is nice today, let us go to the park.";

class SpeechEngineTest : public ::testing::Test {
 protected:
  std::string Speech(const std::string& name, const std::string& text) {
    const std::string path = dir_.Join(name);
    EXPECT_TRUE(zavtest::MakeSpeech(path, text)) << text;
    return path;
  }
  zavtest::TempDir dir_;
};

const SpeechWordScore* Word(const SpeechScore& s, const std::string& text) {
  for (const SpeechWordScore& w : s.words)
    if (w.text == text) return &w;
  return nullptr;
}

TEST_F(SpeechEngineTest, MatchedReadingScoresHighAndAnotherSentenceLow) {
  const std::string wav = Speech("read.wav", kSentence);
  const SpeechScore matched = ScoreSpeechFile(wav, kSentence);
  ASSERT_TRUE(matched.ok) << matched.error;
  EXPECT_GE(matched.overall, 75.0);
  EXPECT_GE(matched.completeness, 80.0);
  ASSERT_EQ(12u, matched.words.size());
  EXPECT_EQ("Good", matched.words[0].text);
  EXPECT_EQ("much", matched.words[11].text);
  for (const SpeechWordScore& w : matched.words) {
    EXPECT_GE(w.score, 0.0);
    EXPECT_LE(w.score, 100.0);
  }
  // Word times follow the reading.
  EXPECT_LT(Word(matched, "Good")->start_ms, Word(matched, "much")->start_ms);

  const SpeechScore other = ScoreSpeechFile(wav, kOther);
  ASSERT_TRUE(other.ok) << other.error;
  EXPECT_LE(other.overall, 45.0);
  EXPECT_GE(matched.overall - other.overall, 35.0);
}

TEST_F(SpeechEngineTest, DroppedAndReplacedWordsAreFound) {
  const SpeechScore dropped = ScoreSpeechFile(
      Speech("dropped.wav", "Good morning, my name is Li Ming. I like very much."), kSentence);
  ASSERT_TRUE(dropped.ok) << dropped.error;
  const SpeechWordScore* apples = Word(dropped, "apples");
  ASSERT_NE(nullptr, apples);
  EXPECT_FALSE(apples->read);
  EXPECT_LT(dropped.completeness, 100.0);
  EXPECT_TRUE(Word(dropped, "morning")->read);

  const SpeechScore replaced = ScoreSpeechFile(
      Speech("replaced.wav", "Good morning, my name is Li Ming. I like bananas very much."),
      kSentence);
  ASSERT_TRUE(replaced.ok) << replaced.error;
  const auto lowest = std::min_element(
      replaced.words.begin(), replaced.words.end(),
      [](const SpeechWordScore& a, const SpeechWordScore& b) { return a.score < b.score; });
  EXPECT_EQ("apples", lowest->text);
  EXPECT_FALSE(lowest->read);
}

// "door" read for "window": forced into the reference's phones, the replaced word took the
// frames of "the" before it, which then scored lowest; asked again, the replaced word is the
// lowest and "the" is read.
TEST_F(SpeechEngineTest, ReplacedWordGivesItsNeighbourBackItsFrames) {
  const char kReference[] = "Please open the window, it is hot.";
  for (const char* voice : {"rms", "kal16"}) {
    SCOPED_TRACE(voice);
    const std::string wav = dir_.Join(std::string(voice) + ".wav");
    ASSERT_TRUE(zavtest::MakeSpeech(wav, "Please open the door, it is hot.", {"flite", voice, 0}));
    const SpeechScore s = ScoreSpeechFile(wav, kReference);
    ASSERT_TRUE(s.ok) << s.error;
    const auto lowest = std::min_element(
        s.words.begin(), s.words.end(),
        [](const SpeechWordScore& a, const SpeechWordScore& b) { return a.score < b.score; });
    EXPECT_EQ("window", lowest->text);
    EXPECT_TRUE(Word(s, "the")->read) << Word(s, "the")->score;
  }
}

const SpeechWordScore& Lowest(const SpeechScore& s) {
  return *std::min_element(
      s.words.begin(), s.words.end(),
      [](const SpeechWordScore& a, const SpeechWordScore& b) { return a.score < b.score; });
}

// A voice raised by 400 cents (formants and all, as a child's shorter vocal tract raises
// them) scored like the adult voice it came from: read right it scores high, and the word
// a child replaces is still found.
TEST_F(SpeechEngineTest, RaisedVoiceIsScoredAsTheAdultOne) {
  const char kReference[] = "My father is a doctor in a big hospital.";
  const char kReplaced[] = "My father is a teacher in a big hospital.";
  const zavtest::SpeechVoice voices[] = {{"flite", "slt", 0}, {"espeak-ng", "en-us+f3", 140}};
  for (const zavtest::SpeechVoice& voice : voices) {
    SCOPED_TRACE(voice.voice);
    const std::string right = dir_.Join("right.wav"), wrong = dir_.Join("wrong.wav");
    ASSERT_TRUE(zavtest::MakeSpeech(right, kReference, voice));
    ASSERT_TRUE(zavtest::MakeSpeech(wrong, kReplaced, voice));
    ASSERT_TRUE(zavtest::SoxEffects(right, dir_.Join("right_up.wav"), {"pitch", "400"}));
    ASSERT_TRUE(zavtest::SoxEffects(wrong, dir_.Join("wrong_up.wav"), {"pitch", "400"}));
    const SpeechScore r = ScoreSpeechFile(dir_.Join("right_up.wav"), kReference);
    const SpeechScore w = ScoreSpeechFile(dir_.Join("wrong_up.wav"), kReference);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_TRUE(w.ok) << w.error;
    EXPECT_GE(r.overall, 75.0);
    EXPECT_GE(r.overall - w.overall, 15.0);
    EXPECT_EQ("doctor", Lowest(w).text);
  }
}

// An adult voice is left as it is: a probe of a strong warp may fit a take's first frames by a
// path that holds no reading, and a take scored at such a warp read right scored 30.
TEST_F(SpeechEngineTest, AdultVoiceIsNotWarped) {
  const char kReference[] = "There are four people in my family.";
  const std::string wav = dir_.Join("adult.wav");
  ASSERT_TRUE(zavtest::MakeSpeech(wav, kReference, {"espeak-ng", "en-us", 150}));
  const SpeechScore s = ScoreSpeechFile(wav, kReference);
  ASSERT_TRUE(s.ok) << s.error;
  EXPECT_GE(s.overall, 80.0);
  for (const SpeechWordScore& w : s.words) EXPECT_TRUE(w.read) << w.text << " " << w.score;
}

// Pauses and pace count in the fluency, not in the words: with 1.2 s of silence between
// every word (each word said on its own) or at half the tempo every word is still read, at
// its place in the take, and the fluency is lower.
TEST_F(SpeechEngineTest, PausesAndSlowReadingCostFluencyOnly) {
  const char kReference[] = "I like apples and bananas very much.";
  const std::string normal_wav = Speech("normal.wav", kReference);
  const std::string paused_wav = dir_.Join("paused.wav"), slow_wav = dir_.Join("slow.wav");
  ASSERT_TRUE(zavtest::MakePausedSpeech(paused_wav,
                                        {"I", "like", "apples", "and", "bananas", "very", "much."},
                                        {"flite", "slt", 0}, 1200));
  ASSERT_TRUE(zavtest::SoxEffects(normal_wav, slow_wav, {"tempo", "0.5"}));
  const SpeechScore normal = ScoreSpeechFile(normal_wav, kReference);
  ASSERT_TRUE(normal.ok) << normal.error;
  for (const std::string& wav : {paused_wav, slow_wav}) {
    SCOPED_TRACE(wav);
    const SpeechScore s = ScoreSpeechFile(wav, kReference);
    ASSERT_TRUE(s.ok) << s.error;
    EXPECT_LE(s.fluency, normal.fluency - 10.0);
    EXPECT_GE(s.overall, normal.overall - 15.0);
    ASSERT_EQ(normal.words.size(), s.words.size());
    for (const SpeechWordScore& w : s.words) EXPECT_TRUE(w.read) << w.text << " " << w.score;
  }
  // Word times stay those of the take, pauses and all.
  const SpeechScore paused = ScoreSpeechFile(paused_wav, kReference);
  for (size_t i = 1; i < paused.words.size(); ++i)
    EXPECT_GE(paused.words[i].start_ms - paused.words[i - 1].end_ms, 1000) << i;
}

// A word read as the other word of its minimal pair ("seat" for "sit", "back" for "bag") is
// heard as that: the near miss wins over the reference's phones and the word scores low, while
// the same sentence read right keeps the word high.
TEST_F(SpeechEngineTest, WordReadAsItsMinimalPairScoresLow) {
  const zavtest::SpeechVoice flite{"flite", "slt", 0}, espeak{"espeak-ng", "en-us", 150};
  const struct {
    zavtest::SpeechVoice voice;
    const char* reference;
    const char* said;
    const char* word;
  } kPairs[] = {
      {flite, "Please sit down here.", "Please seat down here.", "sit"},
      {espeak, "Please sit down here.", "Please seat down here.", "sit"},
      {espeak, "My bag is blue.", "My back is blue.", "bag"},
      {espeak, "We can see a ship.", "We can see a sheep.", "ship"},
      {espeak, "The soup is hot.", "The soup is hat.", "hot"},
  };
  for (const auto& pair : kPairs) {
    SCOPED_TRACE(pair.voice.voice + ": " + pair.said);
    const std::string right = dir_.Join("right.wav"), said = dir_.Join("said.wav");
    ASSERT_TRUE(zavtest::MakeSpeech(right, pair.reference, pair.voice));
    ASSERT_TRUE(zavtest::MakeSpeech(said, pair.said, pair.voice));
    const SpeechScore r = ScoreSpeechFile(right, pair.reference);
    const SpeechScore s = ScoreSpeechFile(said, pair.reference);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_TRUE(s.ok) << s.error;
    ASSERT_TRUE(Word(r, pair.word) && Word(s, pair.word));
    EXPECT_GE(Word(r, pair.word)->score, 80.0);
    EXPECT_LT(Word(s, pair.word)->score, 60.0);
  }
}

TEST_F(SpeechEngineTest, NumbersContractionsAndChineseNotesScoreTheEnglishWords) {
  const char kReference[] = "I don't like it. I was born in 1990. (我出生于1990年)";
  const SpeechScore s = ScoreSpeechFile(
      Speech("numbers.wav", "I don't like it. I was born in nineteen ninety."), kReference);
  ASSERT_TRUE(s.ok) << s.error;
  ASSERT_EQ(9u, s.words.size());
  EXPECT_EQ("don't", s.words[1].text);
  EXPECT_EQ("1990", s.words[8].text);
  EXPECT_TRUE(s.words[8].read) << s.words[8].score;
  EXPECT_GE(s.overall, 75.0);
}

TEST_F(SpeechEngineTest, SilentOrEmptyRecordingIsNoSpeech) {
  zavtest::MakeSilentWav(dir_.Join("silent.wav"), 16000, 48000);
  zavtest::MakeSilentWav(dir_.Join("empty.wav"), 16000, 0);
  for (const char* name : {"silent.wav", "empty.wav"}) {
    const SpeechScore s = ScoreSpeechFile(dir_.Join(name), kSentence);
    EXPECT_FALSE(s.ok) << name;
    EXPECT_EQ(kSpeechNoSpeech, s.error) << name;
    EXPECT_EQ(0.0, s.overall) << name;
    EXPECT_EQ(12u, s.words.size()) << name;
  }
}

TEST_F(SpeechEngineTest, BadFilesAndTextsAreErrors) {
  dir_.WriteFile("junk.wav", std::string(5000, 'x'));
  const std::string wav = Speech("read.wav", kSentence);
  ASSERT_EQ(0, symlink(wav.c_str(), dir_.Join("link.wav").c_str()));
  struct Case {
    std::string path, reference;
  } cases[] = {
      {dir_.Join("missing.wav"), kSentence},
      {dir_.Join("junk.wav"), kSentence},
      {dir_.Join("link.wav"), kSentence},
      {dir_.path(), kSentence},
      {wav, "你好。"},
      {wav, std::string("Good\0morning", 12)},
  };
  for (const Case& c : cases) {
    const SpeechScore s = ScoreSpeechFile(c.path, c.reference);
    EXPECT_FALSE(s.ok) << c.path;
    EXPECT_FALSE(s.error.empty()) << c.path;
    EXPECT_EQ(0.0, s.overall) << c.path;
  }
}

TEST_F(SpeechEngineTest, OtherRatesAndChannelsAreResampled) {
  const std::string wav = Speech("read.wav", kSentence);
  const SpeechScore base = ScoreSpeechFile(wav, kSentence);
  ASSERT_TRUE(base.ok);
  struct Case {
    int rate, channels;
  } cases[] = {{8000, 1}, {44100, 2}, {22050, 1}};
  for (const Case& c : cases) {
    const std::string out = dir_.Join("conv" + std::to_string(c.rate) + ".wav");
    ASSERT_TRUE(zavtest::ConvertWav(wav, out, c.rate, c.channels));
    std::vector<int16_t> samples;
    std::string error;
    ASSERT_TRUE(ReadSpeechSamples(out, &samples, &error)) << error;
    EXPECT_NEAR(static_cast<double>(samples.size()) / kSpeechSampleRate,
                static_cast<double>(base.duration_ms) / 1000.0, 0.05);
    const SpeechScore s = ScoreSpeechFile(out, kSentence);
    ASSERT_TRUE(s.ok) << c.rate;
    EXPECT_GE(s.overall, 65.0) << c.rate;
  }
}

TEST_F(SpeechEngineTest, SameInputSameResultAcrossReloads) {
  const std::string wav = Speech("read.wav", kSentence);
  const SpeechScore first = ScoreSpeechFile(wav, kSentence);
  ScoreSpeechFile(wav, kOther);  // a different utterance in between
  const SpeechScore second = ScoreSpeechFile(wav, kSentence);
  // The core's shutdown releases the model; the next scoring loads it again.
  EngineShutdown();
  double load_ms = -1;
  ASSERT_TRUE(SpeechEngineLoad(SpeechModelPaths(), &load_ms));
  EXPECT_GE(load_ms, 0.0);
  const SpeechScore third = ScoreSpeechFile(wav, kSentence);
  for (const SpeechScore* s : {&second, &third}) {
    EXPECT_EQ(first.overall, s->overall);
    ASSERT_EQ(first.words.size(), s->words.size());
    for (size_t i = 0; i < first.words.size(); ++i)
      EXPECT_EQ(first.words[i].score, s->words[i].score) << i;
  }
}

// A take through a device has silence around the reading: it is left out of the search, so
// the score hardly moves with it, nor with where the speech starts, and word times stay
// those of the take.
TEST_F(SpeechEngineTest, SilenceAroundTheReadingIsLeftOut) {
  std::vector<int16_t> speech;
  std::string error;
  ASSERT_TRUE(ReadSpeechSamples(Speech("read.wav", kSentence), &speech, &error)) << error;
  const SpeechScore base = ScoreSpeech(speech, kSentence);
  ASSERT_TRUE(base.ok) << base.error;
  const int lead_ms = 2000;
  std::vector<int16_t> padded(lead_ms * kSpeechSampleRate / 1000, 0);
  padded.insert(padded.end(), speech.begin(), speech.end());
  padded.insert(padded.end(), 3 * kSpeechSampleRate, 0);
  const SpeechScore s = ScoreSpeech(padded, kSentence);
  ASSERT_TRUE(s.ok) << s.error;
  EXPECT_NEAR(base.overall, s.overall, 5.0);
  ASSERT_EQ(base.words.size(), s.words.size());
  EXPECT_NEAR(base.words[0].start_ms + lead_ms, s.words[0].start_ms, 40);
  EXPECT_NEAR(base.words.back().end_ms + lead_ms, s.words.back().end_ms, 40);

  // Speech starting a few samples later against the 10 ms grid is cut at the same sample of
  // the speech: the same scores, not ones some points apart.
  padded.insert(padded.begin(), 37, 0);
  const SpeechScore later = ScoreSpeech(padded, kSentence);
  ASSERT_TRUE(later.ok) << later.error;
  EXPECT_EQ(s.overall, later.overall);
  for (size_t i = 0; i < s.words.size(); ++i)
    EXPECT_EQ(s.words[i].score, later.words[i].score) << i;
}

TEST(SpeechSpan, FromAMarginBeforeTheFirstLoudFrameToOneAfterTheLast) {
  const size_t ms = kSpeechSampleRate / 1000, margin = kSpeechSpanMarginMs * ms;
  struct Case {
    size_t silent_before_ms, loud_ms, silent_after_ms;
    size_t begin, end;  // expected, in samples
  } cases[] = {
      {1000, 500, 1000, 1000 * ms - margin, 1500 * ms + margin},
      {100, 500, 100, 0, 700 * ms},  // margins clamped to the take
      {0, 500, 2000, 0, 500 * ms + margin},
      {2000, 0, 0, 0, 2000 * ms},  // nothing loud: the whole take
  };
  for (const Case& c : cases) {
    std::vector<int16_t> samples(c.silent_before_ms * ms, 0);
    for (size_t i = 0; i < c.loud_ms * ms; ++i)
      samples.push_back(static_cast<int16_t>(i % 32 < 16 ? 8000 : -8000));
    samples.insert(samples.end(), c.silent_after_ms * ms, 0);
    size_t begin = 1, end = 1;
    SpeechSpan(samples, &begin, &end);
    EXPECT_EQ(c.begin, begin) << c.silent_before_ms << "/" << c.loud_ms;
    EXPECT_EQ(c.end, end) << c.silent_before_ms << "/" << c.loud_ms;
  }
  // No whole frame: the whole take, never a read past it.
  for (const std::vector<int16_t>& take :
       {std::vector<int16_t>(), std::vector<int16_t>(100, 8000)}) {
    size_t begin = 1, end = 1;
    SpeechSpan(take, &begin, &end);
    EXPECT_EQ(0u, begin);
    EXPECT_EQ(take.size(), end);
  }
}

TEST(SpeechEngine, MissingModelIsAnError) {
  zavtest::TempDir dir;
  zavtest::MakeWav(dir.Join("tone.wav"), 16000, 32000);
  SpeechEngineShutdown();
  SpeechModelPaths paths;
  paths.acoustic_model = dir.Join("no-model");
  EXPECT_FALSE(SpeechEngineLoad(paths));
  SpeechEngineShutdown();
}

}  // namespace
}  // namespace zavenko
