// Clock check at start-up and hand-over, the server clock offset, the hand-over and dov
// tokens, and the request counter.
#include <ctime>

#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

std::atomic<int32_t> g_request_counter{0};

}  // namespace

void ZavRunner::SetTimeServer(const TimeServer& server) { time_server_ = server; }

void ZavRunner::SetClockSetter(ClockSetter setter) { clock_setter_ = std::move(setter); }

void ZavRunner::SetArgToken(const std::string& token) {
  {
    ScopedLock lock(&token_lock_);
    arg_token_ = token;
    dov_token_.clear();
  }
  // The outcome does not affect the token, so nothing waits for it.
  PostNetCheck([this] { CheckClock(); });
}

void ZavRunner::CheckClock() {
  for (int i = 0; i < 3 && !NetChecksStopping(); ++i) {
    if (SyncClockFromTimeServer(time_server_, clock_setter_)) break;
  }
}

std::string ZavRunner::GetArgToken() const {
  ScopedLock lock(&token_lock_);
  return arg_token_;
}

void ZavRunner::ClearArgToken() {
  ScopedLock lock(&token_lock_);
  arg_token_.clear();
}

void ZavRunner::SetDovToken(const std::string& token) {
  ScopedLock lock(&token_lock_);
  dov_token_ = token;
  arg_token_.clear();
}

std::string ZavRunner::GetDovToken() const {
  ScopedLock lock(&token_lock_);
  return dov_token_;
}

void ZavRunner::ClearDovToken() {
  ScopedLock lock(&token_lock_);
  dov_token_.clear();
}

void ZavRunner::SetServerTime(int64_t seconds) {
  if (!IsPlausibleServerTime(seconds)) return;
  ScopedLock lock(&server_time_lock_);
  if (server_time_ > 0) return;  // Only the first valid reply counts.
  server_time_ = seconds;
  local_time_at_server_time_ = static_cast<int64_t>(time(nullptr));
}

int64_t ZavRunner::GetServerTime() {
  int64_t now = static_cast<int64_t>(time(nullptr));
  ScopedLock lock(&server_time_lock_);
  if (server_time_ <= 0) return now;
  return now + (server_time_ - local_time_at_server_time_);
}

int32_t ZavRunner::NextRequestCounter() { return ++g_request_counter; }

}  // namespace zavenko
