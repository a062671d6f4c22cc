// A fixed set of POSIX worker threads running tasks from a bounded ring queue, first in
// first out. The application's job pools are built on it. Every call may come from any
// thread, a task included (a task may add tasks to its own pool).
#pragma once

#include <pthread.h>

#include <vector>

namespace zavenko {

// Results of thread_pool_add and thread_pool_destroy.
enum ThreadPoolCode {
  kThreadPoolOk = 0,
  kThreadPoolInvalid = -1,     // Null pool or null function.
  kThreadPoolLockFailed = -2,  // Locking, unlocking or signalling failed.
  kThreadPoolQueueFull = -3,   // Add only.
  kThreadPoolShutdown = -4,    // The pool is shutting down.
  kThreadPoolJoinFailed = -5,  // Destroy only.
};

struct thread_pool_task {
  void (*function)(void*) = nullptr;
  void* argument = nullptr;
};

struct thread_pool {
  pthread_mutex_t lock;
  pthread_cond_t notify;
  std::vector<pthread_t> threads;       // The first `launched` entries are real threads.
  std::vector<thread_pool_task> queue;  // Ring of queue_size slots; guarded by lock.
  int thread_count = 0;
  int queue_size = 0;
  int head = 0;           // Guarded by lock.
  int tail = 0;           // Guarded by lock.
  int count = 0;          // Guarded by lock.
  bool shutdown = false;  // Guarded by lock.
  int started = 0;        // Workers running; guarded by lock.
  int launched = 0;       // Threads created, to be joined; set before any worker leaves.
};

// A pool of `thread_count` workers and room for `queue_size` waiting tasks; null when a
// size is not positive or the pool cannot be built.
thread_pool* thread_pool_create(int thread_count, int queue_size);

// Queues `function(argument)`. 0, or -1, -2, -3 (full, tested before shutdown) or -4.
int thread_pool_add(thread_pool* pool, void (*function)(void*), void* argument);

// Stops the pool: tasks still waiting are dropped, running tasks finish and every worker is
// joined; then the pool is freed. 0, or -1, -2, -4 (already shutting down) or -5 (a join
// failed; the pool is then left allocated).
int thread_pool_destroy(thread_pool* pool);

// Frees a pool whose workers have all ended: 0, or -1 when null or workers still run.
int thread_pool_free(thread_pool* pool);

}  // namespace zavenko
