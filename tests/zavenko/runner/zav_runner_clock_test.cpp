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
#include <memory>
#include <thread>
#include <vector>

#include "tests/support/loopback_server.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

// The clock check is tested at two levels. Some tests call the conversion and the single query
// directly; others go through SetArgToken(), which stores the token at once and asks the time
// server in the background, up to three times. Those must call WaitForNetChecks() before they
// count connections or look at the recorded times. Where an answer can arrive, a recorder stands
// in for the clock setter, so the machine's own clock is not changed. This constant turns Unix
// seconds into the count from 1900 that the time server sends.
constexpr int64_t k1900 = kSecondsFrom1900To1970;

using TimeServerStub = zavtest::LoopbackServer;
using std::chrono::milliseconds;
using std::chrono::seconds;
using std::chrono::steady_clock;

struct Recorded {
  std::vector<int64_t> server_times;
  // The setter holds a pointer to this object, which must stay alive and in place until the checks
  // have ended.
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
    // The limit behaves as a difference in whole minutes: 959 seconds are 15 minutes and leave the
    // clock alone, 960 are 16 and set it, in either direction.
    bool expect_set;
  } cases[] = {
      {0, false},      {15 * 60, false}, {-15 * 60, false},   {15 * 60 + 59, false},
      {16 * 60, true}, {-16 * 60, true}, {86400 * 400, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset_seconds);
    int64_t local = 1766700000;  // A fixed local clock keeps the comparison exact.
    Recorded recorded;
    // The sum has to fit the protocol's 32 bits. The largest case does: 1766700000 + 34560000 +
    // 2208988800 is 4010248800, below 4294967296.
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
    // The offsets keep minutes away from the limit, so a second passing during the query cannot
    // change the outcome.
    bool expect_set;
  } cases[] = {{30, false}, {20 * 60, true}, {-20 * 60, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    TimeServerStub server(TimeServerStub::TimeAnswer(now + c.offset));
    Recorded recorded;
    // True means that the server gave a usable answer, even when the clock was close enough to be
    // left alone.
    EXPECT_TRUE(SyncClockFromTimeServer(Local(server.port()), recorded.Setter()));
    ASSERT_EQ(recorded.server_times.size(), c.expect_set ? 1u : 0u);
    if (c.expect_set) {
      EXPECT_NEAR(recorded.server_times[0], now + c.offset, 2);
    }
  }
}

TEST(ZavRunnerClock, ShortReplyFailsAndSetArgTokenTriesThreeTimes) {
  // Two bytes, where a time answer has four.
  TimeServerStub server({0x12, 0x34});
  Recorded recorded;
  EXPECT_FALSE(SyncClockFromTimeServer(Local(server.port()), recorded.Setter()));

  ZavRunner runner;
  runner.SetTimeServer(Local(server.port()));
  runner.SetClockSetter(recorded.Setter());
  runner.SetArgToken("tok");
  runner.WaitForNetChecks();
  EXPECT_EQ(server.connections(), 4);  // One above, three tries here.
  EXPECT_TRUE(recorded.server_times.empty());
  // The failed check does not cost the token.
  EXPECT_EQ(runner.GetArgToken(), "tok");
}

TEST(ZavRunnerClock, StopsTryingAfterTheFirstAnswer) {
  // An hour off, so the one answer also reaches the setter exactly once.
  TimeServerStub server(TimeServerStub::TimeAnswer(time(nullptr) + 3600));
  Recorded recorded;
  ZavRunner runner;
  runner.SetTimeServer(Local(server.port()));
  runner.SetClockSetter(recorded.Setter());
  runner.SetArgToken("tok");
  runner.WaitForNetChecks();
  EXPECT_EQ(server.connections(), 1);
  EXPECT_EQ(recorded.server_times.size(), 1u);
}

