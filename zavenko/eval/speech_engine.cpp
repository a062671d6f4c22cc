#include "zavenko/eval/speech_engine.h"

#include <pocketsphinx.h>
#include <samplerate.h>
#include <sphinxbase/err.h>
#include <sphinxbase/fe.h>
#include <sphinxbase/fsg_model.h>
#include <sphinxbase/logmath.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "zavenko/eval/speech_audio.h"
#include "zavenko/eval/speech_lexicon.h"
#include "zavenko/eval/speech_rivals.h"
#include "zavenko/eval/speech_text.h"
#include "zavenko/runner/zav_eval_params.h"

namespace zavenko {

const char kSpeechNoSpeech[] = "没有检测到语音";
const char kSpeechNoWords[] = "评测文本中没有英文单词";
const char kSpeechNoModel[] = "评测模型无法加载";
const char kSpeechNotAligned[] = "无法识别录音";

namespace {

// Calibration. A word's score is 100 / (1 + exp(-(kGopWeight * mean GOP + kShortWeight *
// share of phones of at most 3 frames + kBias))), the GOP in natural log per frame; these
// three are a logistic fit of "word read right" against "word replaced" on synthetic speech
// of this model. The garbage and skip penalties were then swept with bench/eval
// (speech_eval_bench --calibrate, on the calibration half of its set): cheaper paths let
// well read words fall into the garbage loop or be skipped; -150 and -180 gave the best
// separation of replaced and dropped words from read ones. Refitted there with a word's
// lowest phone GOP as a further input (speech_eval_bench --calibrate --dump), the weights
// came back to these as soon as readings of another sentence were kept from scoring
// higher; freer fits ranked substitutions better but gave a wrong sentence 80 and more.
constexpr double kGopWeight = 1.05;
constexpr double kBias = 5.0;
constexpr double kShortWeight = -2.2;
constexpr double kGarbageEnterLogP = -150.0;  // natural log, once per replaced word
constexpr double kGarbagePhoneLogP = -3.0;    // natural log, per phone of the garbage loop
constexpr double kSkipLogP = -180.0;          // natural log, per dropped word
// Garbage for the two neighbouring words of a suspect pair (see SuspectPair), natural log:
// swept on the calibration half from -60 to -150, -90 let the most replaced words score
// lowest.
constexpr double kSuspectGarbageEnterLogP = -90.0;
constexpr double kSilenceProb = 0.1;
// Frequency warps tried per take: a child's shorter vocal tract raises every formant by a
// factor, which the adult model then mistakes for other vowels. The take is stretched by
// the factor (resampled as if recorded at 16 kHz / factor), which divides every frequency by
// it; the front end's own warping keeps its filter bank's edges and barely moves the
// features. A quick probe aligns the take's first kProbeFrames searched frames at each
// factor, and the take is scored at the one its reading fits best per frame (likelihoods of
// one frame are comparable across factors since every search normalises a frame's scores by
// its best senone's). 1.4 covers a young child; each factor more costs a probe.
const double kWarps[] = {1.0, 1.13, 1.26, 1.4};
constexpr size_t kProbeFrames = 200;
// A factor is taken only when its probe fits better than the last one's by this much per frame
// (in the decoder's log units): without it adult takes were now and then stretched by a probe's
// small gain and scored lower, which cost the eval set's right readings; 3 kept its figures
// while a raised voice's right readings still scored 92 at the median.
constexpr double kWarpGainPerFrame = 3.0;
// Pauses: a run of more than kLongQuietFrames quiet frames inside the take is cut to
// kKeptQuietFrames before the search, so that long pauses neither move the feature
// normalisation (a mean over all frames) nor leave the model's silence to fit seconds of
// room noise; the fluency still counts them at their length.
constexpr int kLongQuietFrames = 40;
constexpr int kKeptQuietFrames = 20;
// A frame is quiet below this share of the way from the take's quiet to its loud frames
// (their 5th and 95th percentile of energy).
constexpr double kQuietShare = 0.4;
// The garbage loop says broad classes only (open, front and back vowels, a fricative, a
// stop, a nasal, a liquid): a full phone loop beside every word would cost more than the
// whole alignment, and would beat a well read word on acoustics alone.
const char* const kGarbagePhones[] = {"AH", "IY", "AA", "UW", "S", "T", "N", "L"};
// Near misses (see speech_rivals.h). A word said with a rival phone scores at most
// kRivalWordScore: below the 60 a teacher reads as wrong, but still read, since it was said
// and is not missing (at 40, counted as not read, a right reading of a raised voice with one
// false near miss lost 16 points and the median of those readings fell from 92 to 82 on the
// calibration half; at 55, to 90). A rival the alignment took is kept only when the word's own
// phones, aligned again on the same frames, fit worse by kRivalMarginPerFrame per frame of the
// rival phones (natural log): 2 halved the false near misses left in right readings of a raised
// voice at the cost of one minimal pair in a hundred; 4 lost a quarter of the minimal pairs.
constexpr double kRivalWordScore = 55.0;
constexpr double kRivalMarginPerFrame = 2.0;
// A replaced word was not read: 0, like a dropped one (at 5, a word read very badly scored
// below the word that was replaced).
constexpr double kReplacedWordScore = 0.0;
// Fluency: each pause of 0.4 s or more inside the reading costs kPausePenalty plus
// kPausePerSecond for each of its seconds, together at most kMostPausePenalty; a speaking rate
// (read phones per second of speech, pauses left out) below kMinPhonesPerSecond costs
// kRatePenalty per missing phone per second, at most kMostRatePenalty.
constexpr int kPauseFrames = 40;
constexpr double kPausePenalty = 4.0;
constexpr double kPausePerSecond = 5.0;
constexpr double kMostPausePenalty = 25.0;
constexpr double kMinPhonesPerSecond = 9.0;
constexpr double kRatePenalty = 8.0;
constexpr double kMostRatePenalty = 40.0;
// Accuracy leans toward the worst word: one word replaced or badly said in a long sentence
// should cost more than its share of the mean. 0.4 was chosen on the calibration half: from 0
// to 0.5 the substituted and dropped readings separate better from right ones and readings of
// another sentence score lower; a right reading's fifth percentile goes from 86 to 75.
constexpr double kLowestWordWeight = 0.4;
constexpr double kAccuracyWeight = 0.4, kCompletenessWeight = 0.4, kFluencyWeight = 0.2;
// Most pronunciations per word, after the readings of a number are multiplied out.
constexpr size_t kMaxPronunciations = 8;
// Digital silence breaks the alignment; this fixed, reproducible noise floor of about
// +-32 LSB is added to a copy of the samples.
constexpr int kDither = 32;
constexpr int kFrameMs = 10;
constexpr double kWideBeam = 1e-200;
const char kGaussiansPerFrame[] = "3";

struct DecoderDeleter {
  void operator()(ps_decoder_t* ps) const { ps_free(ps); }
};
struct ConfigDeleter {
  void operator()(cmd_ln_t* c) const { cmd_ln_free_r(c); }
};
using Decoder = std::unique_ptr<ps_decoder_t, DecoderDeleter>;
using Config = std::unique_ptr<cmd_ln_t, ConfigDeleter>;

struct FsgDeleter {
  void operator()(fsg_model_t* f) const { fsg_model_free(f); }
};

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The "word" of one phone in the alignment's dictionary: "ph_aa"; the garbage loops of
// even and odd reference words use "ga_aa" and "gb_aa", so two neighbouring replaced
// words stay apart.
std::string PhoneWord(const char* prefix, const std::string& phone) {
  return std::string(prefix) + Lower(phone);
}

struct FrontEndDeleter {
  void operator()(fe_t* fe) const { fe_free(fe); }
};
using FrontEnd = std::unique_ptr<fe_t, FrontEndDeleter>;

struct Model {
  Config align_config, loop_config, probe_config;
  Decoder align, loop;
  // Two quick decoders that choose the warp, on two threads.
  Decoder probes[2];
  // One front end per warp of kWarps, each with the frame rate that keeps its stretched take
  // at the take's number of frames (so the search's cost and durations stay those of the take).
  std::vector<FrontEnd> fronts;
  std::vector<double> frame_stretch;  // a front end's frames per take frame
  std::unique_ptr<SpeechLexicon> lexicon;
};

// The probes only rank warps against each other: every second frame's Gaussians and the best
// one per codebook cut a probe to about a third of an alignment; every senone is still scored,
// so that a frame's scores are normalised as in the alignment.
Config MakeProbeConfig(const SpeechModelPaths& paths) {
  const char* const beam = "1e-60";
  return Config(cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", paths.acoustic_model.c_str(), "-dict",
                            "/dev/null", "-beam", beam, "-pbeam", beam, "-wbeam", beam,
                            "-compallsen", "yes", "-topn", "1", "-ds", "2", "-remove_silence", "no",
                            "-bestpath", "no", "-fsgusefiller", "no", "-fsgusealtpron", "no",
                            nullptr));
}

Config MakeConfig(const SpeechModelPaths& paths, bool loop) {
  // Wide beams for the alignment (every phone is a word exit, so the word beam must match
  // the others; a recording the narrower beam cannot align is tried again at kWideBeam,
  // since the search reads its beams when it is made); noise removal stays on but silence removal
  // is off so no frame is dropped; every senone is scored in both searches so both normalise frames
  // alike. The Gaussians are nine tenths of a scoring's time, repeated by both searches: the
  // best 3 of each codebook are kept instead of the library's 4, which cut a 5 s scoring by a
  // fifth and moved the calibration half's figures by less than a point. -topn 2 and
  // -ds 2 cut more, but then speech recorded through a device scored about 10 points lower
  // when right and 15 higher when wrong.
  if (loop) {
    return Config(cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", paths.acoustic_model.c_str(),
                              "-dict", "/dev/null", "-allphone_ci", "yes", "-beam", "1e-20",
                              "-pbeam", "1e-20", "-wbeam", "1e-20", "-compallsen", "yes",
                              "-remove_silence", "no", "-bestpath", "no", "-topn",
                              kGaussiansPerFrame, nullptr));
  }
  return Config(cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", paths.acoustic_model.c_str(), "-dict",
                            "/dev/null", "-beam", "1e-80", "-pbeam", "1e-80", "-wbeam", "1e-80",
                            "-maxhmmpf", "-1", "-compallsen", "yes", "-topn", kGaussiansPerFrame,
                            "-remove_silence", "no", "-bestpath", "no", "-fsgusefiller", "no",
                            "-fsgusealtpron", "no", nullptr));
}

