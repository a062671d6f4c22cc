// RFC 868 time query over TCP; one deadline bounds the connect and the reply together.
#include "zavenko/runner/zav_clock_sync.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "platform/unique_fd.h"
#include "zavenko/util/build_settings.h"
#include "zavenko/util/log_helper.h"

namespace zavenko {
namespace {

bool ResolveIpv4(const std::string& host, int port, sockaddr_in* out) {
  *out = {};
  out->sin_family = AF_INET;
  out->sin_port = htons(static_cast<uint16_t>(port));
  if (inet_pton(AF_INET, host.c_str(), &out->sin_addr) == 1) return true;
  addrinfo hints = {};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
  std::unique_ptr<addrinfo, void (*)(addrinfo*)> owner(found, freeaddrinfo);
  out->sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
  return true;
}

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Waits for `events` on the socket until `deadline_ms`; false on time-out or error.
bool WaitFor(int fd, short events, int64_t deadline_ms) {
  for (;;) {
    int64_t left = deadline_ms - NowMs();
    if (left <= 0) return false;
    pollfd p = {fd, events, 0};
    int r = poll(&p, 1, static_cast<int>(left));
    if (r > 0) return true;
    if (r == 0) return false;
    if (errno != EINTR) return false;
  }
}

}  // namespace

TimeServer DefaultTimeServer() {
  BuildSettings settings = GetBuildSettings();
  TimeServer server;
  server.host = settings.time_server;
  server.port = settings.time_port;
  return server;
}

void LogClockDifference(int64_t server_seconds, int64_t local_seconds) {
  ZAV_LOG("clock differs from the time server by %lld s; left to the system's time service",
          static_cast<long long>(server_seconds - local_seconds));
}

int64_t SystemTimeDiffMinutes(int64_t a_seconds, int64_t b_seconds) {
  return std::llabs(a_seconds - b_seconds) / 60;
}

bool IsPlausibleServerTime(int64_t unix_seconds) {
  return unix_seconds >= kFirstPlausibleTime && unix_seconds < kEndOfPlausibleTimes;
}

bool AdjustClockFromTime1900(uint32_t seconds_since_1900, int64_t local_seconds,
                             const ClockSetter& setter) {
  int64_t server_seconds = static_cast<int64_t>(seconds_since_1900) - kSecondsFrom1900To1970;
  if (!IsPlausibleServerTime(server_seconds)) {
    ZAV_LOG("time server answered an implausible time (%lld); ignored",
            static_cast<long long>(server_seconds));
    return false;
  }
  if (SystemTimeDiffMinutes(server_seconds, local_seconds) > 15 && setter)
    setter(server_seconds, local_seconds);
  return true;
}

bool SyncClockFromTimeServer(const TimeServer& server, const ClockSetter& setter) {
  sockaddr_in addr;
  if (!ResolveIpv4(server.host, server.port, &addr)) return false;
  platform::UniqueFd sock(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (sock.get() < 0) return false;

  const int64_t deadline = NowMs() + server.timeout_ms;
  if (connect(sock.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    if (errno != EINPROGRESS) return false;
    if (!WaitFor(sock.get(), POLLOUT, deadline)) return false;
    int err = 0;
    socklen_t len = sizeof err;
    if (getsockopt(sock.get(), SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) return false;
  }

  // The four bytes may arrive split; a peer that closes early or stays silent past the
  // wait is a failed try.
  unsigned char reply[4] = {0, 0, 0, 0};
  size_t got = 0;
  while (got < sizeof reply) {
    if (!WaitFor(sock.get(), POLLIN, deadline)) return false;
    ssize_t n = recv(sock.get(), reply + got, sizeof reply - got, 0);
    if (n > 0) {
      got += static_cast<size_t>(n);
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
      return false;
    }
  }
  uint32_t since_1900 = (uint32_t(reply[0]) << 24) | (uint32_t(reply[1]) << 16) |
                        (uint32_t(reply[2]) << 8) | uint32_t(reply[3]);
  return AdjustClockFromTime1900(since_1900, static_cast<int64_t>(time(nullptr)), setter);
}

}  // namespace zavenko
