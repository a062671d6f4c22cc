/*
 * Workers and callers meet in one mutex-guarded pool record: adding fills the slot at the tail and
 * signals, and a woken worker empties the slot at the head and runs the task with the mutex
 * released. Creation either returns a pool with its full set of workers or undoes what it built.
 * Destruction raises the shutdown flag, wakes the sleepers, joins them and then frees the record,
 * so the pointer is dead after a successful destroy.
 */
#include "zavenko/util/thread_pool.h"

#include <exception>
#include <new>

#include "zavenko/util/log_helper.h"

namespace zavenko {
namespace {

void* worker_main(void* arg) {
  thread_pool* pool = static_cast<thread_pool*>(arg);
  for (;;) {
    pthread_mutex_lock(&pool->lock);
    while (pool->count == 0 && !pool->shutdown) pthread_cond_wait(&pool->notify, &pool->lock);
    // Waiting tasks are dropped at shutdown rather than run.
    if (pool->shutdown) break;
    // Copied out under the lock, because an add may refill this slot as soon as the lock is
    // released.
    thread_pool_task task = pool->queue[pool->head];
    // Wraps at the end of the ring: with 4 slots, head 3 moves to 0.
    pool->head = (pool->head + 1) % pool->queue_size;
    pool->count -= 1;
    // Released before the task runs, so that other workers can take tasks meanwhile and the task
    // itself can add to this pool without deadlocking.
    pthread_mutex_unlock(&pool->lock);
    // A thread start routine must not let an exception out; the worker goes on, and what it
    // caught is logged rather than lost.
    try {
      task.function(task.argument);
    } catch (const std::exception& e) {
      ZAV_LOG("thread pool task failed: %s", e.what());
    } catch (...) {
      ZAV_LOG("thread pool task failed with an unknown exception");
    }
  }
  // The loop is left with the lock still held, which guards this count.
  pool->started -= 1;
  pthread_mutex_unlock(&pool->lock);
  return nullptr;
}

}  // namespace

thread_pool* thread_pool_create(int thread_count, int queue_size) {
  if (thread_count <= 0 || queue_size <= 0) return nullptr;
  thread_pool* pool = new (std::nothrow) thread_pool;
  if (!pool) return nullptr;
  try {
    pool->threads.resize(static_cast<size_t>(thread_count));
    pool->queue.resize(static_cast<size_t>(queue_size));
  } catch (...) {
    delete pool;
    return nullptr;
  }
  pool->thread_count = thread_count;
  pool->queue_size = queue_size;
  if (pthread_mutex_init(&pool->lock, nullptr) != 0) {
    delete pool;
    return nullptr;
  }
  if (pthread_cond_init(&pool->notify, nullptr) != 0) {
    pthread_mutex_destroy(&pool->lock);
    delete pool;
    return nullptr;
  }
  // Under the lock, so that workers already running see settled counters.
  pthread_mutex_lock(&pool->lock);
  for (int i = 0; i < thread_count; ++i) {
    if (pthread_create(&pool->threads[static_cast<size_t>(i)], nullptr, worker_main, pool) != 0)
      break;
    pool->launched += 1;
    pool->started += 1;
  }
  bool complete = pool->launched == thread_count;
  pthread_mutex_unlock(&pool->lock);
  if (!complete) {
    // Joins the workers that did start; only those, since the other ids were never set.
    thread_pool_destroy(pool);
    return nullptr;
  }
  return pool;
}

int thread_pool_add(thread_pool* pool, void (*function)(void*), void* argument) {
  if (!pool || !function) return kThreadPoolInvalid;
  if (pthread_mutex_lock(&pool->lock) != 0) return kThreadPoolLockFailed;
  int result = kThreadPoolOk;
  // Head equals tail both in an empty ring and in a full one, so only the count tells them apart.
  if (pool->count == pool->queue_size) {
    result = kThreadPoolQueueFull;
  } else if (pool->shutdown) {
    result = kThreadPoolShutdown;
  } else {
    pool->queue[static_cast<size_t>(pool->tail)] = {function, argument};
    pool->tail = (pool->tail + 1) % pool->queue_size;
    pool->count += 1;
    if (pthread_cond_signal(&pool->notify) != 0) result = kThreadPoolLockFailed;
  }
  if (pthread_mutex_unlock(&pool->lock) != 0) return kThreadPoolLockFailed;
  return result;
}

int thread_pool_destroy(thread_pool* pool) {
  if (!pool) return kThreadPoolInvalid;
  if (pthread_mutex_lock(&pool->lock) != 0) return kThreadPoolLockFailed;
  if (pool->shutdown) {
    pthread_mutex_unlock(&pool->lock);
    return kThreadPoolShutdown;
  }
  pool->shutdown = true;
  int launched = pool->launched;
  bool woke = pthread_cond_broadcast(&pool->notify) == 0;
  bool unlocked = pthread_mutex_unlock(&pool->lock) == 0;
  if (!woke || !unlocked) return kThreadPoolLockFailed;
  int result = kThreadPoolOk;
  // Joined without the lock, since each worker must take it again to see the flag and leave.
  for (int i = 0; i < launched; ++i) {
    if (pthread_join(pool->threads[static_cast<size_t>(i)], nullptr) != 0)
      result = kThreadPoolJoinFailed;
  }
  if (result == kThreadPoolOk) thread_pool_free(pool);
  return result;
}

int thread_pool_free(thread_pool* pool) {
  if (!pool) return -1;
  pthread_mutex_lock(&pool->lock);
  int running = pool->started;
  pthread_mutex_unlock(&pool->lock);
  // A worker still counted here may yet touch the mutex, so nothing is destroyed; after the joins
  // in thread_pool_destroy the count is 0.
  if (running > 0) return -1;
  pthread_mutex_destroy(&pool->lock);
  pthread_cond_destroy(&pool->notify);
  delete pool;
  return 0;
}

}  // namespace zavenko
