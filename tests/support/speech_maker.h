// Synthetic speech for the scoring tests and the benchmark: flite or espeak-ng reads a text
// into a WAV file, sox changes its rate or adds noise. Each program runs from an argument
// vector with a time-out.
#pragma once

#include <string>
#include <vector>

namespace zavtest {

struct SpeechVoice {
  std::string program;       // "flite" or "espeak-ng"
  std::string voice;         // flite: slt, rms, awb, kal16; espeak-ng: en-us, en-gb, en-us+f3, ...
  int words_per_minute = 0;  // espeak-ng only; 0 for its default
};

// Reads `text` into `wav_path`; false when the program is missing or fails.
bool MakeSpeech(const std::string& wav_path, const std::string& text, const SpeechVoice& voice);
// The flite voice slt, closest to natural speech for the model.
bool MakeSpeech(const std::string& wav_path, const std::string& text);

// Writes `out_path` from `in_path` at `rate` Hz with `channels` channels.
bool ConvertWav(const std::string& in_path, const std::string& out_path, int rate, int channels);
// Mixes white or pink noise (`colour` "whitenoise" or "pinknoise") at about `snr_db` below
// the speech into `out_path`; the noise is the same on every run.
bool AddNoise(const std::string& in_path, const std::string& out_path, const std::string& colour,
              double snr_db);
// Runs sox's effects on `in_path` into `out_path`, e.g. {"pitch", "400"} (a voice raised
// by 400 cents, formants and all) or {"tempo", "0.5"} (half the speed, the same pitch).
bool SoxEffects(const std::string& in_path, const std::string& out_path,
                const std::vector<std::string>& effects);
// Reads each of `words` on its own and joins them with `pause_ms` of silence between.
bool MakePausedSpeech(const std::string& wav_path, const std::vector<std::string>& words,
                      const SpeechVoice& voice, int pause_ms);

}  // namespace zavtest
