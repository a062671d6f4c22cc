#include "tests/support/fifo_microphone.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <utility>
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
  fd_.reset(open(fifo_.c_str(), O_RDWR | O_NONBLOCK));
  if (!fd_.valid()) throw std::runtime_error("open " + fifo_);
  // A small pipe keeps what piles up while nobody records below 0.13 s.
  fcntl(fd_.get(), F_SETPIPE_SZ, 4096);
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
  fd_.reset();
}

void FifoMicrophone::Play(std::vector<int16_t> samples) {
  std::lock_guard<std::mutex> hold(play_lock_);
  playing_ = std::move(samples);
  played_ = 0;
  due_ = 0;
}

bool FifoMicrophone::Played() const {
  std::lock_guard<std::mutex> hold(play_lock_);
  return played_ >= playing_.size();
}

void FifoMicrophone::Feed() {
  constexpr int kChunkFrames = kRate / 100;  // 10 ms
  std::vector<int16_t> wave(kChunkFrames);
  for (int i = 0; i < kChunkFrames; ++i) {
    wave[i] = static_cast<int16_t>((i / 20) % 2 ? amplitude_ : -amplitude_);  // 400 Hz
  }
  auto next = std::chrono::steady_clock::now();
  while (!quit_.load()) {
    if (!stalled_.load()) {
      std::lock_guard<std::mutex> hold(play_lock_);
      if (played_ < playing_.size()) {
        // The speech is never dropped: what a full pipe refuses now goes out with the
        // next tick, so a loaded machine delays it a little but records all of it.
        due_ = std::min(playing_.size(), std::max(due_, played_) + kChunkFrames);
        while (played_ < due_) {
          const size_t count = std::min<size_t>(kChunkFrames, due_ - played_);
          const ssize_t n = write(fd_.get(), playing_.data() + played_, count * sizeof(int16_t));
          if (n != static_cast<ssize_t>(count * sizeof(int16_t))) break;
          played_ += count;
        }
      } else {
        // A full pipe means nobody reads right now: that sound is simply dropped.
        ssize_t n = write(fd_.get(), wave.data(), wave.size() * sizeof(int16_t));
        (void)n;
      }
    }
    next += std::chrono::milliseconds(10);
    std::this_thread::sleep_until(next);
  }
}

}  // namespace zavtest
