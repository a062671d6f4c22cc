// The browser process's main-thread loop behind one small interface. One instance per process,
// reached through MainMessageLoop::Get. Both loop kinds of the shell run on GTK's main loop:
// with or without "multi-threaded-message-loop" the entry creates MainMessageLoopStd.
#pragma once

#include "engine/thread.h"

namespace zavenko {

class MainMessageLoop {
 public:
  static MainMessageLoop* Get();

  // Runs until Quit; answers the exit code (0).
  virtual int Run() = 0;
  virtual void Quit() = 0;
  // Any thread; tasks run on the main thread in the order posted.
  virtual void PostTask(engine::Closure task) = 0;
  virtual bool RunsTasksOnCurrentThread() const = 0;
  // Dialogs are GTK windows served by the same loop: nothing to remember.
  virtual void SetCurrentModelessDialog(void* window) = 0;

  void PostClosure(engine::Closure closure) { PostTask(std::move(closure)); }

 protected:
  MainMessageLoop();
  virtual ~MainMessageLoop();

 private:
  MainMessageLoop(const MainMessageLoop&) = delete;
  MainMessageLoop& operator=(const MainMessageLoop&) = delete;
};

class MainMessageLoopStd : public MainMessageLoop {
 public:
  MainMessageLoopStd() = default;
  int Run() override;
  void Quit() override;
  void PostTask(engine::Closure task) override;
  bool RunsTasksOnCurrentThread() const override;
  void SetCurrentModelessDialog(void*) override {}
};

}  // namespace zavenko
