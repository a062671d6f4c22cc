// A stand-in for the exam-lockdown window: records every notice it receives. Only one
// receiver of a class and title can listen per user, and tests run in parallel processes,
// so the constructor waits (up to 20 s) for the name to become free. A program linking this
// runs in an instance scope of its own (platform/instance_scope.h).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/window_message.h"

namespace zavtest {

struct Notice {
  uint32_t code;
  std::string bytes;
};

class NoticeReceiver {
 public:
  NoticeReceiver(const std::string& window_class, const std::string& title);
  bool listening() const { return receiver_ && receiver_->listening(); }
  // Waits until `count` notices arrived (or the time-out); answers all of them.
  std::vector<Notice> WaitFor(size_t count, std::chrono::milliseconds timeout);
  std::vector<Notice> Notices();

 private:
  std::mutex lock_;
  std::condition_variable arrived_;
  std::vector<Notice> notices_;  // guarded by lock_
  std::unique_ptr<platform::WindowMessageReceiver> receiver_;
};

// The exam-lockdown window ("DAZERIZUZOVAVE", "DazErizUzovave-OSS").
class ExamWindowReceiver : public NoticeReceiver {
 public:
  ExamWindowReceiver();
};

}  // namespace zavtest
