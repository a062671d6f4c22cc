// The "no speech" gate and the level the scoring hears, on speech flite and espeak-ng read in
// the test: quiet microphones and short words are scored, silence and noise alone are not.
#include "zavenko/eval/speech_audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/speech_maker.h"
#include "tests/support/temp_dir.h"
#include "zavenko/eval/speech_engine.h"

namespace zavenko {
namespace {

std::vector<int16_t> Read(const std::string& path) {
  std::vector<int16_t> samples;
  std::string error;
  EXPECT_TRUE(ReadSpeechSamples(path, &samples, &error)) << error;
  return samples;
}

std::vector<int16_t> AtVolume(const std::vector<int16_t>& samples, double volume) {
  std::vector<int16_t> out(samples.size());
  for (size_t i = 0; i < samples.size(); ++i)
    out[i] = static_cast<int16_t>(std::lrint(samples[i] * volume));
  return out;
}

// Steady noise of the given RMS, the same on every run: white, or pink (louder in the low
// frequencies, so its 10 ms frames vary more).
std::vector<int16_t> Noise(double rms, bool pink, size_t n) {
  uint32_t seed = 99;
  std::vector<double> v(n);
  double b0 = 0, b1 = 0, b2 = 0, sum = 0;
  for (size_t i = 0; i < n; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const double white = (static_cast<double>(seed >> 8) / (1 << 24)) * 2.0 - 1.0;
    if (pink) {
      b0 = 0.99765 * b0 + white * 0.0990460;
      b1 = 0.96300 * b1 + white * 0.2965164;
      b2 = 0.57000 * b2 + white * 1.0526913;
      v[i] = b0 + b1 + b2 + white * 0.1848;
    } else {
      v[i] = white;
    }
    sum += v[i] * v[i];
  }
  const double scale = rms / std::sqrt(sum / n);
  std::vector<int16_t> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<int16_t>(std::lrint(v[i] * scale));
  return out;
}

// At a tenth and a twentieth of its level (a quiet or distant microphone) a reading is scored
// as at full level, a single short word too; before, the gate's fixed level refused them.
TEST(SpeechAudio, QuietTakesAndShortWordsAreScoredAsAtFullLevel) {
  zavtest::TempDir dir;
  struct Case {
    const char* text;
    zavtest::SpeechVoice voice;
    bool noisy;
  } cases[] = {
      {"I like apples and bananas very much.", {"flite", "kal16", 0}, false},
      {"I like apples and bananas very much.", {"espeak-ng", "en-us", 150}, true},
      {"My father is a doctor in a big hospital.", {"flite", "rms", 0}, true},
      {"a", {"flite", "slt", 0}, false},
      {"a", {"flite", "kal16", 0}, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.voice.voice);
    const std::string wav = dir.Join("take" + std::to_string(n) + ".wav");
    const std::string noisy = dir.Join("noisy" + std::to_string(n++) + ".wav");
    ASSERT_TRUE(zavtest::MakeSpeech(wav, c.text, c.voice));
    if (c.noisy) {
      ASSERT_TRUE(zavtest::AddNoise(wav, noisy, "pinknoise", 15.0));
    }
    const std::vector<int16_t> full = Read(c.noisy ? noisy : wav);
    const SpeechScore base = ScoreSpeech(full, c.text);
    ASSERT_TRUE(base.ok) << base.error;
    for (double volume : {0.1, 0.05}) {
      const SpeechScore quiet = ScoreSpeech(AtVolume(full, volume), c.text);
      ASSERT_TRUE(quiet.ok) << volume << ": " << quiet.error;
      EXPECT_NEAR(base.overall, quiet.overall, 3.0) << volume;
      ASSERT_EQ(base.words.size(), quiet.words.size());
      for (size_t i = 0; i < base.words.size(); ++i)
        EXPECT_NEAR(base.words[i].score, quiet.words[i].score, 8.0) << volume << " " << i;
    }
  }
}

// Silence, faint hiss, steady noise at any level and a click are no speech; a quiet take is
// raised to a speaking level, a take at a usual level is left as it is.
TEST(SpeechAudio, SilenceNoiseAndClicksAreNoSpeech) {
  const size_t two_s = 2 * kSpeechSampleRate;
  std::vector<std::vector<int16_t>> takes = {
      std::vector<int16_t>(two_s, 0),
      std::vector<int16_t>(two_s, -1),
      std::vector<int16_t>(),
  };
  for (double rms : {3.0, 30.0, 300.0, 3000.0}) {
    takes.push_back(Noise(rms, false, two_s));
    takes.push_back(Noise(rms, true, two_s));
  }
  std::vector<int16_t> click(two_s, 0);
  for (size_t i = 0; i < 480; ++i) click[kSpeechSampleRate + i] = i % 2 ? 9000 : -9000;
  takes.push_back(click);
  for (size_t t = 0; t < takes.size(); ++t) {
    EXPECT_FALSE(HasSpeech(takes[t])) << t;
    const SpeechScore s = ScoreSpeech(takes[t], "Good morning.");
    EXPECT_FALSE(s.ok) << t;
    EXPECT_EQ(kSpeechNoSpeech, s.error) << t;
  }
}

TEST(SpeechAudio, OnlyQuietTakesAreRaised) {
  zavtest::TempDir dir;
  ASSERT_TRUE(zavtest::MakeSpeech(dir.Join("read.wav"), "Good morning, my name is Li Ming."));
  const std::vector<int16_t> full = Read(dir.Join("read.wav"));
  EXPECT_EQ(full, AtSpeakingLevel(full));
  EXPECT_EQ(AtVolume(full, 0.5), AtSpeakingLevel(AtVolume(full, 0.5)));
  const std::vector<int16_t> raised = AtSpeakingLevel(AtVolume(full, 0.05));
  ASSERT_EQ(full.size(), raised.size());
  double full_sum = 0, raised_sum = 0;
  for (size_t i = 0; i < full.size(); ++i) {
    full_sum += std::abs(static_cast<double>(full[i]));
    raised_sum += std::abs(static_cast<double>(raised[i]));
  }
  EXPECT_GT(raised_sum, 0.3 * full_sum);
  EXPECT_LT(raised_sum, 3.0 * full_sum);
  // Loud enough to clip once raised: clamped, never wrapped round.
  std::vector<int16_t> spiky = AtVolume(full, 0.05);
  spiky[spiky.size() / 2] = 30000;
  const std::vector<int16_t> clamped = AtSpeakingLevel(spiky);
  EXPECT_EQ(32767, clamped[spiky.size() / 2]);
}

}  // namespace
}  // namespace zavenko
