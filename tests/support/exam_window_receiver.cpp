#include "tests/support/exam_window_receiver.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

namespace zavtest {
namespace {

// Every test program that stands in for a window gets an instance scope of its own before
// main runs, so parallel test programs, and clients left running by others, never meet its
// windows or its single-instance lock. Programs it starts inherit the scope.
const bool g_scoped = [] {
  if (!std::getenv("ZAVENKO_INSTANCE_SCOPE")) {
    std::string scope = "test-" + std::to_string(::getpid());
    ::setenv("ZAVENKO_INSTANCE_SCOPE", scope.c_str(), 1);
  }
  return true;
}();

}  // namespace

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
