// The roads through the real shell: WebKitGTK under a display with the program's renderer,
// every request handler and the query dispatcher in this process, against the fake service on
// 127.0.0.1 seeded with the demo data set (build/demo). UI thread only.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/app.h"
#include "tests/fake_service/fake_seed.h"
#include "tests/fake_service/fake_service.h"
#include "tests/fake_service/fake_store.h"
#include "tests/zavenko/pages/page_window_fixture.h"
#include "tests/zavenko/pages/shell_client.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/program_folders.h"

namespace zavenko {

using engine::Browser;
using engine::ProcessMessage;
using engine::RefPtr;

// Script the steps share: frames of the shell, its navigation, and waiting on a condition.
inline const char kShellScript[] = R"(
function frameDoc(d, id) { var f = d && d.getElementById(id); return f && f.contentDocument; }
function content() { return frameDoc(doc(), 'content'); }
function popup() { return frameDoc(doc(), 'popup'); }
function loaded(d) { return d && d.readyState === 'complete' && d.body && d.body.children.length > 0; }
function page(d) { return d ? d.location.pathname.split('/').pop() : ''; }
function names(d, sel) {
  return [].map.call(d.querySelectorAll(sel), function(n) { return n.textContent.trim(); }).join(',');
}
function nav(label) {
  var links = doc().querySelectorAll('#nav a');
  for (var i = 0; i < links.length; i++) if (links[i].textContent === label) return links[i];
  return null;
}
var reported = false;
function done(values) {
  if (reported) return;
  reported = true;
  app.sendMessage('Test.Done', values.map(String));
}
// What the shell shows when a step never comes, so that the failure says where it stopped.
setTimeout(function() {
  var c = content(), p = popup();
  done(['stopped', win().location.pathname, c ? c.location.href : '', p ? p.location.href : '',
        doc().documentElement.dataset.menu, doc().documentElement.dataset.books,
        doc().documentElement.dataset.exercise,
        doc().getElementById('content').getAttribute('src'), c ? c.readyState : '']);
}, 25000);
function onShell() {
  return /main\.html$/.test(win().location.href) && doc().documentElement.dataset.menu === '1' &&
         doc().documentElement.dataset.books === '1' &&
         doc().documentElement.dataset.exercise === '1' &&
         // The homework comes down as the shell starts; a navigation made meanwhile was once
         // lost on a loaded machine.
         doc().documentElement.dataset.tasks === '1' &&
         // So does the dubbing catalogue, whose pages come a second apart: a road that ended
         // before it would leave its walk running past the test's core.
         doc().documentElement.dataset.films === '1' &&
         // A navigation started while the first page still loads can be lost.
         loaded(content()) && page(content()) === 'main_afterlogin.tpl';
}
)";

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The fixture of a road: the fake service seeded with the demo data set as `make run` seeds
// it, the program folder of the test, and the sign-in. Screenshots are named after
// `shot_prefix` and the step.
class DemoRoadTest : public zavtest::PageWindowFixture<ShellClient> {
 protected:
  explicit DemoRoadTest(std::string shot_prefix) : shot_prefix_(std::move(shot_prefix)) {}

  void SetUp() override {
    ResetFolder(0);
    WriteDemoUserRows();
    setenv("XDG_CONFIG_HOME", dir_->Join("config").c_str(), 1);
    std::filesystem::create_directories(dir_->Join(kTempFolder));
    store_.Attach(service_);
    ASSERT_TRUE(service_.Start());
    // The demo's pictures and downloads name the resource server of `make run`; here the
    // fake serves the same tree.
    std::string seed = ReadFile(std::string(ZAV_DEMO_DIR) + "/seed.json");
    ASSERT_FALSE(seed.empty()) << "no demo data set in " << ZAV_DEMO_DIR;
    const std::string make_run = "http://127.0.0.1:18081/";
    for (size_t at = seed.find(make_run); at != std::string::npos; at = seed.find(make_run, at + 1))
      seed.replace(at, make_run.size(), service_.BaseUrl());
    dir_->WriteFile("seed.json", seed);
    std::vector<zavtest::FakeAccount> accounts;
    std::string error;
    ASSERT_TRUE(zavtest::LoadFakeSeed(dir_->Join("seed.json"), store_, &accounts, &error)) << error;
    for (const auto& a : accounts) service_.AddAccount(a);
    service_.SetStaticRoot(std::string(ZAV_DEMO_DIR) + "/resources");
    runner_.SetServerUrl(service_.BaseUrl());
    runner_.SetApiUrl(service_.BaseUrl());
    runner_.CreateJobPools();
  }
  void TearDown() override { service_.Stop(); }

  std::vector<std::string> Run(const std::string& shot, const std::string& page,
                               const std::string& checks) {
    RefPtr<ShellClient> client(new ShellClient(dir_->path()));
    return OpenHarness(shot_prefix_ + shot, zavtest::HarnessPage(page, kShellScript + checks),
                       client, 1280, 800, true);
  }

  // Signs in as demo/demo on the sign-in page and waits for the shell with its menu and
  // books; the navigation's labels.
  std::vector<std::string> SignIn() {
    return Run("shell", "index.html", R"(
when(function() { return doc().documentElement.dataset.ready === '1'; }, function() {
  doc().getElementById('username').value = 'demo';
  doc().getElementById('password').value = 'demo';
  doc().getElementById('submit').click();
  when(onShell, function() { done([names(doc(), '#nav a')]); });
});
)");
  }

  zavtest::FakeService service_;
  zavtest::FakeStore store_;

 private:
  // The demo user's rows that no sync brings (the mock exams, a joined stage), written into its
  // database as `make run` writes them.
  void WriteDemoUserRows() {
    const std::filesystem::path rows = std::filesystem::path(ZAV_DEMO_DIR) / "userdb";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(rows, ec)) {
      if (entry.path().extension() != ".sql") continue;
      const std::string db = dir_->Join(entry.path().stem().string() + ".db");
      sqlite3* raw = nullptr;
      ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK) << db;
      std::unique_ptr<sqlite3, int (*)(sqlite3*)> handle(raw, sqlite3_close);
      char* error = nullptr;
      const int rc = sqlite3_exec(handle.get(), ReadFile(entry.path().string()).c_str(), nullptr,
                                  nullptr, &error);
      const std::string message = error ? error : "";
      sqlite3_free(error);
      ASSERT_EQ(rc, SQLITE_OK) << message;
    }
  }

  const std::string shot_prefix_;
};

}  // namespace zavenko
