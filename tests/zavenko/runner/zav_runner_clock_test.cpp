// The clock check against a time server on 127.0.0.1, the server clock offset, the tokens
// and the request counter.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

constexpr int64_t k1900 = kSecondsFrom1900To1970;

// A one-shot-per-connection RFC 868 server: each accepted connection gets `reply` bytes,
// then is closed, unless `silent`, in which case it is held open without a byte.
class TimeServerStub {
 public:
  TimeServerStub(std::vector<unsigned char> reply, bool silent = false)
      : reply_(std::move(reply)), silent_(silent) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd_, 8);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~TimeServerStub() {
    stop_ = true;
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
    for (int c : held_) close(c);
  }
  int port() const { return port_; }
  int connections() const { return connections_; }

  static std::vector<unsigned char> Encode(int64_t unix_seconds) {
    uint32_t v = static_cast<uint32_t>(unix_seconds + k1900);
    return {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
            static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
  }

 private:
  void Serve() {
    while (!stop_) {
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      ++connections_;
      if (silent_) {
        held_.push_back(c);
        continue;
      }
      if (!reply_.empty()) send(c, reply_.data(), reply_.size(), MSG_NOSIGNAL);
      close(c);
    }
  }

  std::vector<unsigned char> reply_;
  bool silent_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::vector<int> held_;
  std::thread thread_;
};

struct Recorded {
  std::vector<int64_t> server_times;
  ClockSetter Setter() {
    return [this](int64_t server, int64_t) { server_times.push_back(server); };
  }
};

TimeServer Local(int port, int timeout_ms = 2000) {
  return TimeServer{"127.0.0.1", port, timeout_ms};
}

TEST(ZavRunnerClock, SetsClockOnlyWhenMoreThanFifteenMinutesOff) {
  struct Case {
    int64_t offset_seconds;
    bool expect_set;
  } cases[] = {
      {0, false},      {15 * 60, false}, {-15 * 60, false},   {15 * 60 + 59, false},
      {16 * 60, true}, {-16 * 60, true}, {86400 * 400, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset_seconds);
    int64_t local = 1766700000;  // A fixed local clock keeps the comparison exact.
    Recorded recorded;
    AdjustClockFromTime1900(static_cast<uint32_t>(local + c.offset_seconds + k1900), local,
                            recorded.Setter());
    ASSERT_EQ(recorded.server_times.size(), c.expect_set ? 1u : 0u);
    if (c.expect_set) {
      EXPECT_EQ(recorded.server_times[0], local + c.offset_seconds);
    }
  }
}

TEST(ZavRunnerClock, QueriesTheTimeServerAndHandsAnOffClockToTheSetter) {
  int64_t now = time(nullptr);
  struct Case {
    int64_t offset;
    bool expect_set;
  } cases[] = {{30, false}, {20 * 60, true}, {-20 * 60, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    TimeServerStub server(TimeServerStub::Encode(now + c.offset));
    Recorded recorded;
    EXPECT_TRUE(SyncClockFromTimeServer(Local(server.port()), recorded.Setter()));
    ASSERT_EQ(recorded.server_times.size(), c.expect_set ? 1u : 0u);
    if (c.expect_set) {
      EXPECT_NEAR(recorded.server_times[0], now + c.offset, 2);
    }
  }
}

TEST(ZavRunnerClock, ShortReplyFailsAndSetArgTokenTriesThreeTimes) {
  TimeServerStub server({0x12, 0x34});
  Recorded recorded;
  EXPECT_FALSE(SyncClockFromTimeServer(Local(server.port()), recorded.Setter()));

  ZavRunner runner;
  runner.SetTimeServer(Local(server.port()));
  runner.SetClockSetter(recorded.Setter());
  runner.SetArgToken("tok");
  EXPECT_EQ(server.connections(), 4);  // One above, three tries here.
  EXPECT_TRUE(recorded.server_times.empty());
  EXPECT_EQ(runner.GetArgToken(), "tok");
}

TEST(ZavRunnerClock, StopsTryingAfterTheFirstAnswer) {
  TimeServerStub server(TimeServerStub::Encode(time(nullptr) + 3600));
  Recorded recorded;
  ZavRunner runner;
  runner.SetTimeServer(Local(server.port()));
  runner.SetClockSetter(recorded.Setter());
  runner.SetArgToken("tok");
  EXPECT_EQ(server.connections(), 1);
  EXPECT_EQ(recorded.server_times.size(), 1u);
}

TEST(ZavRunnerClock, RefusedConnectionFails) {
  int port;
  {
    TimeServerStub closed({});
    port = closed.port();
  }  // Nothing listens there any more.
  Recorded recorded;
  EXPECT_FALSE(SyncClockFromTimeServer(Local(port), recorded.Setter()));
  EXPECT_TRUE(recorded.server_times.empty());
}

TEST(ZavRunnerClock, SilentServerIsBoundedByTheTimeout) {
  TimeServerStub server({}, /*silent=*/true);
  ZavRunner runner;
  runner.SetTimeServer(Local(server.port(), 200));
  Recorded recorded;
  runner.SetClockSetter(recorded.Setter());
  auto start = std::chrono::steady_clock::now();
  runner.SetArgToken("late");
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 2.0);  // Three tries of 0.2 s, not a wait for ever.
  EXPECT_GE(seconds, 0.5);
  EXPECT_EQ(server.connections(), 3);
  EXPECT_EQ(runner.GetArgToken(), "late");
}

TEST(ZavRunnerClock, ServerTimeKeepsOnlyTheFirstValidValue) {
  ZavRunner runner;
  int64_t before = time(nullptr);
  EXPECT_NEAR(runner.GetServerTime(), before, 1);
  runner.SetServerTime(0);
  runner.SetServerTime(-5);
  EXPECT_NEAR(runner.GetServerTime(), before, 1);
  runner.SetServerTime(before + 1000);
  runner.SetServerTime(before + 5000);
  EXPECT_NEAR(runner.GetServerTime(), before + 1000, 1);
}

TEST(ZavRunnerClock, ArgAndDovTokensExcludeEachOther) {
  ZavRunner runner;
  runner.SetTimeServer(Local(1, 50));  // Nothing answers on port 1.
  runner.SetArgToken("arg");
  runner.SetDovToken("dov");
  EXPECT_EQ(runner.GetArgToken(), "");
  EXPECT_EQ(runner.GetDovToken(), "dov");
  runner.SetArgToken("arg2");
  EXPECT_EQ(runner.GetDovToken(), "");
  EXPECT_EQ(runner.GetArgToken(), "arg2");
  runner.ClearArgToken();
  EXPECT_EQ(runner.GetArgToken(), "");
}

TEST(ZavRunnerClock, RequestCounterStartsAtOne) {
  EXPECT_EQ(ZavRunner::NextRequestCounter(), 1);
  EXPECT_EQ(ZavRunner::NextRequestCounter(), 2);
}

}  // namespace
}  // namespace zavenko
