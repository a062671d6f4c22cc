// A capture device of the test's own for ALSA, with no sound hardware: an ALSA
// configuration whose "default" and "zavtest_mic" PCMs read a FIFO through ALSA's file
// plug-in, and a feeder thread that writes 16 kHz mono samples into it at real-time pace,
// so that PortAudio records for the time asked. The configuration is put in place through
// ALSA_CONFIG_PATH, which ALSA reads whenever PortAudio starts. Sound played to "default"
// goes to the playback file (raw samples as the player sent them).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/unique_fd.h"

namespace zavtest {

// Points ALSA at a configuration holding exactly `text`.
void UseAlsaConfig(const std::string& path, const std::string& text);

class FifoMicrophone {
 public:
  static constexpr int kRate = 16000;

  // `dir` ends in "/"; the feeder writes a square wave of peak `amplitude` (0 for silence)
  // under the device name `name`; what is played goes to `playback_file`.
  FifoMicrophone(const std::string& dir, int16_t amplitude, const std::string& name = "zavtest_mic",
                 const std::string& playback_file = "/dev/null");
  ~FifoMicrophone();
  FifoMicrophone(const FifoMicrophone&) = delete;
  FifoMicrophone& operator=(const FifoMicrophone&) = delete;

  // From the next 10 ms on the device delivers `samples` (16 kHz mono) once, at real-time
  // pace and without losing any, then the square wave again: a speaker talking into the
  // microphone while it records.
  void Play(std::vector<int16_t> samples);
  // Keeps the FIFO open but writes nothing more, as a device that stops delivering.
  void Stall() { stalled_.store(true); }
  // Closes the FIFO; readers then see its end.
  void Close();

  // True once every sample given to Play went into the device (a recording that starts
  // later still hears what the FIFO holds).
  bool Played() const;

 private:
  void Feed();

  std::string fifo_;
  int16_t amplitude_;
  platform::UniqueFd fd_;
  std::atomic<bool> stalled_{false};
  std::atomic<bool> quit_{false};
  mutable std::mutex play_lock_;
  std::vector<int16_t> playing_;  // guarded by play_lock_
  size_t played_ = 0;             // guarded by play_lock_
  size_t due_ = 0;                // guarded by play_lock_: what real time has asked for so far
  std::thread feeder_;
};

}  // namespace zavtest
