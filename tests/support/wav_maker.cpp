#include "tests/support/wav_maker.h"

#include <sndfile.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

namespace zavtest {

void MakeWav(const std::string& path, int sample_rate, long frames, int channels) {
  SF_INFO info{};
  info.samplerate = sample_rate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> file(sf_open(path.c_str(), SFM_WRITE, &info),
                                                   sf_close);
  if (!file) throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
  std::vector<short> samples(static_cast<size_t>(frames) * channels);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<short>(1000 * std::sin(static_cast<double>(i / channels) * 0.05));
  if (sf_writef_short(file.get(), samples.data(), frames) != frames)
    throw std::runtime_error("short write to " + path);
}

}  // namespace zavtest
