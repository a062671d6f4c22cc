// The variations' recipe and figures (see voice_variations.h). Every reading is made clean,
// by each of the eval set's voices: right and with one word replaced, raised by 400 cents
// (sox "pitch", which moves the formants too, as a child's shorter vocal tract does), with
// each word read on its own and 1.2 s of silence between, at half the tempo; and sentences
// holding a word of a minimal pair, read right and with the other word of the pair.
#include "bench/eval/voice_variations.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

#include "bench/eval/eval_set.h"
#include "tests/support/speech_maker.h"
#include "zavenko/eval/speech_engine.h"

namespace evalbench {
namespace {

// The number is the zero-based index of the word to replace, and the last string is its
// replacement: index 1 in the first entry turns "brother" into "sister". The same index looks up
// the word's score, so it must agree with how the engine splits the text. Even entries form the
// calibration half and odd ones the figures half, so an insertion in the middle moves later
// sentences to the other half.
const std::vector<EvalSentence>& VariationSentences() {
  static const std::vector<EvalSentence> s = {
      {"My brother plays basketball after school.", 1, "sister"},
      {"The red bus stops near my house.", 1, "green"},
      {"Please close the door when you leave.", 3, "window"},
      {"We had noodles for lunch today.", 2, "dumplings"},
      {"Her grandfather grows tomatoes in the garden.", 1, "uncle"},
      {"I often walk to school with Lily.", 2, "run"},
      {"The children are flying kites in the park.", 4, "balloons"},
      {"Tom wants a new computer for his birthday.", 4, "bicycle"},
      {"Our classroom is on the third floor.", 5, "second"},
      {"Mum is cooking fish in the kitchen.", 3, "chicken"},
      {"The library opens at nine in the morning.", 4, "seven"},
      {"Can you tell me the way to the station?", 8, "hospital"},
      {"Peter broke his arm playing football.", 3, "leg"},
      {"My sister likes to sing and dance.", 4, "paint"},
      {"It was very windy yesterday afternoon.", 3, "rainy"},
      {"There are thirty students in our class.", 2, "forty"},
      {"He always brushes his teeth before bed.", 4, "hair"},
      {"The panda is eating bamboo slowly.", 4, "leaves"},
      {"I put my books in my school bag.", 3, "toys"},
      {"We will have a picnic on Sunday.", 4, "party"},
      {"The old man walks his dog every morning.", 1, "young"},
      {"Amy drinks a cup of tea every day.", 5, "coffee"},
      {"This river is long and clean.", 5, "wide"},
      {"Bob fell asleep during the movie.", 5, "concert"},
  };
  return s;
}

// The minimal pairs: the sentence, the index of the word of the pair, and the other word.
const std::vector<EvalSentence>& PairSentences() {
  // The sentence is always the reference text. For the last word of "He has a big hat." the second
  // recording says "hot" and is still scored against "hat", so a low score for that word is the
  // right outcome. The halves are split by even and odd index here too.
  static const std::vector<EvalSentence> s = {
      {"The bad dog ran away.", 1, "bed"},     {"I saw a sheep on the farm.", 3, "ship"},
      {"This is my new book.", 1, "it"},       {"He has a big hat.", 4, "hot"},
      {"Please sit on the chair.", 1, "seat"}, {"The cat can run fast.", 1, "cut"},
      {"I live in a small town.", 1, "leave"}, {"She has a red pen.", 4, "pin"},
      {"We ate rice for lunch.", 2, "rise"},   {"Look at the full moon.", 3, "fool"},
      {"He will beat the drum.", 2, "bit"},    {"My dad has a black bag.", 5, "back"},
      {"The boy has a cap.", 4, "cab"},        {"I need a new bed.", 4, "bad"},
      {"The man is very tall.", 1, "men"},     {"Give me the cup, please.", 3, "cap"},
      {"The food is hot today.", 3, "hat"},    {"We swim in the pool.", 4, "pull"},
      {"Do not slip on the ice.", 2, "sleep"}, {"This is his seat.", 3, "sit"},
      {"My dog likes to run.", 1, "dock"},     {"He made a bet with me.", 3, "bat"},
      {"The bus is late again.", 1, "buzz"},   {"Put the pen on the desk.", 5, "disk"},
  };
  return s;
}

// A scoring as a line: overall, fluency, then each word's score.
std::string Line(const zavenko::SpeechScore& s) {
  // A failed scoring is marked by an overall of -1. Fields are separated by spaces because the
  // jobs join several of these lines with "|".
  std::ostringstream out;
  out << (s.ok ? s.overall : -1) << " " << s.fluency;
  for (const auto& w : s.words) out << " " << w.score;
  return out.str();
}

struct Scored {
  double overall = -1, fluency = 0;
  std::vector<double> words;
};

// Reverses Line, taking word scores until the input ends, so their number need not be written out.
Scored Read(const std::string& line) {
  Scored s;
  std::istringstream in(line);
  in >> s.overall >> s.fluency;
  double w;
  while (in >> w) s.words.push_back(w);
  return s;
}

// The word must be strictly lowest, so a tie counts as a miss: with k = 1, {90, 40, 85} passes and
// {90, 40, 40} does not. An index beyond the scored words is also a miss.
bool Lowest(const Scored& s, size_t k) {
  if (k >= s.words.size()) return false;
  for (size_t w = 0; w < s.words.size(); ++w)
    if (w != k && s.words[w] <= s.words[k]) return false;
  return true;
}

// Averages the two middle values of an even count, so {70, 80, 90, 100} gives 85. The vector is
// taken by value because sorting would otherwise reorder the caller's list.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The share of (pos, neg) pairs in which pos scores higher, a tie counting half. For {90, 80}
// against {80, 60} the pairs give 1, 1, 0.5 and 1, so 3.5 / 4 = 0.875. An empty side gives 0, the
// same as a complete failure to separate.
double AucOf(const std::vector<double>& pos, const std::vector<double>& neg) {
  if (pos.empty() || neg.empty()) return 0;
  double wins = 0;
  for (double p : pos)
    for (double q : neg) wins += p > q ? 1.0 : p == q ? 0.5 : 0.0;
  return wins / (static_cast<double>(pos.size()) * neg.size());
}

double Percent(int hits, int n) { return n ? 100.0 * hits / n : 0; }

// The readings made of one sentence and voice, in this order.
enum Kind { kNormal, kPitched, kPitchedReplaced, kPaused, kPausedReplaced, kSlow, kKinds };
// Must stay in the order of Kind, whose values index the paths built from these names. They serve
// as file name endings, and kKinds is the count of readings.
const char* const kKindNames[] = {"normal", "pitch", "pitchrep", "paused", "pausedrep", "slow"};

}  // namespace

// Reads its switches from argv itself, makes and scores everything through `run`, then prints. The
// result tells main whether to go on to its own set: false after --variations or --pairs, true
// otherwise.
bool PrintVoiceVariations(int argc, char** argv, const std::string& dir, const ParallelJobs& run) {
  bool calibrate = false, quick = false, only = false, pairs_only = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    calibrate = calibrate || a == "--calibrate";
    quick = quick || a == "--quick";
    only = only || a == "--variations";
    pairs_only = pairs_only || a == "--pairs";
  }
  // --pairs implies --variations, so it too ends the program after these figures.
  only = only || pairs_only;
  const size_t n_voices = quick ? 2 : Voices().size();
  struct Item {
    size_t sentence, voice;
    bool pair;
  };
  std::vector<Item> items;
  for (size_t v = 0; v < n_voices; ++v) {
    // Each list has 24 entries and a step of 2 takes half, so a voice gets 12 sentences and 12
    // pairs, or just the pairs with --pairs.
    for (size_t s = calibrate ? 0 : 1; s < VariationSentences().size() && !pairs_only; s += 2)
      items.push_back({s, v, false});
    for (size_t s = calibrate ? 0 : 1; s < PairSentences().size(); s += 2)
      items.push_back({s, v, true});
  }
  // Both lists are indexed from 0, so the "p" or "s" is needed to stop pair 1 and sentence 1 of
  // the same voice from sharing a file while workers run side by side.
  auto wav = [&](const Item& it, const std::string& kind) {
    return dir + "/var_" + (it.pair ? "p" : "s") + std::to_string(it.sentence) + "_v" +
           std::to_string(it.voice) + "_" + kind + ".wav";
  };
  // One job per sentence and voice: makes its readings and scores them, one scoring a field.
  const std::vector<std::string> lines = run(items.size(), [&](size_t j) {
    const Item& it = items[j];
    const zavtest::SpeechVoice& voice = Voices()[it.voice].second;
    std::string out;
    if (it.pair) {
      const EvalSentence& s = PairSentences()[it.sentence];
      const std::string right = wav(it, "right"), other = wav(it, "pair");
      // An empty answer yields no fields in the tally, where it fails the size check and is
      // counted as failed.
      if (!zavtest::MakeSpeech(right, s.text, voice) ||
          !zavtest::MakeSpeech(other, Replaced(s), voice))
        return std::string();
      // Both recordings are scored against the right text; the order, right first and pair second,
      // is what the tally reads as r[0] and r[1].
      out = Line(zavenko::ScoreSpeechFile(right, s.text)) + "|" +
            Line(zavenko::ScoreSpeechFile(other, s.text));
      std::remove(right.c_str());
      std::remove(other.c_str());
      return out;
    }
    const EvalSentence& s = VariationSentences()[it.sentence];
    const std::string rep = wav(it, "replaced");
    std::vector<std::string> paths;
    for (const char* k : kKindNames) paths.push_back(wav(it, k));
    // The order matters: the pitched and slowed files are derived from recordings made earlier in
    // the chain, and the chain stops at the first failure. The unpitched replaced reading serves
    // as a source and is not scored itself, which is why it has its own path outside the list. The
    // pauses are in milliseconds, and sox's "tempo" slows the speech without lowering its pitch.
    const bool made =
        zavtest::MakeSpeech(paths[kNormal], s.text, voice) &&
        zavtest::MakeSpeech(rep, Replaced(s), voice) &&
        zavtest::SoxEffects(paths[kNormal], paths[kPitched], {"pitch", "400"}) &&
        zavtest::SoxEffects(rep, paths[kPitchedReplaced], {"pitch", "400"}) &&
        zavtest::MakePausedSpeech(paths[kPaused], Words(s.text), voice, 1200) &&
        zavtest::MakePausedSpeech(paths[kPausedReplaced], Words(Replaced(s)), voice, 1200) &&
        zavtest::SoxEffects(paths[kNormal], paths[kSlow], {"tempo", "0.5"});
    if (!made) return std::string();
    // Replaced readings are scored against the original sentence as well. The separator goes
    // before all fields but the first, so the tally gets exactly kKinds fields, in Kind order.
    for (size_t k = 0; k < kKinds; ++k) {
      out += (k ? "|" : "") + Line(zavenko::ScoreSpeechFile(paths[k], s.text));
      std::remove(paths[k].c_str());
    }
    std::remove(rep.c_str());
    return out;
  });

