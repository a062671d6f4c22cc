// MP3 decoding for the audio tests with libmpg123, gapless, so that the encoder delay and
// padding recorded in the LAME tag frame are removed.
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

}  // namespace zavtest
