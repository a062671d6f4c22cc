/*
 * Forwards posting and thread queries to one process-wide backend held in an atomic pointer;
 * without a backend they answer false, and an empty closure is refused before it reaches one.
 */
#include "engine/thread.h"

#include <atomic>

namespace zavenko {
namespace engine {
namespace {
std::atomic<TaskBackend*> g_backend{nullptr};
}  // namespace

TaskBackend* SetTaskBackend(TaskBackend* backend) { return g_backend.exchange(backend); }

bool PostTask(ThreadId thread, Closure task) { return PostDelayedTask(thread, std::move(task), 0); }

bool PostDelayedTask(ThreadId thread, Closure task, int64_t delay_ms) {
  TaskBackend* b = g_backend.load();
  return b && task && b->PostTask(thread, std::move(task), delay_ms);
}

bool CurrentlyOn(ThreadId thread) {
  TaskBackend* b = g_backend.load();
  return b && b->CurrentlyOn(thread);
}

}  // namespace engine
}  // namespace zavenko
