// A thread that runs posted closures one at a time, first in first out; delayed tasks run
// once their time has come, in time order. Used for the IO and FILE threads.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "engine/thread.h"

namespace zavenko {
namespace engine {

class FifoTaskRunner {
 public:
  explicit FifoTaskRunner(std::string name);
  // Stops the thread; see Stop.
  ~FifoTaskRunner();
  FifoTaskRunner(const FifoTaskRunner&) = delete;
  FifoTaskRunner& operator=(const FifoTaskRunner&) = delete;

  // False once stopping has begun.
  bool Post(Closure task, int64_t delay_ms = 0);
  bool RunsTasksOnCurrentThread() const;
  // Runs what is already queued without delay, drops delayed tasks, then joins. Any thread
  // but the runner's own.
  void Stop();

 private:
  using Clock = std::chrono::steady_clock;
  void Loop();

  const std::string name_;
  mutable std::mutex mutex_;  // guards everything below
  std::condition_variable wake_;
  std::deque<Closure> ready_;
  std::multimap<std::pair<Clock::time_point, uint64_t>, Closure> delayed_;
  uint64_t seq_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace engine
}  // namespace zavenko