std::unique_ptr<Model> LoadModel(const SpeechModelPaths& paths) {
  // The library's own log would go to standard error on every utterance.
  err_set_logfp(nullptr);
  auto m = std::make_unique<Model>();
  m->align_config = MakeConfig(paths, false);
  m->loop_config = MakeConfig(paths, true);
  m->probe_config = MakeProbeConfig(paths);
  if (!m->align_config || !m->loop_config || !m->probe_config) return nullptr;
  // ps_init keeps its own reference to the configuration.
  m->align.reset(ps_init(cmd_ln_retain(m->align_config.get())));
  m->loop.reset(ps_init(cmd_ln_retain(m->loop_config.get())));
  for (Decoder& probe : m->probes) probe.reset(ps_init(cmd_ln_retain(m->probe_config.get())));
  if (!m->align || !m->loop || !m->probes[0] || !m->probes[1]) return nullptr;
  const std::vector<std::string>& phones = ModelPhones();
  for (size_t i = 0; i < phones.size(); ++i) {
    const bool last = i + 1 == phones.size();
    for (const char* prefix : {"ph_", "ga_", "gb_", "rv_"}) {
      const bool update = last && std::string(prefix) == "rv_";
      if (ps_add_word(m->align.get(), PhoneWord(prefix, phones[i]).c_str(), phones[i].c_str(),
                      update) < 0)
        return nullptr;
      for (Decoder& probe : m->probes)
        if (std::string(prefix) == "ph_" &&
            ps_add_word(probe.get(), PhoneWord(prefix, phones[i]).c_str(), phones[i].c_str(),
                        last) < 0)
          return nullptr;
    }
  }
  // The front end reads the model's feature parameters from the configuration ps_init
  // completed.
  cmd_ln_t* config = m->align_config.get();
  const long frate = cmd_ln_int32_r(config, "-frate");
  for (double warp : kWarps) {
    const long rate = std::lround(frate / warp);
    cmd_ln_set_int32_r(config, "-frate", rate);
    m->fronts.emplace_back(fe_init_auto_r(config));
    m->frame_stretch.push_back(static_cast<double>(rate) * warp / frate);
    if (!m->fronts.back()) return nullptr;
  }
  cmd_ln_set_int32_r(config, "-frate", frate);
  if (ps_set_allphone_file(m->loop.get(), "loop", nullptr) != 0 ||
      ps_set_search(m->loop.get(), "loop") != 0)
    return nullptr;
  m->lexicon = std::make_unique<SpeechLexicon>(paths.dictionary);
  return m;
}

