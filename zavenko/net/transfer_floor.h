// The rate floor every transfer keeps. libcurl's own low-speed check looks at a few seconds'
// speed at a time, so a peer that trickles (2 bytes a second) or bursts once a minute keeps a
// transfer, and the pool thread under it, for as long as it likes. A watch on the transfer's
// progress counts the bytes moved either way in each whole window and fails the transfer
// when a window's average falls below the floor, so a stalled transfer frees its thread and
// its page hears an error.
//
// The floor is process-wide (tests set a short one); a watch lives on its transfer's thread.
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstdint>

namespace zavenko {

struct TransferFloor {
  // 2 KiB/s: twenty downloads sharing a school's slow line still move several times this,
  // while a trickle that would hold a thread for hours does not.
  int64_t min_bytes_per_second = 2048;
  // Long enough that a server's pause to think, or a slow start, does not fail a transfer.
  int64_t window_ms = 60000;
};

// The process-wide floor; any thread.
TransferFloor GetTransferFloor();
// Replaces the process-wide floor (tests); answers the one it replaced. Any thread; a watch
// keeps the floor it was made with.
TransferFloor SetTransferFloor(const TransferFloor& floor);

// Watches the transfer set up on `curl` while it lives: it becomes the handle's progress
// callback and calls `next` (with `next_data`), the transfer's own one, first when given.
// On its end it takes the callback off the handle again. A transfer that falls below the
// floor ends with CURLE_ABORTED_BY_CALLBACK.
class TransferWatch {
 public:
  explicit TransferWatch(CURL* curl, curl_xferinfo_callback next = nullptr,
                         void* next_data = nullptr);
  ~TransferWatch();
  TransferWatch(const TransferWatch&) = delete;
  TransferWatch& operator=(const TransferWatch&) = delete;

  // A redirect's next request starts libcurl's counts again; the window goes on across it.
  void NextRequest();
  // Whether the transfer was ended for falling below the floor.
  bool fell_below() const { return fell_below_; }

 private:
  using Clock = std::chrono::steady_clock;
  static int OnProgress(void* self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
                        curl_off_t ulnow);
  // 0, or 1 once a whole window moved less than the floor.
  int Check(int64_t moved_now);

  CURL* const curl_;
  const curl_xferinfo_callback next_;
  void* const next_data_;
  const TransferFloor floor_;
  Clock::time_point window_start_;
  int64_t window_bytes_ = 0;  // moved when the window began
  int64_t carried_ = 0;       // moved by the requests before this one
  int64_t last_ = 0;          // this request's count at the last report
  bool fell_below_ = false;
};

}  // namespace zavenko
