#include "tests/support/wav_maker.h"

#include <sndfile.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "zavenko/util/unique_sndfile.h"

namespace zavtest {

namespace {

void write_wav(const std::string& path, int sample_rate, int channels,
               const std::vector<short>& samples) {
  SF_INFO info{};
  info.samplerate = sample_rate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  zavenko::UniqueSndfile file(sf_open(path.c_str(), SFM_WRITE, &info));
  if (!file) throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
  const sf_count_t frames = static_cast<sf_count_t>(samples.size() / channels);
  if (sf_writef_short(file.get(), samples.data(), frames) != frames)
    throw std::runtime_error("short write to " + path);
}

}  // namespace

void MakeFloatWav(const std::string& path, int sample_rate, long frames, int channels, double peak,
                  bool doubles, int overs) {
  std::vector<double> samples(static_cast<size_t>(frames) * channels);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = peak * std::sin(static_cast<double>(i / channels) * 0.05);
  for (int k = 0; k < overs && !samples.empty(); ++k)
    samples[(samples.size() / overs) * k] = k % 2 ? -4.0 : 4.0;
  SF_INFO info{};
  info.samplerate = sample_rate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | (doubles ? SF_FORMAT_DOUBLE : SF_FORMAT_FLOAT);
  zavenko::UniqueSndfile file(sf_open(path.c_str(), SFM_WRITE, &info));
  if (!file) throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
  // Written as they are: no normalisation, no clipping.
  sf_command(file.get(), SFC_SET_NORM_DOUBLE, nullptr, SF_FALSE);
  sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_FALSE);
  if (sf_writef_double(file.get(), samples.data(), frames) != frames)
    throw std::runtime_error("short write to " + path);
}

void MakeWav(const std::string& path, int sample_rate, long frames, int channels) {
  std::vector<short> samples(static_cast<size_t>(frames) * channels);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<short>(1000 * std::sin(static_cast<double>(i / channels) * 0.05));
  write_wav(path, sample_rate, channels, samples);
}

void MakeSilentWav(const std::string& path, int sample_rate, long frames, int channels) {
  write_wav(path, sample_rate, channels,
            std::vector<short>(static_cast<size_t>(frames) * channels));
}

}  // namespace zavtest
