// The rate floor of transfers; each watch on its transfer's thread.
#include "zavenko/net/transfer_floor.h"

#include <mutex>

#include "zavenko/util/log_helper.h"

namespace zavenko {
namespace {

std::mutex g_floor_mutex;
TransferFloor g_floor;  // guarded by g_floor_mutex

}  // namespace

// Answers a copy made under the lock, so rate and window come from the same setting.
TransferFloor GetTransferFloor() {
  std::lock_guard<std::mutex> lock(g_floor_mutex);
  return g_floor;
}

TransferFloor SetTransferFloor(const TransferFloor& floor) {
  std::lock_guard<std::mutex> lock(g_floor_mutex);
  const TransferFloor old = g_floor;
  g_floor = floor;
  return old;
}

TransferWatch::TransferWatch(CURL* curl, curl_xferinfo_callback next, void* next_data)
    : curl_(curl),
      next_(next),
      next_data_(next_data),
      floor_(GetTransferFloor()),
      window_start_(Clock::now()) {
  curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, &TransferWatch::OnProgress);
  curl_easy_setopt(curl_, CURLOPT_XFERINFODATA, this);
  // libcurl makes no progress calls until this is cleared.
  curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 0L);
}

TransferWatch::~TransferWatch() {
  // The handle may go back to a pool: nothing of this watch may stay on it.
  curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, nullptr);
  curl_easy_setopt(curl_, CURLOPT_XFERINFODATA, nullptr);
  curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 1L);
}

// Belongs between two requests: with 5000 bytes done and 3000 in the next, the total is 8000.
// Without the carry it would drop below window_bytes_ and the window would look stalled.
void TransferWatch::NextRequest() {
  carried_ += last_;
  last_ = 0;
}

int TransferWatch::OnProgress(void* self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
                              curl_off_t ulnow) {
  auto* watch = static_cast<TransferWatch*>(self);
  if (watch->next_) {
    const int own = watch->next_(watch->next_data_, dltotal, dlnow, ultotal, ulnow);
    // An abort by the transfer's own callback skips Check, so fell_below_ stays false and tells
    // the two endings apart.
    if (own != 0) return own;
  }
  return watch->Check(static_cast<int64_t>(dlnow) + static_cast<int64_t>(ulnow));
}

int TransferWatch::Check(int64_t moved_now) {
  // Kept before the early return below, as NextRequest needs the latest count.
  last_ = moved_now;
  const Clock::time_point now = Clock::now();
  const int64_t elapsed_ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now - window_start_).count();
  // A window_ms of 0 or less switches the floor off.
  if (floor_.window_ms <= 0 || elapsed_ms < floor_.window_ms) return 0;
  // Measured over the real elapsed time, which may exceed the window: at 2048 bytes a second,
  // 60000 ms need 122880 bytes, and 122879 fails.
  const int64_t moved = carried_ + last_;
  // moved / elapsed below the floor, in whole numbers: bytes * 1000 against rate * ms.
  if ((moved - window_bytes_) * 1000 < floor_.min_bytes_per_second * elapsed_ms) {
    if (!fell_below_)
      ZAV_LOG("transfer given up: %lld bytes in %lld ms, below %lld bytes a second",
              static_cast<long long>(moved - window_bytes_), static_cast<long long>(elapsed_ms),
              static_cast<long long>(floor_.min_bytes_per_second));
    fell_below_ = true;
    return 1;
  }
  // The next window starts from here, so an early burst earns no credit for later ones.
  window_start_ = now;
  window_bytes_ = moved;
  return 0;
}

}  // namespace zavenko
