#include "tests/support/exam_window_receiver.h"

#include <thread>

namespace zavtest {

NoticeReceiver::NoticeReceiver(const std::string& window_class, const std::string& title) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    receiver_ = std::make_unique<platform::WindowMessageReceiver>(
        window_class, title, [this](uint32_t code, const std::string& bytes) {
          std::lock_guard<std::mutex> guard(lock_);
          notices_.push_back({code, bytes});
          arrived_.notify_all();
        });
    if (receiver_->listening() || std::chrono::steady_clock::now() > deadline) return;
    receiver_.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

std::vector<Notice> NoticeReceiver::WaitFor(size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> guard(lock_);
  arrived_.wait_for(guard, timeout, [&] { return notices_.size() >= count; });
  return notices_;
}

std::vector<Notice> NoticeReceiver::Notices() {
  std::lock_guard<std::mutex> guard(lock_);
  return notices_;
}

ExamWindowReceiver::ExamWindowReceiver() : NoticeReceiver("DAZERIZUZOVAVE", "DazErizUzovave-OSS") {}

}  // namespace zavtest
