/*
 * Tests a pool that lends curl easy handles to callers, and a growing stack of pointers. A pool is
 * created, started, used through acquire and release, and stopped; lending and returning succeed
 * only while it runs. PoolPtr frees each pool at the end of its test, and one test environment
 * sets up libcurl for the whole run.
 */
#include "zavenko/util/http_handle_pool.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "zavenko/util/ptr_stack.h"

namespace zavenko {
namespace {

// Global curl set-up belongs before any other curl use and before threads start. GoogleTest runs
// SetUp ahead of the first test and TearDown after the last.
class CurlEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { curl_global_init(CURL_GLOBAL_DEFAULT); }
  void TearDown() override { curl_global_cleanup(); }
};
// Registration happens during static initialisation, before the tests run. GoogleTest takes
// ownership of the environment, so it must not be deleted here.
const auto* const kCurlEnvironment = ::testing::AddGlobalTestEnvironment(new CurlEnvironment);

struct PoolDeleter {
  void operator()(curl_pool* pool) const { curl_pool_free(pool); }
};
using PoolPtr = std::unique_ptr<curl_pool, PoolDeleter>;

PoolPtr StartedPool(int capacity) {
  PoolPtr pool(curl_pool_create_started(capacity));
  EXPECT_TRUE(pool);
  // Already started: a second start is refused.
  EXPECT_FALSE(curl_pool_start(pool.get()));
  return pool;
}

TEST(PtrStack, GrowsPopsInReverseAndGuardsIndexes) {
  ptr_stack* stack = ptr_stack_create(0);
  ASSERT_NE(stack, nullptr);
  // A requested capacity of 0 is raised to 1. Five pushes then end at 8, as doubling gives: 1, 2,
  // 4, 8.
  EXPECT_EQ(stack->capacity, 1);
  int values[5];
  for (int& v : values) EXPECT_EQ(ptr_stack_push(stack, &v), 0);
  EXPECT_EQ(ptr_stack_size(stack), 5);
  EXPECT_EQ(stack->capacity, 8);
  EXPECT_EQ(ptr_stack_get(stack, 0), &values[0]);
  EXPECT_EQ(ptr_stack_get(stack, 5), nullptr);
  EXPECT_EQ(ptr_stack_get(stack, -1), nullptr);
  for (int i = 4; i >= 0; --i) EXPECT_EQ(ptr_stack_pop(stack), &values[i]);
  EXPECT_EQ(ptr_stack_pop(stack), nullptr);
  EXPECT_EQ(ptr_stack_push(nullptr, values), -1);
  ptr_stack_free(stack);
}

TEST(CurlPool, HandsOutUpToCapacityThenReusesReleased) {
  PoolPtr pool = StartedPool(4);
  std::set<CURL*> handles;
  for (int i = 0; i < 4; ++i) {
    CURL* handle = nullptr;
    ASSERT_TRUE(curl_pool_acquire(pool.get(), &handle));
    ASSERT_NE(handle, nullptr);
    handles.insert(handle);
  }
  EXPECT_EQ(handles.size(), 4u);
  // The non-null marker proves that an exhausted pool clears the output. A stopped pool, tested
  // further down, leaves it untouched.
  CURL* none = reinterpret_cast<CURL*>(1);
  EXPECT_FALSE(curl_pool_acquire(pool.get(), &none));
  EXPECT_EQ(none, nullptr);
  CURL* released = *handles.begin();
  EXPECT_TRUE(curl_pool_release(pool.get(), released));
  CURL* again = nullptr;
  EXPECT_TRUE(curl_pool_acquire(pool.get(), &again));
  // The released handle is the only free one, so a full pool has to hand out exactly this one.
  EXPECT_EQ(again, released);
}

TEST(CurlPool, CapacityBelowTwoStillHoldsTheTwoStartHandles) {
  // Starting the pool provides two handles even when the requested capacity is 1; only the third
  // request fails.
  PoolPtr pool = StartedPool(1);
  CURL* a = nullptr;
  CURL* b = nullptr;
  CURL* c = nullptr;
  EXPECT_TRUE(curl_pool_acquire(pool.get(), &a));
  EXPECT_TRUE(curl_pool_acquire(pool.get(), &b));
  EXPECT_NE(a, b);
  EXPECT_FALSE(curl_pool_acquire(pool.get(), &c));
}

TEST(CurlPool, ReleasedHandleComesBackWithDefaultOptions) {
  PoolPtr pool = StartedPool(2);
  CURL* handle = nullptr;
  ASSERT_TRUE(curl_pool_acquire(pool.get(), &handle));
  // Release must clear these options, or the next borrower would inherit them. With the address
  // still set, the transfer would end in a connection error or timeout instead of the
  // malformed-address result expected below.
  curl_easy_setopt(handle, CURLOPT_URL, "http://127.0.0.1:1/");
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, 1L);
  ASSERT_TRUE(curl_pool_release(pool.get(), handle));
  CURL* reused = nullptr;
  ASSERT_TRUE(curl_pool_acquire(pool.get(), &reused));
  ASSERT_EQ(reused, handle);
  // Without the earlier address there is nothing to fetch.
  EXPECT_EQ(curl_easy_perform(reused), CURLE_URL_MALFORMAT);
}