TEST(ZavRunnerClock, RefusedConnectionFails) {
  int port;
  {
    // The stub is opened only to obtain a port number; once it is destroyed, connections to that
    // port are refused.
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
  auto start = steady_clock::now();
  runner.SetArgToken("late");
  runner.WaitForNetChecks();
  double took = std::chrono::duration<double>(steady_clock::now() - start).count();
  EXPECT_LT(took, 2.0);  // Three tries of 0.2 s, not a wait for ever.
  // Three tries of 0.2 s take about 0.6 s, so the lower bound shows that each of them waited for
  // its time-out.
  EXPECT_GE(took, 0.5);
  EXPECT_EQ(server.connections(), 3);
  EXPECT_EQ(runner.GetArgToken(), "late");
}

// The hand-over's token is there at once, however long the time server keeps silent, so
// neither the window nor the sender waits for it; the check itself ends within its tries.
TEST(ZavRunnerClock, TokenIsHeldAtOnceWhileASilentTimeServerIsAsked) {
  TimeServerStub server({}, /*silent=*/true);
  ZavRunner runner;
  runner.SetTimeServer(TimeServer{"127.0.0.1", server.port()});  // the default time-out
  auto start = steady_clock::now();
  runner.SetArgToken("handed-over");
  EXPECT_LT(steady_clock::now() - start, milliseconds(500));
  EXPECT_EQ(runner.GetArgToken(), "handed-over");
  // Makes sure that the check has really begun before the test waits for its end.
  ASSERT_TRUE(server.WaitForConnections(1, seconds(10)));
  runner.WaitForNetChecks();
  EXPECT_LT(steady_clock::now() - start, seconds(8));  // three tries of 2 s at most
  EXPECT_EQ(server.connections(), 3);
}

TEST(ZavRunnerClock, AnOwnerThatGoesDoesNotWaitForTheRemainingTries) {
  TimeServerStub server({}, /*silent=*/true);
  auto runner = std::make_unique<ZavRunner>();
  runner->SetTimeServer(Local(server.port(), 1000));
  runner->SetArgToken("tok");
  ASSERT_TRUE(server.WaitForConnections(1, seconds(10)));
  auto start = steady_clock::now();
  runner.reset();
  // One try lasts at most 1 s. A second one would bring the total to about 2 s, which this bound
  // rules out.
  EXPECT_LT(steady_clock::now() - start, milliseconds(1900));  // the running try only
  EXPECT_EQ(server.connections(), 1);
}

TEST(ZavRunnerClock, ImplausibleTimesAreIgnored) {
  struct Case {
    int64_t unix_seconds;
    // The accepted range includes its first second, 946684800, and excludes 4102444800. The cases
    // sit on both sides of each end.
    bool plausible;
  } cases[] = {
      {0, false},          {-1, false},          {946684799, false},  // 1999-12-31 23:59:59
      {946684800, true},   {1766700000, true},   {4102444799, true},  // 2099-12-31 23:59:59
      {4102444800, false}, {-2208988800, false},                      // 1900-01-01
  };
  const int64_t local = 1766700000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unix_seconds);
    EXPECT_EQ(IsPlausibleServerTime(c.unix_seconds), c.plausible);
    // A new runner for each case, because an instance keeps the first valid time it is given.
    ZavRunner runner;
    runner.SetServerTime(c.unix_seconds);
    if (c.plausible) {
      EXPECT_NEAR(runner.GetServerTime(), c.unix_seconds, 2);
    } else {
      // A refused value leaves the answer at the local clock.
      EXPECT_NEAR(runner.GetServerTime(), time(nullptr), 2);
    }
    // RFC 868 counts from 1900 in 32 bits: what it can carry goes through the clock check.
    int64_t since_1900 = c.unix_seconds + k1900;
    // Times before 1900 or beyond 32 bits cannot be sent. 1900-01-01 gives 0 and is tried, whereas
    // 4102444800 gives 6311433600 and is skipped.
    if (since_1900 < 0 || since_1900 > 0xFFFFFFFFLL) continue;
    Recorded recorded;
    EXPECT_EQ(AdjustClockFromTime1900(static_cast<uint32_t>(since_1900), local, recorded.Setter()),
              c.plausible);
    // The time equal to local is plausible but needs no correction, so it is accepted without a
    // call to the setter.
    EXPECT_EQ(recorded.server_times.size(), c.plausible && c.unix_seconds != local ? 1u : 0u);
  }
}

TEST(ZavRunnerClock, ATimeServerAnsweringBefore2000IsAFailedTry) {
  TimeServerStub server(TimeServerStub::TimeAnswer(631152000));  // 1990-01-01
  Recorded recorded;
  ZavRunner runner;
  runner.SetTimeServer(Local(server.port()));
  runner.SetClockSetter(recorded.Setter());
  runner.SetArgToken("tok");
  runner.WaitForNetChecks();
  // A complete but implausible answer does not end the tries, unlike the usable one above, which
  // stops them after one connection.
  EXPECT_EQ(server.connections(), 3);
  EXPECT_TRUE(recorded.server_times.empty());
}

TEST(ZavRunnerClock, ServerTimeKeepsOnlyTheFirstValidValue) {
  ZavRunner runner;
  int64_t before = time(nullptr);
  EXPECT_NEAR(runner.GetServerTime(), before, 1);
  // Refused values do not use up the one chance: the first valid time, 1000 seconds ahead, is
  // still taken, and the later one is ignored.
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
  // Setting either token empties the other, in both directions.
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
  // The counter is static and shared by the whole process, so 1 is right only if nothing has asked
  // for a number before this test.
  EXPECT_EQ(ZavRunner::NextRequestCounter(), 1);
  EXPECT_EQ(ZavRunner::NextRequestCounter(), 2);
}

}  // namespace
}  // namespace zavenko
