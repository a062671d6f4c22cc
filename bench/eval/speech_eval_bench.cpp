// Figures of the local scoring engine on a synthetic set made here (the recipe is
// eval_set.cpp): how well it tells a right reading from another sentence, a substituted
// word and a dropped word, how fast it scores a 5 s recording, how long the model takes to
// load and how much memory a scoring process needs. Each line "figure <name>: <value>
// (goal ...)". The set is made and scored by worker processes, each with its own engine.
//
//   speech_eval_bench               the figures, on the figures half of the set
//   speech_eval_bench --calibrate   the same figures on the calibration half, on which the
//                                   engine's garbage and skip penalties were chosen
//   speech_eval_bench --quick       two voices, clean only (a smoke run)
//   --variations                    only the figures of voice_variations.h
//   --pairs                         only the minimal pairs, each pair's scores printed
//   --dump FILE                     also writes every scoring as a line (voice, condition,
//                                   sentence, kind, then the scoring), for fitting the
//                                   word score on the calibration half
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/eval/eval_set.h"
#include "bench/eval/text_gate_variations.h"
#include "bench/eval/voice_variations.h"
#include "platform/process_runner.h"
#include "tests/support/speech_maker.h"
#include "tests/support/temp_dir.h"
#include "zavenko/eval/speech_engine.h"

using namespace evalbench;
using zavenko::SpeechScore;

