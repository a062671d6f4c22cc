/*
 * Makes and alters WAV files for tests by running flite, espeak-ng and sox as child processes, and
 * uses libsndfile where samples must be measured or joined. Every external command goes through
 * Run, which reduces its outcome to a bool that the public functions pass on. Intermediate files
 * are written next to the output under names derived from it, so parallel callers need different
 * output paths.
 */
#include "tests/support/speech_maker.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/process_runner.h"
#include "zavenko/util/unique_sndfile.h"

namespace zavtest {
namespace {

constexpr int kTimeoutMs = 60000;

// `args` must not be empty: its first item is the bare program name, replaced by the path found on
// PATH. A missing program, a time-out and a non-zero exit code all give false.
bool Run(const std::vector<std::string>& args) {
  std::vector<std::string> argv = args;
  argv[0] = platform::FindProgramOnPath(args[0]);
  if (argv[0].empty()) return false;
  const platform::ProcessResult r = platform::RunProcess(argv, "", kTimeoutMs);
  return r.outcome == platform::ProcessResult::Outcome::kExited && r.exit_code == 0;
}

// Root mean square over the samples of all channels, on libsndfile's scale where full scale is
// 1.0. A file that can't be opened, has no samples or is silent gives 0, which AddNoise takes as
// failure.
double RmsOf(const std::string& path) {
  SF_INFO info = {};
  zavenko::UniqueSndfile f(sf_open(path.c_str(), SFM_READ, &info));
  if (!f) return 0;
  std::vector<double> buf(4096 * static_cast<size_t>(info.channels));
  double sum = 0;
  long n = 0;
  sf_count_t got;
  while ((got = sf_readf_double(f.get(), buf.data(), 4096)) > 0) {
    for (sf_count_t i = 0; i < got * info.channels; ++i) sum += buf[i] * buf[i];
    n += static_cast<long>(got * info.channels);
  }
  return n ? std::sqrt(sum / n) : 0;
}

}  // namespace

// Any program name other than "flite" selects espeak-ng. The speaking rate is used only there, and
// 0 or less leaves espeak-ng's default.
bool MakeSpeech(const std::string& wav_path, const std::string& text, const SpeechVoice& voice) {
  if (voice.program == "flite")
    return Run({"flite", "-voice", voice.voice, "-t", text, "-o", wav_path});
  std::vector<std::string> args = {"espeak-ng", "-v", voice.voice, "-w", wav_path};
  if (voice.words_per_minute > 0) {
    args.push_back("-s");
    args.push_back(std::to_string(voice.words_per_minute));
  }
  // "--" so that a text beginning with "-" is never read as an option.
  args.push_back("--");
  args.push_back(text);
  return Run(args);
}

bool MakeSpeech(const std::string& wav_path, const std::string& text) {
  return MakeSpeech(wav_path, text, {"flite", "slt", 0});
}

// The format options stand after the input name, so sox applies them to the output, which is
// 16-bit.
bool ConvertWav(const std::string& in_path, const std::string& out_path, int rate, int channels) {
  return Run({"sox", in_path, "-r", std::to_string(rate), "-c", std::to_string(channels), "-b",
              "16", out_path});
}

bool AddNoise(const std::string& in_path, const std::string& out_path, const std::string& colour,
              double snr_db) {
  // sox's noise at amplitude A has an RMS of about A / sqrt(3) (white); the level is set
  // from the speech's RMS so each file gets the asked ratio. "-R" keeps the noise the same
  // on every run.
  const double speech = RmsOf(in_path);
  if (speech <= 0) return false;
  // With a speech RMS of 0.1 and 20 dB asked, the noise RMS is 0.01 and the amplitude about
  // 0.0173. The 0.9 cap keeps loud noise from clipping; once it applies, the noise is quieter than
  // the ratio asks for.
  const double noise_rms = speech / std::pow(10.0, snr_db / 20.0);
  const double amplitude = std::min(0.9, noise_rms * std::sqrt(3.0));
  const std::string noise = out_path + ".noise.wav";
  SF_INFO info = {};
  if (!zavenko::UniqueSndfile(sf_open(in_path.c_str(), SFM_READ, &info))) return false;
  const double seconds = static_cast<double>(info.frames) / info.samplerate;
  if (!Run({"sox", "-R", "-n", "-r", std::to_string(info.samplerate), "-c", "1", "-b", "16", noise,
            "synth", std::to_string(seconds), colour, "vol", std::to_string(amplitude)}))
    return false;
  // When mixing, sox scales both inputs by the same factor, so the ratio between them survives.
  const bool ok = Run({"sox", "-R", "-m", in_path, noise, "-b", "16", out_path});
  std::remove(noise.c_str());
  return ok;
}

// Each effect name and each of its values is an item of its own, as in {"tempo", "0.8"}; sox
// expects them after the output name.
bool SoxEffects(const std::string& in_path, const std::string& out_path,
                const std::vector<std::string>& effects) {
  std::vector<std::string> args = {"sox", "-R", in_path, "-b", "16", out_path};
  args.insert(args.end(), effects.begin(), effects.end());
  return Run(args);
}

// Speaks each word into a part file and joins the samples in memory. Parts must be mono and share
// the first one's sample rate, since a single header describes the result.
bool MakePausedSpeech(const std::string& wav_path, const std::vector<std::string>& words,
                      const SpeechVoice& voice, int pause_ms) {
  std::vector<short> joined;
  SF_INFO out_info = {};
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string part = wav_path + ".part.wav";
    if (!MakeSpeech(part, words[i], voice)) return false;
    SF_INFO info = {};
    zavenko::UniqueSndfile f(sf_open(part.c_str(), SFM_READ, &info));
    if (!f || info.channels != 1) return false;
    if (i == 0) out_info = info;
    if (info.samplerate != out_info.samplerate) return false;
    // Silence goes between words only, so three words get two pauses; 250 ms at 16000 Hz is 4000
    // zero samples.
    if (i > 0)
      joined.insert(joined.end(), static_cast<size_t>(pause_ms) * info.samplerate / 1000, 0);
    std::vector<short> buf(static_cast<size_t>(info.frames));
    if (sf_readf_short(f.get(), buf.data(), info.frames) != info.frames) return false;
    joined.insert(joined.end(), buf.begin(), buf.end());
    f.reset();
    std::remove(part.c_str());
  }
  // An empty word list ends here, before the output is opened, so no file is made.
  if (joined.empty()) return false;
  out_info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  zavenko::UniqueSndfile out(sf_open(wav_path.c_str(), SFM_WRITE, &out_info));
  if (!out) return false;
  return sf_writef_short(out.get(), joined.data(), static_cast<sf_count_t>(joined.size())) ==
         static_cast<sf_count_t>(joined.size());
}

}  // namespace zavtest
