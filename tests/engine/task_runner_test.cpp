/*
 * Checks the promises of FifoTaskRunner: tasks run on its own thread, in posting order for each
 * poster, with delayed ones held until due. Exceptions from tasks go to the caught sink and the
 * thread carries on. Stop runs the tasks that are already due, drops those still waiting for their
 * delay, and makes later calls to Post return false.
 */
#include "engine/task_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/call_guarded.h"

namespace zavenko {
namespace engine {
namespace {

TEST(FifoTaskRunner, RunsEachPostersTasksInOrderOnItsOwnThread) {
  std::mutex m;
  std::vector<std::pair<int, int>> ran;
  std::atomic<bool> wrong_thread{false};
  {
    FifoTaskRunner runner("test");
    std::vector<std::thread> posters;
    for (int p = 0; p < 4; ++p) {
      posters.emplace_back([&, p] {
        for (int i = 0; i < 200; ++i)
          runner.Post([&, p, i] {
            if (!runner.RunsTasksOnCurrentThread()) wrong_thread = true;
            std::lock_guard<std::mutex> lock(m);
            ran.emplace_back(p, i);
          });
      });
    }
    // The posters must be finished before Stop, since a task posted after it would be refused and
    // missing from the 800.
    for (auto& t : posters) t.join();
    runner.Stop();  // runs what was queued
  }
  ASSERT_EQ(ran.size(), 800u);
  EXPECT_FALSE(wrong_thread);
  // Holds the next number expected from each poster. Tasks of different posters may interleave
  // freely, but each poster's own must count from 0 to 199.
  int next[4] = {0, 0, 0, 0};
  for (auto& r : ran) EXPECT_EQ(r.second, next[r.first]++) << "poster " << r.first;
}

// The sink is called on the runner's thread while the test reads from its own.
std::mutex g_caught_mutex;
std::vector<std::string> g_caught;
void RecordCaught(const char* where, const char* what) {
  std::lock_guard<std::mutex> lock(g_caught_mutex);
  g_caught.push_back(std::string(where) + ": " + what);
}

TEST(FifoTaskRunner, DelayedTasksWaitTheirTurnAndAFailingTaskIsSurvived) {
  SetCaughtSink(RecordCaught);
  FifoTaskRunner runner("test");
  std::mutex m;
  std::condition_variable cv;
  std::vector<int> order;
  auto note = [&](int v) {
    std::lock_guard<std::mutex> lock(m);
    order.push_back(v);
    cv.notify_all();
  };
  // Posted in reverse of the order they fall due. Both throwing tasks come ahead of note(1), so
  // the third entry can arrive only if the thread survived them.
  runner.Post([&] { note(3); }, 60);
  runner.Post([&] { note(2); }, 20);
  runner.Post([] { throw std::runtime_error("task failed"); });
  // Not every error a task may meet derives from std::exception (the database layer's does not).
  runner.Post([] { throw 42; });
  runner.Post([&] { note(1); });
  std::unique_lock<std::mutex> lock(m);
  ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(5), [&] { return order.size() == 3; }));
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  // The test still holds m here; this cannot deadlock because all three notes have run and no
  // queued task needs m.
  runner.Stop();
  SetCaughtSink(nullptr);
  // Survived, and reported: nothing is swallowed in silence.
  std::lock_guard<std::mutex> guard(g_caught_mutex);
  EXPECT_EQ(g_caught, (std::vector<std::string>{"test: task failed", "test: unknown exception"}));
}

TEST(FifoTaskRunner, RefusesTasksOnceStoppedAndDropsDelayedOnes) {
  std::atomic<int> ran{0};
  FifoTaskRunner runner("test");
  runner.Post([&] { ++ran; }, 10000);
  runner.Stop();
  EXPECT_FALSE(runner.Post([&] { ++ran; }));
  EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace engine
}  // namespace zavenko
