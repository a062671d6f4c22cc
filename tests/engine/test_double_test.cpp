// The test double as code above the layer uses it: posting from "another thread", running the
// queues, and a browser that records and refuses once closed.
#include <gtest/gtest.h>

#include "engine/command_line.h"
#include "engine/testing/test_layer.h"

namespace zavenko {
namespace engine {
namespace {

// Nothing runs at posting time; RunUntilIdle drains the queues on the calling thread while
// CurrentlyOn answers for the thread being played.
TEST(TestDouble, RunsPostedTasksOnTheirThreadAndRecordsMessages) {
  testing::TestTaskBackend tasks;
  RefPtr<testing::TestBrowser> browser(new testing::TestBrowser(7));
  std::vector<std::string> seen;
  PostTask(ThreadId::FILE, [&] {
    seen.push_back(CurrentlyOn(ThreadId::FILE) ? "file" : "?");
    auto m = ProcessMessage::Create("JsExt.Reply");
    m->GetArgumentList()->SetInt(0, 1);
    // The message is captured by value, which keeps it alive after the FILE task has returned.
    PostTask(ThreadId::UI, [&, m] {
      seen.push_back(CurrentlyOn(ThreadId::UI) ? "ui" : "?");
      browser->SendProcessMessage(m);
    });
  });
  PostDelayedTask(
      ThreadId::IO, [&] { seen.push_back("io"); }, 250);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(tasks.DelaysPosted(ThreadId::IO), std::vector<int64_t>{250});
  // The count of three includes the UI task that the FILE task posts during the run. The 250 ms
  // delay is recorded but not waited for, and "io" even comes first.
  EXPECT_EQ(tasks.RunUntilIdle(), 3);
  EXPECT_EQ(seen, (std::vector<std::string>{"io", "file", "ui"}));
  ASSERT_EQ(browser->sent().size(), 1u);
  EXPECT_EQ(browser->sent()[0]->GetName(), "JsExt.Reply");
  browser->CloseBrowser();
  EXPECT_FALSE(browser->SendProcessMessage(ProcessMessage::Create("late")));
  EXPECT_EQ(browser->sent().size(), 1u);
}

TEST(CommandLine, SwitchesValuesAndArguments) {
  // One or two dashes both introduce a switch, and one without "=" has an empty value. After a
  // bare "--" everything is an argument, even "--not-a-switch"; the program name is not listed
  // among them.
  const char* argv[] = {
      "zavclient", "--background-color=#fff", "-multi-threaded-message-loop", "token=abc",
      "--",        "--not-a-switch"};
  RefPtr<CommandLine> cl = CommandLine::Create();
  cl->InitFromArgv(6, argv);
  EXPECT_EQ(cl->GetSwitchValue("background-color"), "#fff");
  EXPECT_TRUE(cl->HasSwitch("multi-threaded-message-loop"));
  EXPECT_EQ(cl->GetSwitchValue("multi-threaded-message-loop"), "");
  EXPECT_FALSE(cl->HasSwitch("not-a-switch"));
  EXPECT_EQ(cl->GetArguments(), (std::vector<std::string>{"token=abc", "--not-a-switch"}));
}

}  // namespace
}  // namespace engine
}  // namespace zavenko
