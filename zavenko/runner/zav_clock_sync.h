// The clock check against an RFC 868 time server (TCP, 4 bytes: seconds since 1900 in
// network byte order). The reply comes from an unauthenticated peer, so the check never
// touches the machine clock itself: it hands a clock that is off to a setter, whose default
// only logs the difference. Blocking; runs on the caller's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zavenko {

// Called with the server's and the local time (seconds since 1970) when they differ by more
// than 15 minutes.
using ClockSetter = std::function<void(int64_t server_seconds, int64_t local_seconds)>;

struct TimeServer {
  std::string host;  // IPv4 address or host name.
  int port = 37;
  // Bounds one whole query, connect and reply together: a peer that accepts and never
  // answers costs a try this long.
  int timeout_ms = 2000;
};

// The time server of the build settings.
TimeServer DefaultTimeServer();

// Logs the difference and leaves the clock alone.
void LogClockDifference(int64_t server_seconds, int64_t local_seconds);

// Seconds between 1900-01-01 and 1970-01-01, both UTC.
constexpr int64_t kSecondsFrom1900To1970 = 2208988800LL;

// A server time (seconds since 1970) is believed only from 2000-01-01 up to, not
// including, 2100-01-01 (UTC); anything else is a broken or hostile peer.
constexpr int64_t kFirstPlausibleTime = 946684800LL;
constexpr int64_t kEndOfPlausibleTimes = 4102444800LL;
bool IsPlausibleServerTime(int64_t unix_seconds);

// Whole minutes between the two times, remainder dropped.
int64_t SystemTimeDiffMinutes(int64_t a_seconds, int64_t b_seconds);

// Compares the server's time with `local_seconds` and calls `setter` when they are more
// than 15 minutes apart (15 exactly is close enough). An implausible time is ignored:
// false, and the setter is not called.
bool AdjustClockFromTime1900(uint32_t seconds_since_1900, int64_t local_seconds,
                             const ClockSetter& setter);

// One query: true when 4 bytes of a plausible time arrived (whether or not the clock was
// off).
bool SyncClockFromTimeServer(const TimeServer& server, const ClockSetter& setter);

}  // namespace zavenko
