// Named threads and task posting. UI is the GTK main loop of the browser process, RENDERER
// the main thread of a web process; IO and FILE are the layer's own first-in first-out task
// runners. Tasks posted from one thread to one target run in the order posted.
#pragma once

#include <cstdint>
#include <functional>

namespace zavenko {
namespace engine {

enum class ThreadId { UI, IO, FILE, RENDERER };

using Closure = std::function<void()>;

// False when the target thread does not run in this process (or has stopped); the task is
// then dropped.
bool PostTask(ThreadId thread, Closure task);
bool PostDelayedTask(ThreadId thread, Closure task, int64_t delay_ms);
bool CurrentlyOn(ThreadId thread);

// What posting runs on. The layer installs its own when it starts; the test double installs
// one that queues tasks until a test runs them.
class TaskBackend {
 public:
  virtual ~TaskBackend() = default;
  virtual bool PostTask(ThreadId thread, Closure task, int64_t delay_ms) = 0;
  virtual bool CurrentlyOn(ThreadId thread) const = 0;
};

// Installs `backend` (not owned) and answers the previous one; null removes it.
TaskBackend* SetTaskBackend(TaskBackend* backend);

}  // namespace engine
}  // namespace zavenko
