#include "zavenko/eval/speech_audio.h"

#include <fcntl.h>
#include <samplerate.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "platform/unique_fd.h"
#include "zavenko/util/unique_sndfile.h"

namespace zavenko {

bool ReadSpeechSamples(const std::string& path, std::vector<int16_t>* samples, std::string* error) {
  samples->clear();
  // A planted link must not make us read a file elsewhere.
  // The descriptor stays ours (libsndfile is told not to close it), whether libsndfile opens
  // it or not.
  platform::UniqueFd fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) {
    *error = "录音文件不存在";
    return false;
  }
  struct stat st;
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxSpeechFileBytes) {
    *error = "录音文件无法读取";
    return false;
  }
  SF_INFO info = {};
  UniqueSndfile file(sf_open_fd(fd.get(), SFM_READ, &info, SF_FALSE));
  if (!file || info.channels < 1 || info.channels > 8 || info.samplerate < 4000 ||
      info.samplerate > 192000) {
    *error = "录音文件无法读取";
    return false;
  }
  if (info.frames > static_cast<sf_count_t>(info.samplerate) * kMaxSpeechSeconds) {
    *error = "录音太长";
    return false;
  }
  std::vector<float> interleaved(static_cast<size_t>(info.frames) * info.channels);
  const sf_count_t got = sf_readf_float(file.get(), interleaved.data(), info.frames);
  if (got < 0) {
    *error = "录音文件无法读取";
    return false;
  }
  std::vector<float> mono(static_cast<size_t>(got));
  for (sf_count_t i = 0; i < got; ++i) {
    float sum = 0;
    for (int c = 0; c < info.channels; ++c) sum += interleaved[i * info.channels + c];
    mono[i] = sum / static_cast<float>(info.channels);
  }
  if (info.samplerate != kSpeechSampleRate && !mono.empty()) {
    const double ratio = static_cast<double>(kSpeechSampleRate) / info.samplerate;
    std::vector<float> out(static_cast<size_t>(mono.size() * ratio) + 16);
    SRC_DATA data = {};
    data.data_in = mono.data();
    data.input_frames = static_cast<long>(mono.size());
    data.data_out = out.data();
    data.output_frames = static_cast<long>(out.size());
    data.src_ratio = ratio;
    if (src_simple(&data, SRC_SINC_FASTEST, 1) != 0) {
      *error = "录音文件无法读取";
      return false;
    }
    out.resize(static_cast<size_t>(data.output_frames_gen));
    mono.swap(out);
  }
  samples->resize(mono.size());
  for (size_t i = 0; i < mono.size(); ++i) {
    const float v = std::max(-1.0f, std::min(1.0f, mono[i]));
    (*samples)[i] = static_cast<int16_t>(std::lrint(v * 32767.0f));
  }
  return true;
}

namespace {

constexpr size_t kLevelFrame = kSpeechSampleRate / 100;  // 10 ms

std::vector<double> FrameRms(const std::vector<int16_t>& samples) {
  std::vector<double> rms;
  for (size_t b = 0; b + kLevelFrame <= samples.size(); b += kLevelFrame) {
    double sum = 0;
    for (size_t i = b; i < b + kLevelFrame; ++i)
      sum += static_cast<double>(samples[i]) * samples[i];
    rms.push_back(std::sqrt(sum / kLevelFrame));
  }
  return rms;
}

// The value below which a tenth of `rms` lies: the take's floor, the level of its pauses.
double Floor(const std::vector<double>& rms) {
  if (rms.empty()) return 0;
  std::vector<double> sorted = rms;
  std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 10, sorted.end());
  return sorted[sorted.size() / 10];
}

// Each 10 ms frame's RMS and the level above which a frame counts as loud where the span of
// the reading is cut: about -40 dBFS, and four times the take's floor.
std::vector<double> FrameLevels(const std::vector<int16_t>& samples, double* threshold) {
  std::vector<double> rms = FrameRms(samples);
  *threshold = rms.empty() ? 0 : std::max(330.0, 4.0 * Floor(rms));
  return rms;
}

// Speech frames against the take's own floor (see HasSpeech).
constexpr double kAbsoluteFloorRms = 20.0;  // about -64 dBFS

std::vector<double> SpeechFrameLevels(const std::vector<int16_t>& samples) {
  const std::vector<double> rms = FrameRms(samples);
  const double threshold =
      std::max(kAbsoluteFloorRms, Floor(rms) * std::pow(10.0, kSpeechAboveFloorDb / 20.0));
  std::vector<double> speech;
  for (double r : rms)
    if (r > threshold) speech.push_back(r);
  return speech;
}

// A take is raised when the loud end of its speech frames (their 90th percentile) is below
// kQuietSpeechRms, to kSpeakingRms (about where the voices of the evaluation set speak), by
// at most kMaxGain so that a faint take is not made of its quantisation noise.
constexpr double kQuietSpeechRms = 1300.0;  // about -28 dBFS
constexpr double kSpeakingRms = 5000.0;
constexpr double kMaxGain = 64.0;

}  // namespace

bool HasSpeech(const std::vector<int16_t>& samples) {
  const size_t min_frames =
      static_cast<size_t>(kMinSpeechMs) * kSpeechSampleRate / 1000 / kLevelFrame;
  return SpeechFrameLevels(samples).size() >= min_frames;
}

std::vector<int16_t> AtSpeakingLevel(const std::vector<int16_t>& samples) {
  std::vector<double> speech = SpeechFrameLevels(samples);
  if (speech.empty()) return samples;
  const size_t at = speech.size() * 9 / 10;
  std::nth_element(speech.begin(), speech.begin() + at, speech.end());
  const double level = speech[at];
  if (level >= kQuietSpeechRms) return samples;
  const double gain = std::min(kMaxGain, kSpeakingRms / level);
  std::vector<int16_t> out(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    const double v = std::nearbyint(samples[i] * gain);
    out[i] = static_cast<int16_t>(std::max(-32768.0, std::min(32767.0, v)));
  }
  return out;
}

void SpeechSpan(const std::vector<int16_t>& samples, size_t* begin, size_t* end) {
  double threshold = 0;
  const std::vector<double> rms = FrameLevels(samples, &threshold);
  size_t first = rms.size(), last = 0;
  for (size_t f = 0; f < rms.size(); ++f) {
    if (rms[f] <= threshold) continue;
    first = std::min(first, f);
    last = f;
  }
  if (first == rms.size()) {  // nothing loud, or no whole frame
    *begin = 0;
    *end = samples.size();
    return;
  }
  // From the first to the last loud sample, each found from the loud frames by walking out
  // over loud samples less than a frame apart: a frame is loud by its mean, and the 10 ms grid
  // decides how much of an onset it holds. So a reading is cut at the same samples wherever
  // it starts against the grid, and the search's frames fall on the same samples of it.
  auto loud = [&](size_t i) { return std::abs(static_cast<double>(samples[i])) > threshold; };
  size_t from = first * kLevelFrame;
  while (!loud(from)) ++from;
  for (size_t i = from; i-- > 0 && from - i <= kLevelFrame;)
    if (loud(i)) from = i;
  size_t to = (last + 1) * kLevelFrame;
  while (!loud(to - 1)) --to;
  for (size_t i = to; i < samples.size() && i + 1 - to <= kLevelFrame; ++i)
    if (loud(i)) to = i + 1;
  const size_t margin = kSpeechSpanMarginMs * kSpeechSampleRate / 1000;
  *begin = from > margin ? from - margin : 0;
  *end = std::min(samples.size(), to + margin);
}

}  // namespace zavenko
