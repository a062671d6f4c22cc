// The real shell over the demo data: ProgramShellTest with the fake service on 127.0.0.1
// seeded by the demo data tool (API and resource server in one), signed in as demo/demo
// through the sign-in page. Script helpers name the shell's content frame (content()) and the
// personal centre's pane in it (pane()). UI thread only.
#pragma once

#include <string>
#include <vector>

#include "tests/browser/program_shell_fixture.h"
#include "tests/fake_service/fake_service.h"
#include "tests/fake_service/fake_store.h"
#include "tests/support/demo_service.h"
#include "zavenko/util/file_util.h"

namespace zavenko {

inline constexpr int kDemoUser = 1001;
// Script names for the frames of the shell: its content frame, and the centre's pane in it.
inline const char kFrames[] =
    "function content() { return document.getElementById('content').contentDocument; }"
    "function pane() { var c = content(), p = c && c.getElementById('pane');"
    "  return p ? p.contentDocument : null; }";

class DemoShellTest : public ProgramShellTest {
 protected:
  static void SetUpTestSuite() {
    ProgramShellTest::SetUpTestSuite();
    store_ = new zavtest::FakeStore();
    service_ = new zavtest::FakeService();
    store_->Attach(*service_);
    if (!service_->Start()) return;
    std::string error;
    seeded_ =
        zavtest::ServeDemoData(ZAV_DEMO_DATA_PATH, dir_->Join("demo"), *service_, *store_, &error);
    runner_->SetServerUrl(service_->BaseUrl());
    runner_->SetApiUrl(service_->BaseUrl());
    // The exchanges with the service take their handles from the core's pools.
    runner_->CreateJobPools();
    // Replies are received into the program's temporary folder, as the program makes it.
    CreateDirectoryTree(dir_->Join("temp"));
  }
  static void TearDownTestSuite() {
    ProgramShellTest::TearDownTestSuite();
    delete service_;
    delete store_;
  }
  void SetUp() override {
    ProgramShellTest::SetUp();
    ASSERT_TRUE(seeded_) << "no demo seed";
  }

  // Runs `expression` (with the frame helpers) until it answers.
  static std::string Ask(const engine::RefPtr<engine::Browser>& b, const std::string& tag,
                         const std::string& expression, int timeout_ms = 30000) {
    return Report(b, tag,
                  "(function() {" + std::string(kFrames) + " return " + expression + "; })()",
                  timeout_ms);
  }
  static void Run(const engine::RefPtr<engine::Browser>& b, const std::string& script) {
    b->GetMainFrame()->ExecuteJavaScript("(function() {" + std::string(kFrames) + script + "})()");
  }

  // Signs in as demo/demo on the sign-in page and waits for the shell.
  static engine::RefPtr<engine::Browser> SignIn() {
    engine::RefPtr<RootWindow> window = OpenMain("index.html");
    engine::RefPtr<engine::Browser> b = window->GetBrowser();
    EXPECT_EQ(Report(b, "signin", "document.documentElement.dataset.ready === '1' ? 'up' : null"),
              "up");
    b->GetMainFrame()->ExecuteJavaScript(
        "['username', 'password'].forEach(function(id) {"
        "  var f = document.getElementById(id); f.value = 'demo';"
        "  f.dispatchEvent(new Event('input', {bubbles: true})); });"
        "document.getElementById('submit').click();");
    EXPECT_EQ(Report(b, "shell",
                     "/main\\.html$/.test(location.href) && window.zavShell &&"
                     " document.documentElement.dataset.ready === '1' ? 'up' : null"),
              "up")
        << Console() << "\nsign-in message: "
        << Report(b, "message",
                  "document.getElementById('message').textContent + '|' + location.href")
        << "\nroutes: " << Routes();
    return b;
  }

  static std::string Routes() {
    std::string all;
    for (const auto& r : service_->Requests()) all += " " + r.route;
    return all;
  }
  static std::string UserDb() { return dir_->Join(std::to_string(kDemoUser) + ".db"); }

  static zavtest::FakeService* service_;
  static zavtest::FakeStore* store_;
  static bool seeded_;
};
inline zavtest::FakeService* DemoShellTest::service_ = nullptr;
inline zavtest::FakeStore* DemoShellTest::store_ = nullptr;
inline bool DemoShellTest::seeded_ = false;

}  // namespace zavenko
