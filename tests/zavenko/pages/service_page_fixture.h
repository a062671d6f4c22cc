// What the WebKit page suites over the fake service share, on the test's main thread: one
// program folder with the program's pages, the fake service on 127.0.0.1 (its files under
// the folder's res/ answer as the resource server), a runner with its job pools pointed at
// it with user 7 current, and the page engine; the harness window opens with the shell's
// client (ShellClient) or the suite's own.
//
// A suite's SetUpTestSuite calls StartSuite, then adds what is its own: the store's answers
// (AnswerFromStore), the account it signs in with (SignIn), rows of its databases.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "engine/app.h"
#include "tests/fake_service/fake_service.h"
#include "tests/fake_service/fake_store.h"
#include "tests/support/page_engine.h"
#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"
#include "tests/zavenko/pages/page_window_fixture.h"
#include "tests/zavenko/pages/shell_client.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/time_text.h"

namespace zavtest {

// Script for a harness over a page that marks itself ready (data-ready="1"): done(list)
// reports, ready(d), and count, text and shown of a selector in the framed page, and fits()
// (nothing wider than the window).
inline constexpr char kReadyPageHelpers[] = R"(
function done(values) { app.sendMessage('Test.Done', values.map(String)); }
function ready(d) { return !!d && d.documentElement.dataset.ready === '1'; }
function count(sel) { return doc().querySelectorAll(sel).length; }
function text(sel) { var n = doc().querySelector(sel); return n ? n.textContent.trim() : '<none>'; }
function shown(sel) { var n = doc().querySelector(sel); return !!n && !n.hidden && n.offsetHeight > 0; }
function fits() { var d = doc().documentElement; return d.scrollWidth <= d.clientWidth; }
)";

class ServicePageFixture : public ::testing::Test {
 protected:
  static constexpr int kUserId = 7;

  // The folder, the service, the runner and the engine; `before_engine` adds to the folder
  // what must be there before the web process starts. ok_ says whether the engine started.
  static void StartSuite(const std::function<void()>& before_engine = nullptr) {
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
    dir_ = new TempDir();
    fake_ = new FakeService();
    runner_ = new zavenko::ZavRunner();
    runner_->SetAppDir(dir_->path());
    dir_->WriteFile("temp/.made", "");
    runner_->CreateJobPools();
    ASSERT_TRUE(zavenko::CopyDirectoryTree(ZAV_WEBAPPS_DIR, dir_->Join("rorivivozu")));
    zavenko::CreateDirectoryTree(ZAV_PAGE_SHOTS_DIR);
    if (before_engine) before_engine();
    ok_ = fake_->Start() && StartPageEngine(ZAV_TEST_WEBEXT_DIR, dir_->path());
    if (!ok_) return;
    fake_->SetStaticRoot(dir_->Join("res"));
    runner_->SetServerUrl(fake_->BaseUrl());
    runner_->SetCurUserId(kUserId);
    ASSERT_TRUE(runner_->GetUserDb()->isOpen());
    ASSERT_TRUE(runner_->GetSysDb()->isOpen());
  }
  static void SetUpTestSuite() { StartSuite(); }
  // The service answers from a store of its own data rather than its fixed reply tables.
  static void AnswerFromStore() {
    store_ = new FakeStore();
    store_->Attach(*fake_);
  }
  // The service knows "t"/"p" as user 7 with `session_key`, and the runner holds that key.
  static void SignIn(uint64_t session_key) {
    FakeAccount account;
    account.userName = "t";
    account.password = "p";
    account.userId = kUserId;
    account.sessionKey = session_key;
    fake_->AddAccount(account);
    runner_->SetSessionKey(session_key);
  }
  static void TearDownTestSuite() {
    if (ok_) zavenko::engine::Shutdown();
    delete runner_;
    fake_->Stop();
    delete store_;
    delete fake_;
    delete dir_;
    runner_ = nullptr;
    store_ = nullptr;
    fake_ = nullptr;
    dir_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(ok_) << "no display: run under scripts/with-display.sh"; }

  static void User(const std::string& sql) { ExecSql(dir_->Join("7.db"), sql); }
  static void Sys(const std::string& sql) { ExecSql(dir_->Join("sys.db"), sql); }
  static std::string UserOne(const std::string& sql) {
    return RawSqlite(dir_->Join("7.db")).One(sql);
  }
  // `t` as the databases store a time: yyyyMMddHHmmss, local.
  static std::string Stamp(int64_t t) {
    std::tm local{};
    zavenko::ToLocalTime(local, t);
    return zavenko::FormatTimestamp14(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                      local.tm_hour, local.tm_min, local.tm_sec);
  }

  // Opens `html` (a HarnessPage) in a window of the given size with a fresh `Client` of the
  // folder; the page's report, with the screenshot kept as page-shots/<shot>.png.
  template <class Client = zavenko::ShellClient>
  static std::vector<std::string> OpenHarness(const std::string& shot, const std::string& html,
                                              int width = 1024, int height = 640) {
    zavenko::engine::RefPtr<Client> client(new Client(dir_->path()));
    return OpenHarnessWindow(*dir_, shot, html, client, width, height, true, nullptr, 60000);
  }

  // Opens `page` in a harness that waits for the page's script and reports what `script`
  // gathers from it with kReadyPageHelpers (done(list)); keeps the screenshot as
  // page-shots/<shot>.png. A suite whose pages want other helpers has its own Run.
  static std::vector<std::string> Run(const std::string& shot, const std::string& page,
                                      const std::string& script) {
    return OpenHarness(shot, HarnessPage(page, kReadyPageHelpers + script));
  }

  static inline TempDir* dir_ = nullptr;
  static inline FakeService* fake_ = nullptr;
  static inline FakeStore* store_ = nullptr;  // only after AnswerFromStore
  static inline zavenko::ZavRunner* runner_ = nullptr;
  static inline bool ok_ = false;
};

}  // namespace zavtest