std::mutex& EngineLock() {
  static std::mutex lock;
  return lock;
}
// Guarded by EngineLock(), held for a whole scoring.
std::unique_ptr<Model>& TheModel() {
  static std::unique_ptr<Model> model;
  return model;
}

Model* LoadedModel(const SpeechModelPaths& paths, double* load_ms) {
  std::unique_ptr<Model>& model = TheModel();
  if (!model) {
    const auto t0 = std::chrono::steady_clock::now();
    model = LoadModel(paths);
    if (model) SetEngineRelease(&SpeechEngineShutdown);
    if (load_ms)
      *load_ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
  return model.get();
}

// One reference word as the grammar says it.
struct GrammarWord {
  std::string text;
  std::vector<Phones> prons;
  bool rivals = true;  // near misses offered beside its phones (see speech_rivals.h)
};

std::vector<GrammarWord> GrammarWordsOf(const std::vector<SpeechToken>& tokens,
                                        const SpeechLexicon& lexicon) {
  std::set<std::string> needed;
  for (const SpeechToken& t : tokens)
    for (const auto& reading : t.readings)
      for (const std::string& w : reading) needed.insert(w);
  const std::map<std::string, std::vector<Phones>> prons = lexicon.Lookup(needed);
  std::vector<GrammarWord> out;
  for (const SpeechToken& t : tokens) {
    GrammarWord g;
    g.text = t.text;
    g.prons = PronunciationsOf(t.readings, prons, kMaxPronunciations);
    // A word nobody can say is left out of the grammar; it counts as not read.
    out.push_back(g);
  }
  return out;
}

int32 LogP(logmath_t* lmath, double natural_log) {
  return logmath_log(lmath, std::exp(natural_log));
}

// `garbage_enter[k]`: the cost of reading word k as garbage (natural log).
fsg_model_t* BuildGrammar(const std::vector<GrammarWord>& words,
                          const std::vector<double>& garbage_enter, logmath_t* lmath,
                          size_t probe_exit = 0) {
  // A probe's grammar (probe_exit > 0): the pronunciations only, silence before the first
  // word and after the last only (else a warp that makes speech look like silence would fit
  // as well as the right one), and an end after any phone from the probe_exit-th word on,
  // since the probe may see only the take's beginning.
  const bool probe = probe_exit > 0;
  // States: word boundary k (0..n) is state k; every pronunciation phone and every garbage
  // loop gets states of its own after those.
  int n_state = static_cast<int>(words.size()) + 1;
  for (const GrammarWord& w : words) {
    for (const Phones& p : w.prons) n_state += static_cast<int>(p.size());
    n_state += 1;  // garbage loop
  }
  fsg_model_t* fsg = fsg_model_init("align", lmath, 1.0f, n_state);
  fsg->start_state = 0;
  fsg->final_state = static_cast<int32>(words.size());
  int next = static_cast<int>(words.size()) + 1;
  for (size_t k = 0; k < words.size(); ++k) {
    const int from = static_cast<int>(k), to = static_cast<int>(k + 1);
    for (size_t p = 0; p < words[k].prons.size(); ++p) {
      const Phones& pron = words[k].prons[p];
      int state = from;
      for (size_t i = 0; i < pron.size(); ++i) {
        const int target = i + 1 == pron.size() ? to : next++;
        const int wid = fsg_model_word_add(fsg, PhoneWord("ph_", pron[i]).c_str());
        fsg_model_trans_add(fsg, state, target, 0, wid);
        if (!probe && words[k].rivals) {
          for (const RivalPhone& rival : RivalPhones(words[k].prons, p, i))
            fsg_model_trans_add(fsg, state, target, LogP(lmath, rival.log_p),
                                fsg_model_word_add(fsg, PhoneWord("rv_", rival.phone).c_str()));
        }
        // The probe's frames may end inside a word.
        if (probe && k >= probe_exit && target != to)
          fsg_model_null_trans_add(fsg, target, fsg->final_state, 0);
        state = target;
      }
    }
    if (probe) {
      if (words[k].prons.empty()) fsg_model_null_trans_add(fsg, from, to, 0);
      if (k >= probe_exit && k > 0) fsg_model_null_trans_add(fsg, from, fsg->final_state, 0);
      continue;
    }
    const int garbage = next++;
    const char* prefix = k % 2 ? "gb_" : "ga_";
    for (const char* ph : kGarbagePhones) {
      const int wid = fsg_model_word_add(fsg, PhoneWord(prefix, ph).c_str());
      fsg_model_trans_add(fsg, from, garbage, LogP(lmath, garbage_enter[k]), wid);
      fsg_model_trans_add(fsg, garbage, garbage, LogP(lmath, kGarbagePhoneLogP), wid);
    }
    fsg_model_null_trans_add(fsg, garbage, to, 0);
    fsg_model_null_trans_add(fsg, from, to, LogP(lmath, kSkipLogP));
  }
  // Pauses only between words (and before the first and after the last).
  for (size_t k = 0; k <= words.size(); ++k)
    if (!probe || k == 0 || k == words.size())
      fsg_model_add_silence(fsg, "<sil>", static_cast<int>(k), static_cast<float>(kSilenceProb));
  return fsg;
}

struct Segment {
  std::string word;
  int sf = 0, ef = 0;
  int32 ascr = 0;
};

// A take's cepstra, one row of `width` values per 10 ms frame.
struct Cepstra {
  int width = 0;
  std::vector<mfcc_t> data;
  int frames() const { return width ? static_cast<int>(data.size()) / width : 0; }
  const mfcc_t* row(int f) const { return data.data() + static_cast<size_t>(f) * width; }
};

Cepstra CepstraOf(fe_t* fe, const std::vector<int16_t>& samples) {
  Cepstra c;
  c.width = fe_get_output_size(fe);
  // Noise removal keeps state across utterances: a fresh stream for every take.
  fe_start_stream(fe);
  if (fe_start_utt(fe) < 0) return c;
  const int16* p = samples.data();
  size_t left = samples.size();
  int32 n = 0;
  fe_process_frames(fe, &p, &left, nullptr, &n, nullptr);
  c.data.assign(static_cast<size_t>(n + 1) * c.width, 0);
  std::vector<mfcc_t*> rows(n + 1);
  for (int f = 0; f <= n; ++f) rows[f] = c.data.data() + static_cast<size_t>(f) * c.width;
  p = samples.data();
  left = samples.size();
  int32 got = n;
  if (fe_process_frames(fe, &p, &left, rows.data(), &got, nullptr) < 0) got = 0;
  int32 extra = 0;
  fe_end_utt(fe, rows[got], &extra);
  c.data.resize(static_cast<size_t>(got + extra) * c.width);
  return c;
}

// The samples stretched `factor` times in time, as if recorded at kSpeechSampleRate / factor.
std::vector<int16_t> Stretched(const std::vector<int16_t>& samples, double factor) {
  if (factor == 1.0 || samples.empty()) return samples;
  std::vector<float> in(samples.begin(), samples.end());
  std::vector<float> out(static_cast<size_t>(samples.size() * factor) + 16);
  SRC_DATA data = {};
  data.data_in = in.data();
  data.input_frames = static_cast<long>(in.size());
  data.data_out = out.data();
  data.output_frames = static_cast<long>(out.size());
  data.src_ratio = factor;
  if (src_simple(&data, SRC_SINC_FASTEST, 1) != 0) return samples;
  std::vector<int16_t> result(static_cast<size_t>(data.output_frames_gen));
  for (size_t i = 0; i < result.size(); ++i)
    result[i] = static_cast<int16_t>(std::max(-32768.0f, std::min(32767.0f, std::round(out[i]))));
  return result;
}

// The frames the search sees: every frame but the middle of each run of more than
// kLongQuietFrames quiet ones (see kLongQuietFrames), as indices into the take's frames.
std::vector<int> KeptFrames(const Cepstra& c) {
  const int n = c.frames();
  std::vector<int> kept;
  if (n == 0) return kept;
  std::vector<double> energy(n);
  for (int f = 0; f < n; ++f) energy[f] = MFCC2FLOAT(c.row(f)[0]);
  std::vector<double> sorted = energy;
  std::sort(sorted.begin(), sorted.end());
  const double quiet = sorted[n / 20], loud = sorted[n - 1 - n / 20];
  const double threshold = quiet + kQuietShare * (loud - quiet);
  for (int f = 0; f < n;) {
    int e = f;
    while (e < n && energy[e] < threshold) ++e;
    if (e - f > kLongQuietFrames) {
      for (int g = f; g < f + kKeptQuietFrames / 2; ++g) kept.push_back(g);
      for (int g = e - kKeptQuietFrames / 2; g < e; ++g) kept.push_back(g);
    } else {
      for (int g = f; g < e; ++g) kept.push_back(g);
    }
    if (e < n) kept.push_back(e);
    f = e + 1;
  }
  return kept;
}

// A take as one warp's search sees it: its cepstra, the frames kept for the search and the
// factor its samples were stretched by.
struct Take {
  Cepstra cep;
  std::vector<int> kept;
  double stretch = 1.0;
};

// Runs the kept frames through the decoder's current search; false when it finds no path.
// Segment frames count the kept frames.
bool Decode(ps_decoder_t* ps, const Cepstra& c, const std::vector<int>& kept,
            std::vector<Segment>* segs, int* n_frames) {
  segs->clear();
  // The decoder normalises the cepstra in place: it gets a copy of its own.
  std::vector<mfcc_t> data(kept.size() * static_cast<size_t>(c.width));
  std::vector<mfcc_t*> rows(kept.size());
  for (size_t i = 0; i < kept.size(); ++i) {
    rows[i] = data.data() + i * c.width;
    std::copy(c.row(kept[i]), c.row(kept[i]) + c.width, rows[i]);
  }
  if (ps_start_stream(ps) < 0 || ps_start_utt(ps) < 0) return false;
  ps_process_cep(ps, rows.data(), static_cast<int>(rows.size()), FALSE, TRUE);
  ps_end_utt(ps);
  *n_frames = ps_get_n_frames(ps);
  int32 best = 0;
  if (!ps_get_hyp(ps, &best)) return false;
  for (ps_seg_t* seg = ps_seg_iter(ps); seg; seg = ps_seg_next(seg)) {
    Segment s;
    s.word = ps_seg_word(seg);
    ps_seg_frames(seg, &s.sf, &s.ef);
    int32 lscr = 0, lback = 0;
    ps_seg_prob(seg, &s.ascr, &lscr, &lback);
    if (s.ef >= s.sf) segs->push_back(s);
  }
  return true;
}

// How the alignment read each reference word: which segments, or replaced, or dropped.
struct WordPath {
  enum Kind { kDropped, kReplaced, kRead } kind = kDropped;
  size_t first = 0, count = 0;  // into the phone segments
  bool rival = false;           // read, with a rival phone in place of one of its own
};

bool HasPrefix(const std::string& s, const char* p) { return s.compare(0, 3, p) == 0; }

// Splits the aligned phone segments into the reference words: a small exact parse, since
// the grammar allows each word to be read, replaced by garbage phones or dropped.
std::vector<WordPath> ParsePath(const std::vector<GrammarWord>& words,
                                const std::vector<Segment>& phones) {
  const size_t n = words.size(), m = phones.size();
  // can[k][s]: words k.. can consume phones s.. exactly.
  std::vector<std::vector<char>> can(n + 1, std::vector<char>(m + 1, 0));
  can[n][m] = 1;
  // Whether word k's pronunciation p says phones s..; `rival` tells whether it took a rival.
  auto reads = [&](size_t k, size_t s, size_t p, bool* rival) {
    const Phones& pron = words[k].prons[p];
    if (s + pron.size() > m) return false;
    *rival = false;
    for (size_t i = 0; i < pron.size(); ++i) {
      const std::string& said = phones[s + i].word;
      if (said == PhoneWord("ph_", pron[i])) continue;
      if (!HasPrefix(said, "rv_")) return false;
      const std::vector<RivalPhone> rivals = RivalPhones(words[k].prons, p, i);
      if (std::none_of(rivals.begin(), rivals.end(),
                       [&](const RivalPhone& r) { return said == PhoneWord("rv_", r.phone); }))
        return false;
      *rival = true;
    }
    return true;
  };
  auto garbage_run = [&](size_t k, size_t s) {
    const char* prefix = k % 2 ? "gb_" : "ga_";
    size_t r = 0;
    while (s + r < m && HasPrefix(phones[s + r].word, prefix)) ++r;
    return r;
  };
  for (size_t k = n; k-- > 0;) {
    for (size_t s = 0; s <= m; ++s) {
      bool ok = can[k + 1][s];
      bool rival = false;
      for (size_t p = 0; p < words[k].prons.size(); ++p) {
        const size_t len = words[k].prons[p].size();
        if (!ok && len > 0 && reads(k, s, p, &rival)) ok = can[k + 1][s + len];
      }
      const size_t run = garbage_run(k, s);
      for (size_t r = 1; !ok && r <= run; ++r) ok = can[k + 1][s + r];
      can[k][s] = ok;
    }
  }
  std::vector<WordPath> out(n);
  if (!can[0][0]) return out;
  size_t s = 0;
  for (size_t k = 0; k < n; ++k) {
    bool chosen = false;
    for (size_t p = 0; p < words[k].prons.size() && !chosen; ++p) {
      const size_t len = words[k].prons[p].size();
      bool rival = false;
      if (len > 0 && reads(k, s, p, &rival) && can[k + 1][s + len]) {
        out[k] = {WordPath::kRead, s, len, rival};
        s += len;
        chosen = true;
      }
    }
    if (chosen) continue;
    const size_t run = garbage_run(k, s);
    for (size_t r = run; r >= 1 && !chosen; --r) {
      if (can[k + 1][s + r]) {
        out[k] = {WordPath::kReplaced, s, r};
        s += r;
        chosen = true;
      }
    }
    if (!chosen) out[k] = {WordPath::kDropped, s, 0};
  }
  return out;
}

double Sigmoid(double x) { return 1.0 / (1.0 + std::exp(-x)); }
double Clamp100(double v) { return std::max(0.0, std::min(100.0, v)); }

// Aligns the reference words with the alignment decoder; false when no path is found even
// with the widest beams.
bool Align(Model* model, const Take& take, const std::vector<GrammarWord>& words,
           const std::vector<double>& garbage_enter, std::vector<Segment>* segs, int* frames) {
  ps_decoder_t* align = model->align.get();
  // A fresh search per recording, made with the beams its configuration holds now.
  auto set_grammar = [&]() {
    std::unique_ptr<fsg_model_t, FsgDeleter> fsg(
        BuildGrammar(words, garbage_enter, ps_get_logmath(align)));
    return ps_set_fsg(align, "align", fsg.get()) == 0 && ps_set_search(align, "align") == 0;
  };
  if (!set_grammar()) return false;
  if (Decode(align, take.cep, take.kept, segs, frames) && *frames > 0) return true;
  cmd_ln_t* config = model->align_config.get();
  const double narrow = cmd_ln_float_r(config, "-beam");
  for (const char* beam : {"-beam", "-pbeam", "-wbeam"})
    cmd_ln_set_float_r(config, beam, kWideBeam);
  const bool ok = set_grammar() && Decode(align, take.cep, take.kept, segs, frames) && *frames > 0;
  for (const char* beam : {"-beam", "-pbeam", "-wbeam"}) cmd_ln_set_float_r(config, beam, narrow);
  return ok;
}

// A reading the grammar cannot follow to its end is most often another text: a path that
// stays in one word's garbage loop pays its entry once, while every path through all the words
// pays it again for each, so by the last frame those fall further behind than even the widest
// beam and none is left. It is aligned once more with garbage as cheap as a phone, where the
// paths through all the words stay close; its words then score as replaced, as they were not
// read. False when even that finds no path.
constexpr double kAnyReadingGarbageEnterLogP = -10.0;
bool AlignAnyReading(Model* model, const Take& take, const std::vector<GrammarWord>& words,
                     std::vector<Segment>* segs, int* frames) {
  const std::vector<double> cheap(words.size(), kAnyReadingGarbageEnterLogP);
  return Align(model, take, words, cheap, segs, frames);
}

// Every word unread: the score of a heard take no alignment could follow.
SpeechScore UnreadScore(const std::vector<GrammarWord>& words) {
  SpeechScore result;
  result.ok = true;
  for (const GrammarWord& g : words) {
    SpeechWordScore w;
    w.text = g.text;
    result.words.push_back(w);
  }
  return result;
}

// The acoustic score per spoken frame of the take's first kProbeFrames searched frames at
// `take`'s warp, by a quick probe decoder; false when it finds no path.
bool Probe(ps_decoder_t* probe, const Take& take, const std::vector<GrammarWord>& words,
           double* score) {
  const std::vector<int> head(take.kept.begin(),
                              take.kept.begin() + std::min(take.kept.size(), kProbeFrames));
  // Where the beginning may end: past half the words its share of the frames would hold.
  size_t exit = words.size();
  if (head.size() < take.kept.size())
    exit = std::max<size_t>(1, words.size() * head.size() / take.kept.size() / 2);
  std::unique_ptr<fsg_model_t, FsgDeleter> fsg(
      BuildGrammar(words, {}, ps_get_logmath(probe), exit));
  if (ps_set_fsg(probe, "probe", fsg.get()) != 0 || ps_set_search(probe, "probe") != 0)
    return false;
  std::vector<Segment> segs;
  int frames = 0;
  if (!Decode(probe, take.cep, head, &segs, &frames) || frames <= 0) return false;
  // Over the frames the words hold: silence tells nothing of the voice, and a short word in
  // a long take would leave its fit to the silence's.
  double sum = 0, all = 0;
  int spoken = 0;
  for (const Segment& s : segs) {
    all += s.ascr;
    if (s.word == "<sil>" || s.word.empty() || s.word[0] == '(') continue;
    sum += s.ascr;
    spoken += s.ef - s.sf + 1;
  }
  *score = spoken > 0 ? sum / spoken : all / frames;
  return true;
}

// Where a word lies in the searched frames, whether its own phones (or near misses) said it
// and whether a rival phone did (and how many frames the rival phones hold).
struct WordSpan {
  int sf = -1, ef = -1;
  bool read = false, rival = false;
  int rival_frames = 0;
};

// Accuracy, completeness and overall from the word scores and the fluency.
void AddTotals(SpeechScore* result) {
  double score_sum = 0, lowest = 100;
  int read = 0;
  for (const SpeechWordScore& w : result->words) {
    score_sum += w.score;
    lowest = std::min(lowest, w.score);
    read += w.read;
  }
  const double n = static_cast<double>(std::max<size_t>(1, result->words.size()));
  result->accuracy = (1.0 - kLowestWordWeight) * score_sum / n + kLowestWordWeight * lowest;
  result->completeness = 100.0 * read / n;
  result->overall =
      Clamp100(kAccuracyWeight * result->accuracy + kCompletenessWeight * result->completeness +
               kFluencyWeight * result->fluency);
}

// The scores of one alignment of `take` against the free loop's score of every frame; each
// word's span goes to `spans` when given.
SpeechScore ScoreAlignment(const std::vector<GrammarWord>& words,
                           const std::vector<Segment>& align_segs,
                           const std::vector<double>& loop_frame, const Take& take, double to_nats,
                           int offset_ms, std::vector<WordSpan>* spans = nullptr) {
  if (spans) spans->assign(words.size(), WordSpan());
  const std::vector<int>& kept = take.kept;
  SpeechScore result;
  std::vector<Segment> phones;
  std::vector<Segment> pauses;
  for (const Segment& s : align_segs) {
    if (HasPrefix(s.word, "ph_") || HasPrefix(s.word, "rv_") || HasPrefix(s.word, "ga_") ||
        HasPrefix(s.word, "gb_"))
      phones.push_back(s);
    else
      pauses.push_back(s);
  }
  const std::vector<WordPath> paths = ParsePath(words, phones);
  auto loop_at = [&](int f) {
    return f >= 0 && f < static_cast<int>(loop_frame.size()) ? loop_frame[f] : 0.0;
  };
  // A searched frame's place in the take, in unstretched frames.
  auto take_frame = [&](int f) {
    const int k =
        kept.empty() ? f : kept[std::max(0, std::min(f, static_cast<int>(kept.size()) - 1))];
    return static_cast<int>(std::lround(k / take.stretch));
  };

  int read = 0, read_phones = 0, read_frames = 0;
  int first_frame = -1, last_frame = -1;
  for (size_t k = 0; k < words.size(); ++k) {
    SpeechWordScore w;
    w.text = words[k].text;
    const WordPath& p = paths[k];
    if (p.kind != WordPath::kDropped && p.count > 0) {
      w.start_ms = offset_ms + take_frame(phones[p.first].sf) * kFrameMs;
      w.end_ms = offset_ms + (take_frame(phones[p.first + p.count - 1].ef) + 1) * kFrameMs;
      if (first_frame < 0) first_frame = phones[p.first].sf;
      last_frame = phones[p.first + p.count - 1].ef;
      if (spans) {
        WordSpan& span = (*spans)[k];
        span.sf = phones[p.first].sf;
        span.ef = last_frame;
        span.read = p.kind == WordPath::kRead;
        span.rival = span.read && p.rival;
        for (size_t i = p.first; i < p.first + p.count; ++i)
          if (HasPrefix(phones[i].word, "rv_"))
            span.rival_frames += phones[i].ef - phones[i].sf + 1;
      }
    }
    if (p.kind == WordPath::kRead) {
      double gop_sum = 0, gop_min = 0;
      int shorts = 0;
      for (size_t i = p.first; i < p.first + p.count; ++i) {
        const Segment& s = phones[i];
        const int len = s.ef - s.sf + 1;
        double loop_score = 0;
        for (int f = s.sf; f <= s.ef; ++f) loop_score += loop_at(f);
        const double phone_gop = (static_cast<double>(s.ascr) - loop_score) * to_nats / len;
        gop_sum += phone_gop;
        gop_min = i == p.first ? phone_gop : std::min(gop_min, phone_gop);
        if (len <= 3) ++shorts;
        read_frames += len;  // stretched frames; see the rate below
      }
      read_phones += static_cast<int>(p.count);
      const double gop = gop_sum / p.count;
      const double short_share = static_cast<double>(shorts) / p.count;
      w.gop = gop;
      w.min_gop = gop_min;
      w.short_share = short_share;
      w.score = 100.0 * Sigmoid(kGopWeight * gop + kShortWeight * short_share + kBias);
      if (p.rival) w.score = std::min(w.score, kRivalWordScore);
    } else if (p.kind == WordPath::kReplaced) {
      w.score = kReplacedWordScore;
    }
    w.read = w.score >= kWordFoundScore;
    if (w.read) ++read;
    result.words.push_back(w);
  }
  if (read == 0) {
    result.fluency = 0;
  } else {
    // Pauses at their length in the take, not as cut for the search.
    double pause_penalty = 0;
    for (const Segment& s : pauses) {
      const int len = take_frame(s.ef) - take_frame(s.sf) + 1;
      if (s.sf > first_frame && s.ef < last_frame && len >= kPauseFrames)
        pause_penalty += kPausePenalty + kPausePerSecond * len * kFrameMs / 1000.0;
    }
    double rate_penalty = 0;
    if (words.size() >= 3 && read_frames > 0) {
      const double rate = read_phones / (read_frames / take.stretch * kFrameMs / 1000.0);
      rate_penalty =
          std::min(kMostRatePenalty, kRatePenalty * std::max(0.0, kMinPhonesPerSecond - rate));
    }
    result.fluency = Clamp100(100.0 - std::min(kMostPausePenalty, pause_penalty) - rate_penalty);
  }
  AddTotals(&result);
  result.ok = true;
  return result;
}

// Each frame's acoustic score on the path of `segs` (a segment's spread over its frames).
std::vector<double> FrameScores(const std::vector<Segment>& segs, int frames) {
  std::vector<double> out(static_cast<size_t>(std::max(frames, 0)) + 1, 0.0);
  for (const Segment& s : segs) {
    const int len = s.ef - s.sf + 1;
    for (int f = std::max(0, s.sf); f <= s.ef && f < static_cast<int>(out.size()); ++f)
      out[f] = static_cast<double>(s.ascr) / len;
  }
  return out;
}

// Two neighbouring words both scored as not read: the lower one and its lower neighbour, or
// false. A replaced word forced into the reference's phones often takes its neighbour's frames,
// and then either may score lowest.
bool SuspectPair(const SpeechScore& s, size_t* a, size_t* b) {
  const std::vector<SpeechWordScore>& w = s.words;
  size_t low = w.size();
  for (size_t k = 0; k < w.size(); ++k)
    if (w[k].score < kWordFoundScore && (low == w.size() || w[k].score < w[low].score)) low = k;
  if (low == w.size()) return false;
  size_t next = w.size();
  for (size_t k : {low - 1, low + 1})
    if (k < w.size() && w[k].score < kWordFoundScore &&
        (next == w.size() || w[k].score < w[next].score))
      next = k;
  if (next == w.size()) return false;
  *a = std::min(low, next);
  *b = std::max(low, next);
  return true;
}

SpeechScore ScoreLocked(Model* model, const std::vector<int16_t>& input,
                        const std::vector<SpeechToken>& tokens) {
  SpeechScore result;
  const int duration_ms = static_cast<int>(input.size() * 1000 / kSpeechSampleRate);
  result.duration_ms = duration_ms;
  std::vector<GrammarWord> words = GrammarWordsOf(tokens, *model->lexicon);
  bool any = false;
  for (const GrammarWord& w : words) any = any || !w.prons.empty();
  if (!any) {
    result.error = kSpeechNoWords;
    return result;
  }
  size_t begin = 0, end = 0;
  SpeechSpan(input, &begin, &end);
  const int offset_ms = static_cast<int>(begin * 1000 / kSpeechSampleRate);
  std::vector<int16_t> samples(input.begin() + begin, input.begin() + end);
  uint32_t seed = 12345;
  for (int16_t& v : samples) {
    seed = seed * 1664525u + 1013904223u;
    const int d = static_cast<int>((seed >> 16) % (2 * kDither + 1)) - kDither;
    v = static_cast<int16_t>(std::max(-32768, std::min(32767, v + d)));
  }
  // The quick probes choose the warp, two factors at a time on two threads, each making its
  // take too. From no warp up, each factor is kept while it fits better than the last (a
  // factor past the right one can fit the probe's few frames by a path that holds no
  // reading), so most adult takes need one round.
  std::vector<Take> takes(std::size(kWarps));
  std::vector<double> probe_score(takes.size(), 0);
  std::vector<char> probe_ok(takes.size(), 0);
  auto probe = [&](size_t w) {
    takes[w].stretch = model->frame_stretch[w];
    takes[w].cep = CepstraOf(model->fronts[w].get(), Stretched(samples, kWarps[w]));
    takes[w].kept = KeptFrames(takes[w].cep);
    probe_ok[w] = !takes[w].kept.empty() &&
                  Probe(model->probes[w % 2].get(), takes[w], words, &probe_score[w]);
  };
  auto better = [&](size_t w) {
    return probe_ok[w] &&
           (!probe_ok[w - 1] || probe_score[w] > probe_score[w - 1] + kWarpGainPerFrame);
  };
  size_t warp = 0;
  for (size_t round = 0; round + 1 < takes.size(); round += 2) {
    std::thread second(probe, round + 1);
    probe(round);
    second.join();
    if (round > 0 && !better(round)) break;
    warp = round;
    if (!better(round + 1)) break;
    warp = round + 1;
  }
  if (takes[warp].kept.empty()) {
    result.error = kSpeechNotAligned;
    return result;
  }
  std::vector<double> garbage_enter(words.size(), kGarbageEnterLogP);
  std::vector<Segment> align_segs;
  int frames = 0;
  const Take& take = takes[warp];
  // A warped take (a raised voice) gets no near misses: its vowels fit the model less well,
  // and the near misses its right readings took made the worst voice's right readings harder
  // to tell from those with a word replaced (on the calibration half, AUC 0.63 with, 0.68
  // without), while adult voices kept them.
  if (warp > 0)
    for (GrammarWord& w : words) w.rivals = false;
  // The free loop runs beside the alignment on a second decoder.
  std::vector<Segment> loop_segs;
  int loop_frames = 0;
  bool loop_ok = false;
  std::thread loop_thread(
      [&] { loop_ok = Decode(model->loop.get(), take.cep, take.kept, &loop_segs, &loop_frames); });
  const bool align_ok = Align(model, take, words, garbage_enter, &align_segs, &frames) ||
                        AlignAnyReading(model, take, words, &align_segs, &frames);
  loop_thread.join();
  if (!loop_ok) {
    result.error = kSpeechNotAligned;
    return result;
  }
  if (!align_ok) {
    result = UnreadScore(words);
    result.duration_ms = duration_ms;
    return result;
  }

  // The loop's score spread over its frames, so any span of frames has a loop score.
  std::vector<double> loop_frame(static_cast<size_t>(std::max(frames, loop_frames)) + 1, 0.0);
  for (const Segment& s : loop_segs) {
    const int len = s.ef - s.sf + 1;
    for (int f = s.sf; f <= s.ef && f < static_cast<int>(loop_frame.size()); ++f)
      loop_frame[f] = static_cast<double>(s.ascr) / len;
  }
  // Acoustic scores come in the log base of the decoder, shifted down by 10 bits.
  const double to_nats = std::log(logmath_get_base(ps_get_logmath(model->align.get()))) * 1024.0;
  std::vector<WordSpan> spans;
  result = ScoreAlignment(words, align_segs, loop_frame, take, to_nats, offset_ms, &spans);

  // Which of two neighbouring unread words was replaced is asked once more, with the garbage
  // path cheaper for just those two: the replaced one then leaves its neighbour's frames. Their
  // near misses are left out there, since a replaced word took one as often as the garbage.
  size_t a = 0, b = 0;
  if (SuspectPair(result, &a, &b)) {
    garbage_enter[a] = garbage_enter[b] = kSuspectGarbageEnterLogP;
    words[a].rivals = words[b].rivals = false;
    if (Align(model, take, words, garbage_enter, &align_segs, &frames))
      result = ScoreAlignment(words, align_segs, loop_frame, take, to_nats, offset_ms, &spans);
  }
  // A rival taken is checked against the word's own phones on the same frames: aligned again
  // without those rivals, it must fit worse by kRivalMarginPerFrame per frame of the rival
  // phones, else the word keeps its reading.
  std::vector<GrammarWord> plain = words;
  bool any_rival = false;
  for (size_t k = 0; k < spans.size(); ++k)
    if (spans[k].rival) plain[k].rivals = false, any_rival = true;
  std::vector<Segment> plain_segs;
  int plain_frames = 0;
  if (any_rival && Align(model, take, plain, garbage_enter, &plain_segs, &plain_frames)) {
    std::vector<WordSpan> plain_spans;
    const SpeechScore plain_result =
        ScoreAlignment(plain, plain_segs, loop_frame, take, to_nats, offset_ms, &plain_spans);
    const std::vector<double> with = FrameScores(align_segs, frames),
                              without = FrameScores(plain_segs, plain_frames);
    bool changed = false;
    for (size_t k = 0; k < spans.size(); ++k) {
      if (!spans[k].rival || spans[k].rival_frames <= 0) continue;
      // A near miss never saves a word its own phones lose to garbage: that is a replaced one.
      if (!plain_spans[k].read) {
        result.words[k] = plain_result.words[k];
        changed = true;
        continue;
      }
      const int sf = std::min(spans[k].sf, plain_spans[k].sf);
      const int ef = std::max(spans[k].ef, plain_spans[k].ef);
      double gain = 0;
      for (int f = sf; f <= ef; ++f)
        gain += (f < static_cast<int>(with.size()) ? with[f] : 0) -
                (f < static_cast<int>(without.size()) ? without[f] : 0);
      const double margin = gain * to_nats / spans[k].rival_frames;
      if (margin < kRivalMarginPerFrame) {
        result.words[k] = plain_result.words[k];
        changed = true;
      }
    }
    if (changed) AddTotals(&result);
  }
  result.duration_ms = duration_ms;
  return result;
}

}  // namespace

