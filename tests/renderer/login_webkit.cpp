// Signing in for real: WebKitGTK under a display, the program's renderer application in the
// web process, the browser's delegate set with every handler file, and the fake service on
// 127.0.0.1. A page signs in through "JsExt.NetLogin"; its renderer then knows the user, and
// so does the web process of a window opened after that one crashed.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/renderer_start.h"
#include "platform/unique_dir.h"
#include "tests/fake_service/fake_service.h"
#include "tests/renderer/program_client.h"
#include "tests/support/page_engine.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_core.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

using engine::Browser;
using engine::ListValue;
using engine::ProcessMessage;
using engine::RefPtr;

using LoginClient = zavtest::ProgramClient;

// The web processes this test program started ("WebKitWebProcess" children of ours).
std::vector<pid_t> WebProcesses() {
  std::vector<pid_t> out;
  platform::UniqueDir proc(opendir("/proc"));
  if (!proc) return out;
  while (dirent* e = readdir(proc.get())) {
    const pid_t pid = static_cast<pid_t>(atoi(e->d_name));
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    if (parent == getpid() && line.compare(open + 1, 10, "WebKitWebP") == 0) out.push_back(pid);
  }
  return out;
}

bool Gone(pid_t pid) {
  struct stat st;
  if (stat(("/proc/" + std::to_string(pid)).c_str(), &st) != 0) return true;
  std::ifstream stat_file("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat_file, line);
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

class LoginWebkit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new zavtest::TempDir();
    setenv("XDG_CONFIG_HOME", dir_->Join("config").c_str(), 1);
    ok_ = zavtest::StartPageEngine(ZAV_TEST_WEBEXT_DIR, dir_->path());
  }
  static void TearDownTestSuite() {
    if (ok_) engine::Shutdown();
    delete dir_;
  }
  void SetUp() override {
    ASSERT_TRUE(ok_) << "no display: run under xvfb-run";
    ASSERT_TRUE(fake_.Start());
    zavtest::FakeAccount a;
    a.userName = "amy";
    a.password = "pa\"ss";
    a.userId = 5150;
    a.sessionKey = 4294967297ULL;
    a.gradeName = "三年级";
    a.cityId = "110";
    a.area = "区 \"一\" \\";
    fake_.AddAccount(a);
    mkdir(dir_->Join("temp").c_str(), 0700);
    runner_ = zavtest::MakeTestCore(*dir_, fake_.BaseUrl());
  }
  void TearDown() override {
    engine::ClearKeptRendererMessages();
    runner_.reset();
    fake_.Stop();
  }

  static zavtest::TempDir* dir_;
  static bool ok_;
  zavtest::FakeService fake_;
  std::unique_ptr<ZavRunner> runner_;
};
zavtest::TempDir* LoginWebkit::dir_ = nullptr;
bool LoginWebkit::ok_ = false;

TEST_F(LoginWebkit, PageSignsInAndEveryLaterWebProcessKnowsTheUser) {
  // Signs in when asked to ("?login"); reports what its renderer knows either way.
  dir_->WriteFile("rorivivozu/login.html", R"(<script>
function known() {
  return [app.getCurUserId(), app.getSessionKey(), app.getCurUserGradeName()];
}
if (location.search == '?login') {
  var key = app.setMessageCallback('JsExt.NetLogin', function(name, args) {
    app.sendMessage('Test.Done', [name === key, args[0], args[1]].concat(known()));
    return true;
  });
  app.sendMessage(key, ['amy', 'pa"ss', false, 0]);
} else {
  app.sendMessage('Test.Reloaded', known());
}
</script>)");
  RefPtr<LoginClient> client(new LoginClient(dir_->path()));
  LoginClient* c = client.get();
  RefPtr<Browser> b = zavtest::OpenTestPage(client, "http://webapps/rorivivozu/login.html?login");
  ASSERT_TRUE(engine::RunMessageLoopUntil([c] { return c->Find("Test.Done") != nullptr; }, 30000));
  const ListValue done = c->Find("Test.Done")->args();
  EXPECT_TRUE(done.GetBool(0)) << "the reply carried the callback's key";
  EXPECT_TRUE(done.GetBool(1)) << done.GetString(2);
  EXPECT_EQ(done.GetString(2), "");
  // The renderer knew the user when the callback ran.
  EXPECT_EQ(done.GetInt(3), 5150);
  EXPECT_EQ(done.GetString(4), "4294967297");
  EXPECT_EQ(done.GetString(5), "三年级");
  EXPECT_EQ(runner_->GetCurUserId(), 5150);

  // The web process dies; a new window's page runs in a new one, without signing in.
  const std::vector<pid_t> before = WebProcesses();
  ASSERT_FALSE(before.empty());
  for (pid_t pid : before) kill(pid, SIGKILL);
  ASSERT_TRUE(engine::RunMessageLoopUntil(
      [&before] {
        for (pid_t pid : before)
          if (!Gone(pid)) return false;
        return true;
      },
      15000));
  b->CloseBrowser();
  RefPtr<Browser> again = zavtest::OpenTestPage(client, "http://webapps/rorivivozu/login.html");
  ASSERT_TRUE(
      engine::RunMessageLoopUntil([c] { return c->Find("Test.Reloaded") != nullptr; }, 30000));
  const ListValue reloaded = c->Find("Test.Reloaded")->args();
  EXPECT_EQ(reloaded.GetInt(0), 5150);
  EXPECT_EQ(reloaded.GetString(1), "4294967297");
  EXPECT_EQ(reloaded.GetString(2), "三年级");
  for (pid_t pid : WebProcesses())
    for (pid_t old : before) EXPECT_NE(pid, old);
  EXPECT_EQ(fake_.RequestsFor("index.do?action=checkUserLogin").size(), 1u);
  again->CloseBrowser();
}

}  // namespace
}  // namespace zavenko
