// Sound files for the audio tests: silent WAV files (the shared maker writes tones) and
// MP3 decoding with libmpg123, gapless, so that the encoder delay and padding recorded in
// the LAME tag frame are removed.
#pragma once

#include <string>
#include <vector>

namespace zavtest {

struct DecodedMp3 {
  bool ok = false;
  long rate = 0;
  int channels = 0;
  std::vector<short> samples;  // interleaved
  long frames() const { return channels ? static_cast<long>(samples.size()) / channels : 0; }
  double Rms() const;
};

DecodedMp3 DecodeMp3(const std::string& path);

// A 16-bit PCM WAV of `frames` frames of silence; throws when it cannot be written.
void MakeSilentWav(const std::string& path, int sample_rate, long frames, int channels = 1);

}  // namespace zavtest