  // Keyed by voice index, so the per-voice lines are printed in the order of Voices().
  std::map<size_t, std::pair<std::vector<double>, std::vector<double>>> pitch_by_voice;
  std::map<size_t, std::vector<double>> paused_by_voice, lowest_by_voice;
  std::vector<double> pitched, normal, paused, fluency_drop;
  int paused_lowest = 0, n_paused = 0, slower = 0, n_slow = 0;
  int pair_low = 0, n_pair = 0, right_high = 0, n_right = 0, failed = 0;
  for (size_t j = 0; j < items.size(); ++j) {
    std::vector<Scored> r;
    std::istringstream in(lines[j]);
    std::string field;
    while (std::getline(in, field, '|')) r.push_back(Read(field));
    const Item& it = items[j];
    if (it.pair) {
      if (r.size() != 2) {
        ++failed;
        continue;
      }
      const size_t k = PairSentences()[it.sentence].changed_word;
      if (pairs_only && k < r[0].words.size() && k < r[1].words.size())
        std::printf("pair %s %s: right %.0f, pair %.0f\n", Voices()[it.voice].first.c_str(),
                    PairSentences()[it.sentence].text.c_str(), r[0].words[k], r[1].words[k]);
      // The comma keeps both updates under the if, so a recording with no score for the word is
      // left out of the total too. The limits differ at the edge: a right word at exactly 80
      // counts, while a pair word at exactly 60 does not.
      if (k < r[0].words.size()) right_high += r[0].words[k] >= 80, ++n_right;
      if (k < r[1].words.size()) pair_low += r[1].words[k] < 60, ++n_pair;
      continue;
    }
    if (r.size() != kKinds) {
      ++failed;
      continue;
    }
    pitch_by_voice[it.voice].first.push_back(r[kPitched].overall);
    pitch_by_voice[it.voice].second.push_back(r[kPitchedReplaced].overall);
    pitched.push_back(r[kPitched].overall);
    normal.push_back(r[kNormal].overall);
    paused.push_back(r[kPaused].overall);
    // Positive when the pauses lowered fluency, which is the wanted direction.
    fluency_drop.push_back(r[kNormal].fluency - r[kPaused].fluency);
    const bool lowest = Lowest(r[kPausedReplaced], VariationSentences()[it.sentence].changed_word);
    paused_lowest += lowest;
    // Here the sign is the other way round: paused minus normal, so a loss from pausing is
    // negative.
    paused_by_voice[it.voice].push_back(r[kPaused].overall - r[kNormal].overall);
    // Stored as 100 or 0 so that the plain mean per voice is already a percentage.
    lowest_by_voice[it.voice].push_back(lowest ? 100 : 0);
    ++n_paused;
    slower += r[kSlow].fluency < r[kNormal].fluency;
    ++n_slow;
  }
  if (failed) std::printf("variations not made or scored: %d\n", failed);
  // --pairs: the minimal pairs alone, each pair's two scorings printed.
  if (!pairs_only) {
    // Starts at the best possible value, so the lowest voice decides the figure and one weak voice
    // cannot hide behind the others.
    double worst = 1;
    for (const auto& v : pitch_by_voice) {
      const double auc = AucOf(v.second.first, v.second.second);
      worst = std::min(worst, auc);
      std::printf("figure auc_substituted_pitch400[%s]: %.3f, right median %.0f\n",
                  Voices()[v.first].first.c_str(), auc, Median(v.second.first));
    }
    std::printf("figure auc_substituted_pitch400_worst: %.3f (goal >= 0.85)\n", worst);
    std::printf("figure right_pitch400_median: %.1f (goal >= 80)\n", Median(pitched));
    for (const auto& v : paused_by_voice) {
      double share = 0;
      // Adds up the mean piece by piece: 100, 0, 100, 100 contributes 25, 0, 25 and 25, giving 75.
      for (double l : lowest_by_voice[v.first]) share += l / lowest_by_voice[v.first].size();
      std::printf("figure paused[%s]: median change %.1f, replaced word lowest %.0f%%\n",
                  Voices()[v.first].first.c_str(), Median(v.second), share);
    }
    // This is a difference of two medians, whereas the fluency figure after it is the median of
    // the differences within each reading; the two need not agree on the same data.
    std::printf("figure paused_right_median_drop: %.1f (goal <= 10; %.1f paused, %.1f not)\n",
                Median(normal) - Median(paused), Median(paused), Median(normal));
    std::printf("figure paused_fluency_drop_median: %.1f (goal >= 10)\n", Median(fluency_drop));
    std::printf("figure paused_substituted_lowest: %.1f%% (goal >= 90%%)\n",
                Percent(paused_lowest, n_paused));
    std::printf("figure slow_fluency_below_normal: %.1f%% (goal >= 95%%)\n",
                Percent(slower, n_slow));
  }
  // Printed in every mode, since pairs are scored with or without --pairs.
  std::printf("figure minimal_pair_below_60: %.1f%% (goal >= 80%%)\n", Percent(pair_low, n_pair));
  std::printf("figure minimal_pair_right_80: %.1f%% (goal >= 95%%)\n",
              Percent(right_high, n_right));
  std::fflush(stdout);
  return !only;
}

}  // namespace evalbench