TEST(CurlPool, RefusesWhenStoppedAndForeignHandles) {
  PoolPtr pool(curl_pool_create(2));
  ASSERT_TRUE(pool);
  CURL* untouched = reinterpret_cast<CURL*>(1);
  EXPECT_FALSE(curl_pool_acquire(pool.get(), &untouched));
  EXPECT_EQ(untouched, reinterpret_cast<CURL*>(1));
  // Stopping a pool that is not running is refused, just like starting one twice.
  EXPECT_FALSE(curl_pool_stop(pool.get()));

  ASSERT_TRUE(curl_pool_start(pool.get()));
  EXPECT_FALSE(curl_pool_start(pool.get()));
  PoolPtr other = StartedPool(2);
  CURL* foreign = nullptr;
  ASSERT_TRUE(curl_pool_acquire(other.get(), &foreign));
  EXPECT_FALSE(curl_pool_release(pool.get(), foreign));
  // The foreign release changed nothing: both handles of `pool` are still free.
  CURL* a = nullptr;
  CURL* b = nullptr;
  EXPECT_TRUE(curl_pool_acquire(pool.get(), &a));
  EXPECT_TRUE(curl_pool_acquire(pool.get(), &b));
  EXPECT_FALSE(curl_pool_release(pool.get(), nullptr));

  EXPECT_TRUE(curl_pool_stop(pool.get()));
  // A handle still lent out when the pool stops can no longer be returned.
  EXPECT_FALSE(curl_pool_release(pool.get(), a));
  EXPECT_FALSE(curl_pool_acquire(pool.get(), &a));
  EXPECT_TRUE(curl_pool_start(pool.get()));  // Can be started again.
  EXPECT_TRUE(curl_pool_acquire(pool.get(), &a));
}

TEST(CurlPool, HandleBelongsToOneCallerAtATime) {
  PoolPtr pool = StartedPool(3);
  std::mutex mutex;
  std::set<CURL*> held;
  std::atomic<int> clashes{0}, uses{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        CURL* handle = nullptr;
        // Eight threads compete for three handles, so coming away empty is a normal outcome and
        // not a failure.
        if (!curl_pool_acquire(pool.get(), &handle)) continue;
        {
          std::lock_guard<std::mutex> lock(mutex);
          // insert reports false when the handle is already in the set, which means that another
          // thread holds it at this moment.
          if (!held.insert(handle).second) clashes++;
        }
        curl_easy_setopt(handle, CURLOPT_URL, "http://127.0.0.1:1/");
        uses++;
        {
          // The handle leaves the set before it is released. In the opposite order another thread
          // could acquire and insert it first, and a clash would be counted wrongly.
          std::lock_guard<std::mutex> lock(mutex);
          held.erase(handle);
        }
        EXPECT_TRUE(curl_pool_release(pool.get(), handle));
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(clashes, 0);
  EXPECT_GT(uses, 0);
}

}  // namespace
}  // namespace zavenko
