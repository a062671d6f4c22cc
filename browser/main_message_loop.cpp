/*
 * Runs the browser process's main loop by handing each operation to the engine's UI thread
 * functions. The base class registers the single instance that Get returns, from construction to
 * destruction.
 */
#include "browser/main_message_loop.h"

#include <cassert>

#include "engine/app.h"

namespace zavenko {
namespace {
MainMessageLoop* g_main_message_loop = nullptr;
}  // namespace

MainMessageLoop* MainMessageLoop::Get() {
  assert(g_main_message_loop);
  return g_main_message_loop;
}

MainMessageLoop::MainMessageLoop() {
  assert(!g_main_message_loop);
  g_main_message_loop = this;
}

MainMessageLoop::~MainMessageLoop() {
  assert(g_main_message_loop);
  g_main_message_loop = nullptr;
}

int MainMessageLoopStd::Run() {
  // Blocks here until the task posted by Quit ends the loop.
  engine::RunMessageLoop();
  return 0;
}

void MainMessageLoopStd::Quit() {
  // Posted, so that tasks posted before the quit still run.
  engine::PostTask(engine::ThreadId::UI, [] { engine::QuitMessageLoop(); });
}

void MainMessageLoopStd::PostTask(engine::Closure task) {
  // The closure is moved, not copied, into the queue.
  engine::PostTask(engine::ThreadId::UI, std::move(task));
}

bool MainMessageLoopStd::RunsTasksOnCurrentThread() const {
  return engine::CurrentlyOn(engine::ThreadId::UI);
}

}  // namespace zavenko
