#include "tests/zavenko/audio/fifo_microphone.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace zavtest {

void UseAlsaConfig(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::trunc) << text;
  setenv("ALSA_CONFIG_PATH", path.c_str(), 1);
}

FifoMicrophone::FifoMicrophone(const std::string& dir, int16_t amplitude, const std::string& name,
                               const std::string& playback_file)
    : fifo_(dir + "mic.fifo"), amplitude_(amplitude) {
  if (mkfifo(fifo_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + fifo_);
  // Read-write, so that ALSA's open of the FIFO never waits for a writer and a write never
  // fails for want of a reader; non-blocking, so the feeder can always quit.
  fd_ = open(fifo_.c_str(), O_RDWR | O_NONBLOCK);
  if (fd_ < 0) throw std::runtime_error("open " + fifo_);
  // A small pipe keeps what piles up while nobody records below 0.13 s.
  fcntl(fd_, F_SETPIPE_SZ, 4096);
  UseAlsaConfig(dir + "asound.conf", "pcm.!default { type plug slave.pcm \"" + name +
                                         "\" }\n"
                                         "pcm." +
                                         name + " { type file slave.pcm { type null } file \"" +
                                         playback_file + "\" infile \"" + fifo_ +
                                         "\" format \"raw\" }\n");
  feeder_ = std::thread([this] { Feed(); });
}

FifoMicrophone::~FifoMicrophone() {
  Close();
  unlink(fifo_.c_str());
}

void FifoMicrophone::Close() {
  quit_.store(true);
  if (feeder_.joinable()) feeder_.join();
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

void FifoMicrophone::Say(std::vector<int16_t> samples) {
  std::lock_guard<std::mutex> lock(speech_mutex_);
  speech_ = std::move(samples);
  speech_at_ = 0;
}

bool FifoMicrophone::Said() const {
  std::lock_guard<std::mutex> lock(speech_mutex_);
  return speech_at_ >= speech_.size();
}

void FifoMicrophone::Feed() {
  constexpr int kChunkFrames = kRate / 100;  // 10 ms
  std::vector<int16_t> wave(kChunkFrames), chunk(kChunkFrames);
  for (int i = 0; i < kChunkFrames; ++i) {
    wave[i] = static_cast<int16_t>((i / 20) % 2 ? amplitude_ : -amplitude_);  // 400 Hz
  }
  auto next = std::chrono::steady_clock::now();
  while (!quit_.load()) {
    if (!stalled_.load()) {
      size_t taken = 0;
      {
        std::lock_guard<std::mutex> lock(speech_mutex_);
        taken = std::min<size_t>(kChunkFrames, speech_.size() - speech_at_);
        std::copy(speech_.begin() + speech_at_, speech_.begin() + speech_at_ + taken,
                  chunk.begin());
      }
      if (taken) std::fill(chunk.begin() + taken, chunk.end(), 0);
      const std::vector<int16_t>& out = taken ? chunk : wave;
      // A full pipe means nobody reads right now: the wave is simply dropped, speech waits.
      // A write this small into a pipe goes whole or not at all.
      ssize_t n = write(fd_, out.data(), out.size() * sizeof(int16_t));
      if (taken && n == static_cast<ssize_t>(out.size() * sizeof(int16_t))) {
        std::lock_guard<std::mutex> lock(speech_mutex_);
        speech_at_ += taken;
      }
    }
    next += std::chrono::milliseconds(10);
    std::this_thread::sleep_until(next);
  }
}

}  // namespace zavtest
