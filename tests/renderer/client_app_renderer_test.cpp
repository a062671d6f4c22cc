// The renderer application: which delegate takes which message, the neutral answers of the
// installed delegates, and the focus report.
#include "renderer/client_app_renderer.h"

#include <gtest/gtest.h>

#include <ctime>

#include "renderer/client_renderer.h"
#include "tests/renderer/app_fixture.h"
#include "tests/support/loopback_server.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/build_settings.h"

namespace zavenko {
namespace testing {
namespace {

using engine::ProcessMessage;
using engine::RefPtr;
using engine::ThreadId;

// The current thread is set to RENDERER before the application is built. The application is
// declared last and so destroyed first, while the browser, the folder and the task backend it was
// used with still exist.
class RendererApp : public ::testing::Test {
 protected:
  RendererApp() : browser(new engine::testing::TestBrowser(3)) {
    tasks.SetCurrentThread(ThreadId::RENDERER);
    app.reset(new ClientAppRenderer(dir.path()));
    app->OnWebKitInitialized();
  }
  engine::testing::TestTaskBackend tasks;
  zavtest::TempDir dir;
  RefPtr<engine::testing::TestBrowser> browser;
  std::unique_ptr<ClientAppRenderer> app;
};

// The web process reads "zavclient.ini" of the program folder before it builds its runner,
// so the runner's addresses and its time server are the ini's.
TEST(RendererAppSettings, TheIniOfTheProgramFolderReachesTheRunner) {
  engine::testing::TestTaskBackend tasks;
  tasks.SetCurrentThread(ThreadId::RENDERER);
  zavtest::TempDir dir;
  // A time server on this machine. Its port is known only at run time and is written into the ini
  // below.
  zavtest::LoopbackServer clock(zavtest::LoopbackServer::TimeAnswer(time(nullptr)));
  dir.WriteFile("zavclient.ini",
                "[zavclient]\nserverBase=http://127.0.0.1:9/moved/\n"
                "interfaceBase=http://127.0.0.1:9/api/\ntimeServer=127.0.0.1\ntimePort=" +
                    std::to_string(clock.port()) + "\n");
  {
    ClientAppRenderer app(dir.path());
    EXPECT_EQ(app.runner()->GetServerUrl(), "http://127.0.0.1:9/moved/");
    EXPECT_EQ(app.runner()->GetApiUrl(), "http://127.0.0.1:9/api/");
    app.runner()->SetArgToken("");
    // The checks run on their own, so the connection count is final only after this wait.
    app.runner()->WaitForNetChecks();
    EXPECT_EQ(clock.connections(), 1);
    // Tasks posted meanwhile run while the application still exists; it goes at the end of this
    // block.
    tasks.RunPending(ThreadId::RENDERER);
  }
  // The ini's values went into settings shared by the whole process, so the defaults are put back
  // for the tests that follow.
  SetBuildSettings(DefaultBuildSettings());
}

class Node : public DomNode {
 public:
  explicit Node(bool editable) : editable_(editable) {}
  bool IsEditable() const override { return editable_; }

 private:
  bool editable_;
};

TEST_F(RendererApp, EachMessageHasAtMostOneTaker) {
  struct Case {
    const char* name;
    bool taken;
  } cases[] = {
      {"zavQueryMsg", true},        {"Process.LoginInfo", true},   {"Process.Logout", true},
      {"JsExt.UzfDownload", true},  {"JsExt.WavUpload", true},     {"JsExt.Recording", true},
      {"JsExt.Recording#k", false}, {"JsExt.SyncTaskList", false}, {"Nobody.Claims", false}};
  EXPECT_EQ(5u, app->delegates().size());
  for (const Case& c : cases) {
    RefPtr<ProcessMessage> m = ProcessMessage::Create(c.name);
    // Offers the message to every delegate directly and goes on after a claim. Asking the
    // application alone would not show two delegates claiming the same name.
    int takers = 0;
    for (auto& d : app->delegates())
      if (d->OnProcessMessageReceived(app.get(), RefPtr<engine::Browser>(browser.get()), m))
        ++takers;
    // "JsExt.Recording" is taken but "JsExt.Recording#k" is not: that name is claimed only when it
    // is exact.
    EXPECT_EQ(c.taken ? 1 : 0, takers) << c.name;
    EXPECT_EQ(c.taken, app->OnProcessMessageReceived(RefPtr<engine::Browser>(browser.get()), m))
        << c.name;
  }
  // Runs what the taken messages may have queued while the fixture still stands.
  tasks.RunPending(ThreadId::RENDERER);
}

TEST_F(RendererApp, InstalledDelegatesNeitherCancelNorLoad) {
  EXPECT_FALSE(app->OnBeforeNavigation(RefPtr<engine::Browser>(browser.get()),
                                       browser->GetMainFrame(), "http://webapps/x.html", 0, false));
  EXPECT_FALSE(app->GetLoadHandler());
}

TEST_F(RendererApp, FocusReportsOnlyChangesOfEditability) {
  // editable, editable, not editable, no node, editable
  RefPtr<DomNode> steps[] = {new Node(true), new Node(true), new Node(false), nullptr,
                             new Node(true)};
  for (auto& node : steps)
    app->OnFocusedNodeChanged(RefPtr<engine::Browser>(browser.get()), browser->GetMainFrame(),
                              node);
  std::string reports;
  for (auto& m : browser->sent()) {
    ASSERT_EQ(kFocusedNodeChangedMessage, m->GetName());
    reports += DescribeList(m->args()) + ";";
  }
  // True from the first step, false from the third and true from the fifth.
  EXPECT_EQ("bool:true;bool:false;bool:true;", reports);
}

}  // namespace
}  // namespace testing
}  // namespace zavenko
