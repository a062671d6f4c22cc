// A suite's real shell over a temporary program folder that holds the program's own pages:
// the engine with the program's web-process extension, the root window manager, the core,
// and the console log through which pages report (ClientHandler writes it). Pages are read
// through reports: a script run in the main frame logs "<tag><text>" once its answer is
// there. Screenshots go to build/page-shots/. UI thread only.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "browser/main_message_loop.h"
#include "browser/root_window_manager.h"
#include "engine/app.h"
#include "engine/window.h"
#include "tests/browser/window_test_context.h"
#include "tests/support/exam_window_receiver.h"
#include "tests/support/temp_dir.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/file_util.h"

namespace zavenko {

class ProgramShellTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A runtime folder of its own, and the exam window's name held for the whole program:
    // other tests' hand-overs and notices never meet this one's windows.
    runtime_ = new zavtest::TempDir();
    setenv("XDG_RUNTIME_DIR", runtime_->path().c_str(), 1);
    exam_ = new zavtest::ExamWindowReceiver();
    dir_ = new zavtest::TempDir();
    std::filesystem::copy(ZAV_WEBAPPS_DIR, dir_->Join("rorivivozu"),
                          std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(ZAV_PAGE_SHOTS_DIR);
    runner_ = new ZavRunner();
    runner_->SetAppDir(dir_->path());
    // Requests that reach for the service end at once.
    runner_->SetServerUrl("http://127.0.0.1:1/");
    runner_->SetApiUrl("http://127.0.0.1:1/");
    context_ = new WindowTestContext(dir_->path());
    ok_ = StartWindowEngine(ZAV_WEBEXT_DIR, *dir_);
    if (ok_) context_->manager = std::make_unique<RootWindowManager>(true);
  }
  static void TearDownTestSuite() {
    if (ok_) {
      context_->manager.reset();
      engine::Shutdown();
    }
    delete context_;
    delete runner_;
    delete dir_;
    delete exam_;
    delete runtime_;
  }
  void SetUp() override {
    ASSERT_TRUE(ok_) << "no display: run under scripts/with-display.sh";
    DeleteDirectoryTree(dir_->Join("console.log"));
    runner_->SetLoggedIn(false);
  }
  void TearDown() override {
    for (int i = 0; i < 50 && manager()->window_count() > 0; ++i) {
      if (engine::RefPtr<RootWindow> w = manager()->GetMainWindow()) w->Close(true);
      engine::RunMessageLoopUntil([] { return false; }, 100);
    }
  }

  static RootWindowManager* manager() { return context_->manager.get(); }

  // The main window as the program opens it, on a page of the program's folder.
  static engine::RefPtr<RootWindow> OpenMain(const std::string& page) {
    return manager()->CreateRootWindow(false, false, false,
                                       {0, 0, kLoggedOutWidth, kLoggedOutHeight},
                                       "http://webapps/rorivivozu/" + page);
  }

  static std::string Console() {
    std::string text;
    ReadFileToString(dir_->Join("console.log"), text);
    return text;
  }

  // Runs `expression` in the main frame of `browser` until it answers a text (not null),
  // which it logs after `tag`; answers that text, or "<none>" when none came in time. The
  // expression is tried again whenever the loop has run a while, so it may wait for a load.
  static std::string Report(const engine::RefPtr<engine::Browser>& browser, const std::string& tag,
                            const std::string& expression, int timeout_ms = 20000) {
    const std::string marker = "Message: " + tag + "|";
    const std::string script = "(function() { var r = null; try { r = (" + expression +
                               "); } catch (e) {} if (r !== null && r !== undefined) "
                               "console.log('" +
                               tag + "|' + r); })();";
    auto next = std::chrono::steady_clock::now();
    std::string found = "<none>";
    engine::RunMessageLoopUntil(
        [&] {
          std::string log = Console();
          size_t at = log.find(marker);
          if (at != std::string::npos) {
            at += marker.size();
            found = log.substr(at, log.find("\r\n", at) - at);
            return true;
          }
          if (std::chrono::steady_clock::now() >= next) {
            browser->GetMainFrame()->ExecuteJavaScript(script);
            next = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
          }
          return false;
        },
        timeout_ms);
    return found;
  }

  // Keeps the window's picture as page-shots/<name>.png; false when there is none or it is
  // one colour only.
  static bool Shot(const engine::RefPtr<engine::Browser>& browser, const std::string& name) {
    bool taken = false;
    engine::Snapshot shot;
    engine::TakeSnapshot(browser, std::string(ZAV_PAGE_SHOTS_DIR) + "/" + name + ".png",
                         [&](const engine::Snapshot& s) {
                           shot = s;
                           taken = true;
                         });
    engine::RunMessageLoopUntil([&] { return taken; }, 10000);
    if (!shot.ok()) return false;
    for (uint32_t p : shot.pixels)
      if (p != shot.pixels[0]) return true;
    return false;
  }

  static zavtest::TempDir* runtime_;
  static zavtest::ExamWindowReceiver* exam_;
  static zavtest::TempDir* dir_;
  static ZavRunner* runner_;
  static WindowTestContext* context_;
  static bool ok_;
};
inline zavtest::TempDir* ProgramShellTest::runtime_ = nullptr;
inline zavtest::ExamWindowReceiver* ProgramShellTest::exam_ = nullptr;
inline zavtest::TempDir* ProgramShellTest::dir_ = nullptr;
inline ZavRunner* ProgramShellTest::runner_ = nullptr;
inline WindowTestContext* ProgramShellTest::context_ = nullptr;
inline bool ProgramShellTest::ok_ = false;

}  // namespace zavenko
