#include "engine/task_runner.h"

#include <pthread.h>

#include "engine/call_guarded.h"

namespace zavenko {
namespace engine {

FifoTaskRunner::FifoTaskRunner(std::string name) : name_(std::move(name)) {
  thread_ = std::thread([this] { Loop(); });
}

FifoTaskRunner::~FifoTaskRunner() { Stop(); }

bool FifoTaskRunner::Post(Closure task, int64_t delay_ms) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (stopping_ || !task) return false;
  if (delay_ms <= 0) {
    ready_.push_back(std::move(task));
  } else {
    auto when = Clock::now() + std::chrono::milliseconds(delay_ms);
    delayed_.emplace(std::make_pair(when, seq_++), std::move(task));
  }
  wake_.notify_one();
  return true;
}

bool FifoTaskRunner::RunsTasksOnCurrentThread() const {
  return std::this_thread::get_id() == thread_.get_id();
}

void FifoTaskRunner::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_ && !thread_.joinable()) return;
    stopping_ = true;
    delayed_.clear();
    wake_.notify_one();
  }
  // From one of its own tasks the loop ends by itself once that task returns; the owner's
  // destructor joins it later.
  if (thread_.joinable() && !RunsTasksOnCurrentThread()) thread_.join();
}

void FifoTaskRunner::Loop() {
  pthread_setname_np(pthread_self(), name_.substr(0, 15).c_str());
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // Delayed tasks whose time has come join the ready queue behind what is already there.
    auto now = Clock::now();
    while (!delayed_.empty() && delayed_.begin()->first.first <= now) {
      ready_.push_back(std::move(delayed_.begin()->second));
      delayed_.erase(delayed_.begin());
    }
    if (!ready_.empty()) {
      Closure task = std::move(ready_.front());
      ready_.pop_front();
      lock.unlock();
      // A task's failure must not end the thread that every later task depends on.
      CallGuarded(name_.c_str(), task);
      task = nullptr;  // destroy what the closure holds outside the lock
      lock.lock();
      continue;
    }
    if (stopping_) return;
    if (delayed_.empty()) {
      wake_.wait(lock);
    } else {
      wake_.wait_until(lock, delayed_.begin()->first.first);
    }
  }
}

}  // namespace engine
}  // namespace zavenko
