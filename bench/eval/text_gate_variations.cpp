/*
 * Synthesizes short readings, runs them through the scoring engine under changed level or text,
 * and prints the tallies. PrintTextGateFigures drives two parallel passes: the first writes the
 * WAV files, the second scores them, so the second must not start before the first has returned.
 * Jobs run in worker processes and can hand back nothing but a line of text, so ScoreTake packs
 * its results into numbers that the tally loop reads back in the same order. Job numbers are laid
 * out as takes, then short words, then noise, and both passes and the tallies rely on that layout.
 */
#include "bench/eval/text_gate_variations.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "bench/eval/eval_set.h"
#include "tests/support/speech_maker.h"
#include "zavenko/eval/speech_audio.h"
#include "zavenko/eval/speech_engine.h"

namespace evalbench {
namespace {

// Each sentence as the voices read it (ASCII) and as a typed text may write it.
const struct {
  // The voices speak this form, and it is also the reference text for the full-level and quiet
  // scorings.
  const char* ascii;
  // Goes to the scorer alone, never to the synthesizer. It must hold the same words as the ASCII
  // form, since the two scorings are compared word by word.
  const char* typed;
} kSentences[] = {
    {"Don't run in the classroom, please.", "Don’t run in the classroom, please."},
    {"\"Good morning,\" said Mr Smith.", "“Good morning,” said Mr Smith."},
    {"It's a long way - about two miles - to the station.",
     "It’s a long way – about two miles – to the station."},
    {"I can't find my pencil - can you help me?", "I can’t find my pencil—can you help me?"},
    {"I like the sea and the sun.", "Ｉ ｌｉｋｅ ｔｈｅ ｓｅａ ａｎｄ ｔｈｅ ｓｕｎ．"},
    {"We'll meet at 9 o'clock on Monday.", "We’ll meet at ９ o’clock on Ｍｏｎｄａｙ."},
};
constexpr size_t kNumSentences = sizeof(kSentences) / sizeof(kSentences[0]);
const char* const kShortWords[] = {"a", "I", "yes", "no"};
const double kQuietVolumes[] = {0.1, 0.05};

// Rounds to whole sample values, so quiet detail is lost as well as level: at 0.05 a sample of
// 1000 becomes 50 and one of 9 becomes 0. Volumes must stay at or below 1, or loud samples would
// no longer fit 16 bits.
std::vector<int16_t> AtVolume(const std::vector<int16_t>& samples, double volume) {
  std::vector<int16_t> out(samples.size());
  for (size_t i = 0; i < samples.size(); ++i)
    out[i] = static_cast<int16_t>(std::lrint(samples[i] * volume));
  return out;
}

// Steady white or pink noise of the given RMS, two seconds, the same on every run.
std::vector<int16_t> Noise(double rms, bool pink) {
  const size_t n = 2 * zavenko::kSpeechSampleRate;
  uint32_t seed = 7;
  std::vector<double> v(n);
  double b0 = 0, b1 = 0, b2 = 0, sum = 0;
  for (size_t i = 0; i < n; ++i) {
    // The unsigned arithmetic wraps modulo 2^32, which together with the fixed seed makes the
    // sequence repeatable. The top 24 bits are then mapped to [-1, 1).
    seed = seed * 1664525u + 1013904223u;
    const double white = (static_cast<double>(seed >> 8) / (1 << 24)) * 2.0 - 1.0;
    // Three leaky sums with different decay rates, added to some of the white input, boost the low
    // frequencies to approximate pink noise. They are updated for white noise too, where their
    // values go unused.
    b0 = 0.99765 * b0 + white * 0.0990460;
    b1 = 0.96300 * b1 + white * 0.2965164;
    b2 = 0.57000 * b2 + white * 1.0526913;
    v[i] = pink ? b0 + b1 + b2 + white * 0.1848 : white;
    sum += v[i] * v[i];
  }
  // Brings the measured RMS to the requested one. Uniform white noise peaks at about 1.73 times
  // its RMS, so 3000 reaches roughly 5200, well within 16 bits.
  const double scale = sum > 0 ? rms / std::sqrt(sum / n) : 0;
  std::vector<int16_t> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<int16_t>(std::lrint(v[i] * scale));
  return out;
}

// With an even count this takes the upper of the two middle values: {1, 2, 3, 4} gives 3. An empty
// list gives -1, which no absolute difference can be.
double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Take {
  size_t sentence, voice, condition;
};

// The "variation_" prefix keeps these files apart from the main set's, which are written to the
// same directory.
std::string TakeName(const std::string& dir, const Take& t) {
  return dir + "/variation_s" + std::to_string(t.sentence) + "_v" + std::to_string(t.voice) + "_" +
         Conditions()[t.condition] + ".wav";
}

// Condition 0 is the clean reading; 1 adds white noise and any other adds pink. The noisy cases go
// through a temporary clean file, which is removed whether or not the mixing worked.
bool MakeTake(const std::string& path, const std::string& text, size_t voice, size_t condition) {
  const zavtest::SpeechVoice& v = Voices()[voice].second;
  if (condition == 0) return zavtest::MakeSpeech(path, text, v);
  const std::string clean = path + ".clean.wav";
  const bool ok =
      zavtest::MakeSpeech(clean, text, v) &&
      zavtest::AddNoise(clean, path, condition == 1 ? "whitenoise" : "pinknoise", kNoiseSnrDb);
  std::remove(clean.c_str());
  return ok;
}

// One take's scorings as a line: the full-level scoring's ok and overall; for each quiet
// volume, ok and overall; the largest word-score difference between the typed and the ASCII
// text (-1 when either got no score or they hold other words) and how many words differ by more
// than 3 points; and whether the take scored against another sentence was answered with an error.
std::string ScoreTake(const std::string& path, size_t sentence) {
  // An unreadable recording gives an empty line, which the tally loop counts as failed quiet and
  // typed scorings.
  std::vector<int16_t> samples;
  std::string error;
  if (!zavenko::ReadSpeechSamples(path, &samples, &error)) return "";
  std::ostringstream out;
  const zavenko::SpeechScore full = zavenko::ScoreSpeech(samples, kSentences[sentence].ascii);
  out << full.ok << " " << full.overall;
  for (double volume : kQuietVolumes) {
    const zavenko::SpeechScore q =
        zavenko::ScoreSpeech(AtVolume(samples, volume), kSentences[sentence].ascii);
    out << " " << q.ok << " " << q.overall;
  }
  const zavenko::SpeechScore typed = zavenko::ScoreSpeech(samples, kSentences[sentence].typed);
  double diff = -1;
  int far = 0;
  // Word scores are compared by position, so the counts must match first. Otherwise diff keeps its
  // -1, which tells the reader that there was no comparison.
  if (full.ok && typed.ok && full.words.size() == typed.words.size()) {
    diff = 0;
    for (size_t i = 0; i < full.words.size(); ++i) {
      const double d = std::fabs(full.words[i].score - typed.words[i].score);
      diff = std::max(diff, d);
      far += d > 3.0;
    }
  }
  out << " " << diff << " " << far;
  // The index wraps, so the last sentence is scored against the first. A low score is the wanted
  // answer here, and an error is what gets counted.
  const zavenko::SpeechScore other =
      zavenko::ScoreSpeech(samples, kSentences[(sentence + 1) % kNumSentences].ascii);
  out << " " << !other.ok;
  return out.str();
}

}  // namespace

void PrintTextGateFigures(const std::string& dir, const ParallelRun& run,
                          const std::vector<std::string>& other_scorings, bool quick) {
  const size_t n_voices = quick ? 2 : Voices().size();
  const size_t n_conditions = quick ? 1 : Conditions().size();
  std::vector<Take> takes;
  for (size_t s = 0; s < kNumSentences; ++s)
    for (size_t v = 0; v < n_voices; ++v)
      for (size_t c = 0; c < n_conditions; ++c) takes.push_back({s, v, c});
  // One recording per word and voice. Word is k / n_voices and voice is k % n_voices: with two
  // voices, k = 5 is "yes" in voice 1. The scoring pass repeats this division to find the
  // reference text.
  const size_t n_short = sizeof(kShortWords) / sizeof(kShortWords[0]) * n_voices;
  auto short_name = [&](size_t j) { return dir + "/variation_word" + std::to_string(j) + ".wav"; };
  // The answers of this pass are dropped; a recording that could not be made shows up as
  // unreadable in the scoring pass.
  run(takes.size() + n_short, [&](size_t j) {
    if (j < takes.size()) {
      const Take& t = takes[j];
      return std::string(
          MakeTake(TakeName(dir, t), kSentences[t.sentence].ascii, t.voice, t.condition) ? "1"
                                                                                         : "0");
    }
    const size_t k = j - takes.size();
    return std::string(MakeTake(short_name(k), kShortWords[k / n_voices], k % n_voices, 0) ? "1"
                                                                                           : "0");
  });

  // Noise alone, and silence: each must be "no speech".
  std::vector<std::vector<int16_t>> noise = {
      std::vector<int16_t>(2 * zavenko::kSpeechSampleRate, 0)};
  // Four levels a factor of ten apart, in both colours, make nine clips with the silence.
  for (double rms : {3.0, 30.0, 300.0, 3000.0})
    for (bool pink : {false, true}) noise.push_back(Noise(rms, pink));

  const std::vector<std::string> lines = run(takes.size() + n_short + noise.size(), [&](size_t j) {
    if (j < takes.size()) return ScoreTake(TakeName(dir, takes[j]), takes[j].sentence);
    if (j < takes.size() + n_short) {
      const size_t k = j - takes.size();
      std::vector<int16_t> samples;
      std::string error;
      if (!zavenko::ReadSpeechSamples(short_name(k), &samples, &error)) return std::string();
      // Counts successes over three volumes, so the answer is 0 to 3 and the tally adds 3 to the
      // total for every recording.
      int scored = 0;
      for (double volume : {1.0, kQuietVolumes[0], kQuietVolumes[1]})
        scored += zavenko::ScoreSpeech(AtVolume(samples, volume), kShortWords[k / n_voices]).ok;
      return std::to_string(scored);
    }
    // Being refused is not enough: the error must be the no-speech one, so a clip rejected for
    // another reason does not count.
    const zavenko::SpeechScore s =
        zavenko::ScoreSpeech(noise[j - takes.size() - n_short], "Good morning.");
    return std::string(!s.ok && s.error == zavenko::kSpeechNoSpeech ? "1" : "0");
  });

  int quiet = 0, quiet_scored = 0, typed_far = 0, typed_failed = 0, other_errors = 0;
  int others = 0;
  std::vector<double> quiet_diff;
  double typed_worst = 0;
  for (size_t j = 0; j < takes.size(); ++j) {
    std::istringstream in(lines[j]);
    int full_ok = 0, other_failed = 0, far = 0;
    double full = 0, diff = -1;
    in >> full_ok >> full;
    // The 2 must equal the number of entries in kQuietVolumes, or the fields after the quiet
    // scorings are read out of step.
    for (size_t k = 0; k < 2; ++k) {
      int ok = 0;
      double overall = 0;
      in >> ok >> overall;
      ++quiet;
      quiet_scored += ok;
      // A level difference needs both scores, so quiet takes that failed lower quiet_scored but
      // stay out of the median.
      if (ok && full_ok) quiet_diff.push_back(std::fabs(overall - full));
    }
    in >> diff >> far >> other_failed;
    if (diff < 0) {
      ++typed_failed;
    } else {
      typed_worst = std::max(typed_worst, diff);
      typed_far += far;
    }
    ++others;
    other_errors += other_failed;
  }
  int short_takes = 0, short_scored = 0;
  for (size_t j = takes.size(); j < takes.size() + n_short; ++j) {
    short_takes += 3;
    short_scored += std::atoi(lines[j].c_str());
  }
  int noise_refused = 0;
  for (size_t j = takes.size() + n_short; j < lines.size(); ++j) noise_refused += lines[j] == "1";
  // The main set has four scorings per item, in the order read, other, replaced, dropped. Starting
  // at 1 and stepping by 4 picks the ones against another sentence.
  for (size_t j = 1; j < other_scorings.size(); j += 4) {
    ++others;
    other_errors += other_scorings[j].compare(0, 2, "-1") == 0;
  }

  std::printf("figure quiet_scored: %.1f%% of %d (goal >= 98%%)\n",
              quiet ? 100.0 * quiet_scored / quiet : 0.0, quiet);
  std::printf("figure quiet_median_abs_diff: %.1f (goal <= 5)\n", Median(quiet_diff));
  std::printf("figure short_word_scored: %.1f%% of %d (goal >= 98%%)\n",
              short_takes ? 100.0 * short_scored / short_takes : 0.0, short_takes);
  std::printf("figure noise_only_refused: %d of %zu (goal all)\n", noise_refused, noise.size());
  std::printf(
      "figure typographic_word_diff_worst: %.1f, %d words beyond 3, %d takes without the "
      "same words scored (goal <= 3, 0, 0)\n",
      typed_worst, typed_far, typed_failed);
  std::printf("figure other_sentence_errors: %d of %d (goal 0)\n", other_errors, others);
}

}  // namespace evalbench
