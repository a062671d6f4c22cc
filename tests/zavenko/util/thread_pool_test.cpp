#include "zavenko/util/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace zavenko {
namespace {

using namespace std::chrono_literals;

// A task that holds its worker until the test opens the gate.
struct Gate {
  std::mutex mutex;
  std::condition_variable cv;
  bool entered = false;
  bool open = false;
  bool finished = false;

  static void Run(void* arg) {
    Gate* gate = static_cast<Gate*>(arg);
    std::unique_lock<std::mutex> lock(gate->mutex);
    gate->entered = true;
    gate->cv.notify_all();
    gate->cv.wait(lock, [gate] { return gate->open; });
    std::this_thread::sleep_for(20ms);  // Destroy must still wait for this.
    gate->finished = true;
  }
  void WaitEntered() {
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(cv.wait_for(lock, 5s, [this] { return entered; }));
  }
  void Open() {
    std::lock_guard<std::mutex> lock(mutex);
    open = true;
    cv.notify_all();
  }
};

// Records the order in which tasks ran.
struct Recorder {
  std::mutex mutex;
  std::vector<int> order;
  struct Item {
    Recorder* recorder;
    int id;
  };
  static void Run(void* arg) {
    Item* item = static_cast<Item*>(arg);
    std::lock_guard<std::mutex> lock(item->recorder->mutex);
    item->recorder->order.push_back(item->id);
  }
  std::vector<int> Order() {
    std::lock_guard<std::mutex> lock(mutex);
    return order;
  }
};

bool WaitFor(const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

bool ShutdownSet(thread_pool* pool) {
  pthread_mutex_lock(&pool->lock);
  bool set = pool->shutdown;
  pthread_mutex_unlock(&pool->lock);
  return set;
}

void Nothing(void*) {}

TEST(ThreadPool, RefusesBadArguments) {
  EXPECT_EQ(thread_pool_create(0, 4), nullptr);
  EXPECT_EQ(thread_pool_create(2, 0), nullptr);
  EXPECT_EQ(thread_pool_add(nullptr, Nothing, nullptr), kThreadPoolInvalid);
  EXPECT_EQ(thread_pool_destroy(nullptr), kThreadPoolInvalid);
  EXPECT_EQ(thread_pool_free(nullptr), -1);
  thread_pool* pool = thread_pool_create(2, 4);
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(thread_pool_add(pool, nullptr, nullptr), kThreadPoolInvalid);
  EXPECT_EQ(thread_pool_free(pool), -1);  // Workers still run.
  EXPECT_EQ(thread_pool_destroy(pool), kThreadPoolOk);
}

TEST(ThreadPool, RunsWaitingTasksInOrderAndRefusesWhenFull) {
  thread_pool* pool = thread_pool_create(1, 3);
  ASSERT_NE(pool, nullptr);
  Gate gate;
  ASSERT_EQ(thread_pool_add(pool, Gate::Run, &gate), kThreadPoolOk);
  gate.WaitEntered();
  Recorder recorder;
  std::vector<Recorder::Item> items = {
      {&recorder, 1}, {&recorder, 2}, {&recorder, 3}, {&recorder, 4}};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(thread_pool_add(pool, Recorder::Run, &items[i]), kThreadPoolOk);
  EXPECT_EQ(thread_pool_add(pool, Recorder::Run, &items[3]), kThreadPoolQueueFull);
  gate.Open();
  ASSERT_TRUE(WaitFor([&] { return recorder.Order().size() == 3; }));
  EXPECT_EQ(recorder.Order(), (std::vector<int>{1, 2, 3}));
  // The ring wraps around: slots are reused in order.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(thread_pool_add(pool, Recorder::Run, &items[i]), kThreadPoolOk);
  ASSERT_TRUE(WaitFor([&] { return recorder.Order().size() == 6; }));
  EXPECT_EQ(recorder.Order(), (std::vector<int>{1, 2, 3, 1, 2, 3}));
  EXPECT_EQ(thread_pool_destroy(pool), kThreadPoolOk);
}

TEST(ThreadPool, DestroyDropsWaitingTasksAndWaitsForTheRunningOne) {
  // A full queue answers -3 even while shutting down; otherwise -4.
  struct {
    int queue_size;
    int add_during_shutdown;
  } cases[] = {{1, kThreadPoolQueueFull}, {4, kThreadPoolShutdown}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.queue_size);
    thread_pool* pool = thread_pool_create(1, c.queue_size);
    ASSERT_NE(pool, nullptr);
    Gate gate;
    ASSERT_EQ(thread_pool_add(pool, Gate::Run, &gate), kThreadPoolOk);
    gate.WaitEntered();
    Recorder recorder;
    Recorder::Item queued{&recorder, 1};
    ASSERT_EQ(thread_pool_add(pool, Recorder::Run, &queued), kThreadPoolOk);

    std::atomic<int> destroy_result{1};
    std::atomic<bool> finished_at_return{false};
    std::thread destroyer([&] {
      destroy_result = thread_pool_destroy(pool);
      std::lock_guard<std::mutex> lock(gate.mutex);
      finished_at_return = gate.finished;
    });
    ASSERT_TRUE(WaitFor([&] { return ShutdownSet(pool); }));
    // The pool is still alive: destroy is waiting for the gated task.
    EXPECT_EQ(thread_pool_add(pool, Recorder::Run, &queued), c.add_during_shutdown);
    EXPECT_EQ(thread_pool_destroy(pool), kThreadPoolShutdown);
    EXPECT_EQ(destroy_result, 1) << "destroy returned while a task was running";
    gate.Open();
    destroyer.join();
    EXPECT_EQ(destroy_result, kThreadPoolOk);
    EXPECT_TRUE(finished_at_return);
    EXPECT_TRUE(recorder.Order().empty());
  }
}

TEST(ThreadPool, ManyThreadsAddAndTasksAddToTheirOwnPool) {
  thread_pool* pool = thread_pool_create(4, 1000);
  ASSERT_NE(pool, nullptr);
  struct Shared {
    thread_pool* pool;
    std::atomic<int> runs{0};
    std::atomic<int> refused{0};
  } shared{pool};
  auto child = [](void* arg) { static_cast<Shared*>(arg)->runs++; };
  static void (*child_fn)(void*) = child;
  auto parent = [](void* arg) {
    Shared* s = static_cast<Shared*>(arg);
    s->runs++;
    if (thread_pool_add(s->pool, child_fn, s) != kThreadPoolOk) s->refused++;
  };
  constexpr int kThreads = 8, kEach = 50;
  std::vector<std::thread> adders;
  for (int t = 0; t < kThreads; ++t) {
    adders.emplace_back([&] {
      for (int i = 0; i < kEach; ++i) EXPECT_EQ(thread_pool_add(pool, parent, &shared), 0);
    });
  }
  for (std::thread& t : adders) t.join();
  ASSERT_TRUE(WaitFor([&] { return shared.runs == 2 * kThreads * kEach; }));
  EXPECT_EQ(shared.refused, 0);
  EXPECT_EQ(thread_pool_destroy(pool), kThreadPoolOk);
}

TEST(ThreadPool, ThrowingTaskDoesNotEndItsWorkerAndIsLogged) {
  thread_pool* pool = thread_pool_create(1, 4);
  ASSERT_NE(pool, nullptr);
  std::atomic<bool> ran{false};
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(thread_pool_add(
                pool, [](void*) { throw 1; }, nullptr),
            kThreadPoolOk);
  ASSERT_EQ(thread_pool_add(
                pool, [](void*) { throw std::runtime_error("disk full"); }, nullptr),
            kThreadPoolOk);
  ASSERT_EQ(thread_pool_add(
                pool, [](void* arg) { *static_cast<std::atomic<bool>*>(arg) = true; }, &ran),
            kThreadPoolOk);
  ASSERT_TRUE(WaitFor([&] { return ran.load(); }));
  EXPECT_EQ(thread_pool_destroy(pool), kThreadPoolOk);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("thread pool task failed with an unknown exception"), std::string::npos)
      << log;
  EXPECT_NE(log.find("thread pool task failed: disk full"), std::string::npos) << log;
}

}  // namespace
}  // namespace zavenko
