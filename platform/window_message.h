// Notices to other programs' windows, in place of WM_COPYDATA. A receiver is found by its
// window class and title: both (with the instance scope, platform/instance_scope.h) name a
// Unix-domain socket file in the user's private runtime folder (platform/runtime_folder.h),
// so another local user can neither reach a receiver nor bind its name first. As a second
// line both ends check the peer's user id: a receiver ignores senders of other users and a
// sender refuses a receiver of another user.
//
// A send carries a code (the copy-data record's dwData) and bytes, and returns once the
// receiver has handled them (the receiver acknowledges after its handler returns) or when
// the time-out runs out. Safe to call from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// Why a send did not deliver.
enum class SendResult { kDelivered, kNoReceiver, kRefused, kTimedOut, kFailed };

// True when a receiver with this class and title listens for the current user.
bool WindowExists(const std::string& window_class, const std::string& title);

// Sends `code` with `size` bytes of `data` and waits up to `timeout_ms` (> 0) for the
// receiver to handle it.
SendResult SendWindowMessage(const std::string& window_class, const std::string& title,
                             uint32_t code, const void* data, size_t size, int timeout_ms);

// A prepared address for sending a notice without data from a signal handler: building it
// allocates, sending through it does not.
class SignalSafeNotice {
 public:
  SignalSafeNotice(const std::string& window_class, const std::string& title, uint32_t code);
  // Async-signal-safe: sockets, poll and the peer check only. Waits up to timeout_ms.
  bool Send(int timeout_ms) const;

 private:
  char address_[110];
  unsigned address_size_ = 0;
  uint32_t code_ = 0;
};

// Listens for notices under a window class and title on a thread of its own and calls the
// handler there, one notice at a time; senders of another user are dropped unanswered.
class WindowMessageReceiver {
 public:
  using Handler = std::function<void(uint32_t code, const std::string& bytes)>;

  WindowMessageReceiver(const std::string& window_class, const std::string& title, Handler handler);
  ~WindowMessageReceiver();  // stops listening and joins the thread
  WindowMessageReceiver(const WindowMessageReceiver&) = delete;
  WindowMessageReceiver& operator=(const WindowMessageReceiver&) = delete;

  // False when the name is taken (another receiver of this user listens), there is no
  // private runtime folder or the socket could not be made. A socket file left by a
  // receiver that died is replaced.
  bool listening() const;

  // Number of connections dropped because their sender was another user.
  int refused_count() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

// The socket file's path for a class and title, "" without a private runtime folder
// (exposed for tests).
std::string WindowSocketPath(const std::string& window_class, const std::string& title);

}  // namespace platform