SpeechScore ScoreSpeech(const std::vector<int16_t>& samples, const std::string& reference,
                        const SpeechModelPaths& paths) {
  SpeechScore result;
  const std::vector<SpeechToken> tokens = SpeechTokensOf(reference);
  if (tokens.empty()) {
    result.error = kSpeechNoWords;
    return result;
  }
  result.duration_ms = static_cast<int>(samples.size() * 1000 / kSpeechSampleRate);
  // A silent recording is answered before any decoding, with every word unread.
  if (!HasSpeech(samples)) {
    result.error = kSpeechNoSpeech;
    for (const SpeechToken& t : tokens) {
      SpeechWordScore w;
      w.text = t.text;
      result.words.push_back(w);
    }
    return result;
  }
  std::lock_guard<std::mutex> hold(EngineLock());
  Model* model = LoadedModel(paths, nullptr);
  if (!model) {
    result.error = kSpeechNoModel;
    return result;
  }
  return ScoreLocked(model, AtSpeakingLevel(samples), tokens);
}

SpeechScore ScoreSpeechFile(const std::string& wav_path, const std::string& reference,
                            const SpeechModelPaths& paths) {
  std::vector<int16_t> samples;
  SpeechScore result;
  if (!ReadSpeechSamples(wav_path, &samples, &result.error)) return result;
  return ScoreSpeech(samples, reference, paths);
}

bool SpeechEngineLoad(const SpeechModelPaths& paths, double* load_ms) {
  std::lock_guard<std::mutex> hold(EngineLock());
  return LoadedModel(paths, load_ms) != nullptr;
}

void SpeechEngineShutdown() {
  std::lock_guard<std::mutex> hold(EngineLock());
  TheModel().reset();
}

}  // namespace zavenko
