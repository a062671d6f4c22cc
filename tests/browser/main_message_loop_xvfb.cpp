// The main loop over GTK: tasks from any thread, posted before the loop runs, run on the main
// thread in their order; Quit ends Run with 0 after them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <thread>

#include "browser/main_context_impl.h"
#include "browser/main_message_loop.h"
#include "browser/window_util.h"

namespace zavenko {
namespace {

TEST(MainMessageLoop, TasksFromAnyThreadRunInOrderBeforeQuit) {
  auto cl = engine::CommandLine::Create();
  MainContextImpl ctx(cl, true);
  engine::Settings settings;
  settings.ephemeral = true;
  ASSERT_TRUE(ctx.Initialize(nullptr, nullptr, settings)) << "no display: run under xvfb-run";
  EXPECT_NE(ctx.GetRootWindowManager(), nullptr);
  EXPECT_GT(GetDisplayScaleFactor(), 0.0f);

  MainMessageLoopStd loop;
  EXPECT_TRUE(loop.RunsTasksOnCurrentThread());
  std::vector<int> ran;
  bool off_main = false;
  // A delayed task waits its time even when posted first.
  engine::PostDelayedTask(
      engine::ThreadId::UI, [&] { ran.push_back(1000); }, 30);
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i)
      MainMessageLoop::Get()->PostClosure([&, i] {
        if (!MainMessageLoop::Get()->RunsTasksOnCurrentThread()) off_main = true;
        ran.push_back(i);
      });
    engine::PostDelayedTask(
        engine::ThreadId::UI, [] { MainMessageLoop::Get()->Quit(); }, 100);
  });
  worker.join();
  EXPECT_EQ(loop.Run(), 0);
  ASSERT_EQ(ran.size(), 101u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[i], i);
  EXPECT_EQ(ran[100], 1000);
  EXPECT_FALSE(off_main);
  ctx.Shutdown();
}

}  // namespace
}  // namespace zavenko