namespace {

// Runs job(i) for i in [0, n) in `workers` forked processes; the answer of each job is one
// line of text, handed back through a file per worker.
std::vector<std::string> RunParallel(size_t n, int workers, const std::string& dir,
                                     const std::function<std::string(size_t)>& job) {
  std::vector<pid_t> pids;
  std::fflush(stdout);  // a child must not print the parent's buffered lines again
  for (int k = 0; k < workers; ++k) {
    const pid_t pid = fork();
    if (pid == 0) {
      std::ofstream out(dir + "/worker" + std::to_string(k));
      for (size_t i = k; i < n; i += workers) out << i << "\t" << job(i) << "\n";
      out.close();
      _exit(0);
    }
    pids.push_back(pid);
  }
  for (pid_t pid : pids) waitpid(pid, nullptr, 0);
  std::vector<std::string> lines(n);
  for (int k = 0; k < workers; ++k) {
    std::ifstream in(dir + "/worker" + std::to_string(k));
    std::string line;
    while (std::getline(in, line)) {
      const size_t tab = line.find('\t');
      if (tab == std::string::npos) continue;
      const size_t i = std::stoul(line.substr(0, tab));
      if (i < n) lines[i] = line.substr(tab + 1);
    }
  }
  return lines;
}

double Auc(const std::vector<double>& pos, const std::vector<double>& neg) {
  if (pos.empty() || neg.empty()) return 0;
  double wins = 0;
  for (double p : pos)
    for (double q : neg) wins += p > q ? 1.0 : p == q ? 0.5 : 0.0;
  return wins / (static_cast<double>(pos.size()) * neg.size());
}

struct Item {
  size_t sentence;
  size_t voice;
  size_t condition;
};

std::string WavName(const std::string& dir, const Item& it, const char* kind) {
  return dir + "/s" + std::to_string(it.sentence) + "_v" + std::to_string(it.voice) + "_" +
         Conditions()[it.condition] + "_" + kind + ".wav";
}

// One scoring as a line: overall, accuracy, completeness, fluency, then per word
// "score:gop:short:read:min_gop".
std::string Describe(const SpeechScore& s) {
  std::ostringstream out;
  out << (s.ok ? s.overall : -1) << " " << s.accuracy << " " << s.completeness << " " << s.fluency;
  for (const auto& w : s.words)
    out << " " << w.score << ":" << w.gop << ":" << w.short_share << ":" << w.read << ":"
        << w.min_gop;
  return out.str();
}

struct Parsed {
  double overall = -1;
  std::vector<double> scores, gops, shorts;
};

Parsed Parse(const std::string& line) {
  Parsed p;
  std::istringstream in(line);
  double accuracy = 0, completeness = 0, fluency = 0;
  in >> p.overall >> accuracy >> completeness >> fluency;
  std::string word;
  while (in >> word) {
    double v[5] = {0, 0, 0, 0, 0};
    std::sscanf(word.c_str(), "%lf:%lf:%lf:%lf:%lf", &v[0], &v[1], &v[2], &v[3], &v[4]);
    p.scores.push_back(v[0]);
    p.gops.push_back(v[1]);
    p.shorts.push_back(v[2]);
  }
  return p;
}

long PeakKilobytes() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, 6, "VmHWM:") == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// In a fresh process: the model's load time, the median time of scoring the recording,
// and the process's peak memory.
int MeasureProcess(const std::string& wav, const std::string& text) {
  double load_ms = -1;
  if (!zavenko::SpeechEngineLoad(zavenko::SpeechModelPaths(), &load_ms)) return 1;
  std::vector<double> times;
  for (int i = 0; i < 15; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    const SpeechScore s = zavenko::ScoreSpeechFile(wav, text);
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    if (!s.ok) return 1;
  }
  std::sort(times.begin(), times.end());
  std::printf("%.1f %.1f %.1f\n", load_ms, times[times.size() / 2], PeakKilobytes() / 1024.0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool calibrate = false, quick = false;
  std::string dump;
  int workers = 4;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--calibrate") calibrate = true;
    if (a == "--quick") quick = true;
    if (a == "--dump" && i + 1 < argc) dump = argv[++i];
    if (a == "--workers" && i + 1 < argc) workers = std::max(1, std::atoi(argv[++i]));
    if (a == "--measure" && i + 2 < argc) return MeasureProcess(argv[i + 1], argv[i + 2]);
  }
  zavtest::TempDir dir;
  const std::string base = dir.path() + "set";
  zavtest::TempDir scratch;

  std::vector<Item> items;
  const size_t n_voices = quick ? 2 : Voices().size();
  const size_t n_conditions = quick ? 1 : Conditions().size();
  for (size_t s = calibrate ? 0 : 1; s < Sentences().size(); s += 2)
    for (size_t v = 0; v < n_voices; ++v)
      for (size_t c = 0; c < n_conditions; ++c) items.push_back({s, v, c});
  dir.WriteFile("set/.keep", "");
  if (!PrintVoiceVariations(argc, argv, base,
                            [&](size_t n, const std::function<std::string(size_t)>& job) {
                              return RunParallel(n, workers, scratch.path(), job);
                            }))
    return 0;

  // The set: each sentence read right, with its word replaced and with it dropped; the
  // noisy copies are made from the clean reading.
  const char* const kKinds[] = {"read", "replaced", "dropped"};
  const auto t_make = std::chrono::steady_clock::now();
  RunParallel(items.size() * 3, workers, scratch.path(), [&](size_t j) {
    const Item& it = items[j / 3];
    const char* kind = kKinds[j % 3];
    const EvalSentence& s = Sentences()[it.sentence];
    const std::string text = j % 3 == 0 ? s.text : j % 3 == 1 ? Replaced(s) : Dropped(s);
    const std::string clean = WavName(base, {it.sentence, it.voice, 0}, kind);
    if (it.condition == 0)
      return std::string(zavtest::MakeSpeech(clean, text, Voices()[it.voice].second) ? "1" : "0");
    const std::string tmp = WavName(base, it, kind) + ".clean.wav";
    bool ok = zavtest::MakeSpeech(tmp, text, Voices()[it.voice].second) &&
              zavtest::AddNoise(tmp, WavName(base, it, kind),
                                it.condition == 1 ? "whitenoise" : "pinknoise", kNoiseSnrDb);
    std::remove(tmp.c_str());
    return std::string(ok ? "1" : "0");
  });
  std::printf("made %zu recordings in %.0f s\n", items.size() * 3,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - t_make).count());

  // Scorings: the right reading against its own sentence and against the next one, the
  // replaced and the dropped readings against the sentence.
  const size_t n_sent = Sentences().size();
  const std::vector<std::string> lines =
      RunParallel(items.size() * 4, workers, scratch.path(), [&](size_t j) {
        const Item& it = items[j / 4];
        const EvalSentence& s = Sentences()[it.sentence];
        switch (j % 4) {
          case 0:
            return Describe(zavenko::ScoreSpeechFile(WavName(base, it, "read"), s.text));
          case 1:
            return Describe(zavenko::ScoreSpeechFile(WavName(base, it, "read"),
                                                     Sentences()[(it.sentence + 2) % n_sent].text));
          case 2:
            return Describe(zavenko::ScoreSpeechFile(WavName(base, it, "replaced"), s.text));
          default:
            return Describe(zavenko::ScoreSpeechFile(WavName(base, it, "dropped"), s.text));
        }
      });

  if (!dump.empty()) {
    const char* const kScorings[] = {"read", "other", "replaced", "dropped"};
    std::ofstream out(dump);
    for (size_t j = 0; j < lines.size(); ++j) {
      const Item& it = items[j / 4];
      out << Voices()[it.voice].first << "\t" << Conditions()[it.condition] << "\t" << it.sentence
          << "\t" << Sentences()[it.sentence].changed_word << "\t" << kScorings[j % 4] << "\t"
          << lines[j] << "\n";
    }
  }

  std::map<std::string, std::pair<std::vector<double>, std::vector<double>>> by_condition;
  std::vector<double> matched, replaced, dropped;
  int lowest_clean = 0, n_clean = 0, lowest_noisy = 0, n_noisy = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    const Parsed read = Parse(lines[i * 4]), other = Parse(lines[i * 4 + 1]),
                 rep = Parse(lines[i * 4 + 2]), drop = Parse(lines[i * 4 + 3]);
    const std::string key = Voices()[it.voice].first + "/" + Conditions()[it.condition];
    by_condition[key].first.push_back(read.overall);
    by_condition[key].second.push_back(other.overall);
    matched.push_back(read.overall);
    replaced.push_back(rep.overall);
    dropped.push_back(drop.overall);
    const size_t k = Sentences()[it.sentence].changed_word;
    bool lowest = k < rep.scores.size();
    for (size_t w = 0; lowest && w < rep.scores.size(); ++w)
      if (w != k && rep.scores[w] <= rep.scores[k]) lowest = false;
    (it.condition == 0 ? lowest_clean : lowest_noisy) += lowest;
    (it.condition == 0 ? n_clean : n_noisy) += 1;
  }
  double worst = 1;
  for (const auto& c : by_condition) {
    const double auc = Auc(c.second.first, c.second.second);
    worst = std::min(worst, auc);
    std::printf("figure auc_other[%s]: %.3f (goal >= 0.99)\n", c.first.c_str(), auc);
  }
  std::printf("figure auc_other_worst: %.3f (goal >= 0.99)\n", worst);
  std::printf("figure auc_substituted: %.3f (goal >= 0.93)\n", Auc(matched, replaced));
  std::printf("figure auc_dropped: %.3f (goal >= 0.93)\n", Auc(matched, dropped));
  if (n_clean)
    std::printf("figure substituted_lowest_clean: %.1f%% (goal >= 95%%)\n",
                100.0 * lowest_clean / n_clean);
  if (n_noisy)
    std::printf("figure substituted_lowest_noisy: %.1f%% (goal >= 85%%)\n",
                100.0 * lowest_noisy / n_noisy);
  PrintTextGateFigures(
      base, [&](size_t n, const auto& job) { return RunParallel(n, workers, scratch.path(), job); },
      lines, quick);

  // Speed, load and memory in a fresh process, on a 5 s reading (5.1 s in flite's voice).
  const char kLong[] =
      "Good morning everyone. My name is Li Ming, I am twelve years old. I like books.";
  const std::string long_wav = dir.Join("long.wav");
  if (!zavtest::MakeSpeech(long_wav, kLong)) return 1;
  const std::string self = platform::FindProgramOnPath(argv[0]);
  const std::string out = dir.Join("measure.txt");
  // The measurement needs its own process (a fresh peak); its output goes through a file.
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    if (!freopen(out.c_str(), "w", stdout)) _exit(1);
    execl(self.c_str(), self.c_str(), "--measure", long_wav.c_str(), kLong, nullptr);
    _exit(1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(out);
  double load_ms = -1, median_ms = -1, peak_mb = -1;
  in >> load_ms >> median_ms >> peak_mb;
  std::printf("figure score_5s_median_ms: %.0f (goal <= 400)\n", median_ms);
  std::printf("figure model_load_ms: %.0f (goal <= 100)\n", load_ms);
  std::printf("figure peak_memory_mb: %.1f (goal <= 60)\n", peak_mb);
  return 0;
}
