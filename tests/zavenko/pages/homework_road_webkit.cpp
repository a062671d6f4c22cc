// The homework lists in the demo set-up: WebKitGTK under a display with the program's
// renderer, every request handler and the query dispatcher in this process, against the fake
// service on 127.0.0.1 seeded with the demo data set (build/demo). The teacher signs in as
// demo/demo; the shell brings the demo's four tasks down, the start page counts them, and
// each homework list shows its tasks, not its empty state; the task due today shows its words
// unit and its text unit, both download, and each practice opens its training with the
// unit's content. Screenshots stay in build/page-shots/homework_road_<step>.png.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app.h"
#include "tests/fake_service/fake_seed.h"
#include "tests/fake_service/fake_service.h"
#include "tests/fake_service/fake_store.h"
#include "tests/zavenko/pages/page_window_fixture.h"
#include "zavenko/bridge/zav_message_delegate_set.h"
#include "zavenko/bridge/zav_message_router.h"
#include "zavenko/bridge/zav_query_message.h"
#include "zavenko/bridge/zav_resource_manager.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/program_folders.h"

namespace zavenko {
namespace {

using engine::Browser;
using engine::ProcessMessage;
using engine::RefPtr;

// The shell's wiring: the query router and dispatcher first, then every handler file's
// delegate; the harness's report is kept in `done`.
class RoadClient : public engine::ClientHandler {
 public:
  explicit RoadClient(const std::string& app_dir)
      : router(MessageRouterBrowserSide::Create(MessageRouterConfig())),
        manager_(new engine::ResourceManager()) {
    CreateQueryMessageHandlers(&handlers_, [](RefPtr<Browser>, engine::ShowState) {});
    for (auto& h : handlers_) router->AddHandler(h.get(), false);
    SetupResourceManager(manager_, app_dir);
  }
  ~RoadClient() override {
    for (auto& h : handlers_) router->RemoveHandler(h.get());
  }
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (router->OnProcessMessageReceived(browser, m)) return true;
    if (set.OnProcessMessageReceived(browser, m)) return true;
    if (m->GetName() == "Test.Done") done = m;
    return true;
  }
  bool OnBeforeBrowse(RefPtr<Browser> browser, RefPtr<engine::Frame> frame,
                      const std::string&) override {
    router->OnBeforeBrowse(browser, frame);
    return false;
  }
  RefPtr<engine::ResourceManager> GetResourceManager() override { return manager_; }

  RefPtr<MessageRouterBrowserSide> router;
  MessageDelegateSet set;
  RefPtr<ProcessMessage> done;

 private:
  QueryHandlerSet handlers_;
  RefPtr<engine::ResourceManager> manager_;
};

// Script the steps share: frames of the shell, its navigation, and waiting on a condition.
const char kShellScript[] = R"(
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
         // A navigation started while the first page still loads can be lost.
         loaded(content()) && page(content()) === 'main_afterlogin.tpl';
}
)";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class HomeworkRoadWebkit : public zavtest::PageWindowFixture<RoadClient> {
 protected:
  void SetUp() override {
    ResetFolder(0);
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
    RefPtr<RoadClient> client(new RoadClient(dir_->path()));
    return OpenHarness("homework_road_" + shot, zavtest::HarnessPage(page, kShellScript + checks),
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
};

// The start page counts the demo's tasks once the shell has brought them down: three to do
// (today's, the timed test and the custom task) and one overdue; each homework list then shows
// its tasks with their units, the newest task first.
TEST_F(HomeworkRoadWebkit, TheDemoTasksAreCountedAndEachListShowsThem) {
  ASSERT_FALSE(SignIn().empty());
  const std::vector<std::string> shown = Run("lists", "main.html", R"(
var pages = [
  ['todohomework_list.tpl', 'tr.hw-task', 'tr.hw-unit .hw-unit-name'],
  ['todayhomework_list.tpl', 'tr.hw-task', 'tr.hw-task .hw-content'],
  ['overduehomework_list.tpl', 'tr.hw-task', 'tr.hw-task .hw-content'],
  ['overduehomework_rework.tpl?taskId=9002', 'tr.hw-task.current', 'tr.hw-task .hw-content'],
  ['historyhomework_list.tpl', 'tr.hw-task', 'tr.hw-unit .hw-unit-name']
];
var got = [];
function next() {
  if (!pages.length) return done(got);
  var p = pages.shift();
  win().zavShell.show(p[0]);
  var name = p[0].split('?')[0];
  when(function() {
    var d = content();
    return page(d) === name && loaded(d) && d.documentElement.dataset.ready === '1';
  }, function() {
    var d = content();
    var empty = d.querySelector('#empty:not([hidden])');
    got.push(name + ':' + d.querySelectorAll(p[1]).length + ':' + names(d, p[2]) +
             (empty ? ' empty' : ''));
    next();
  });
}
when(function() {
  var d = content();
  return onShell() && doc().documentElement.dataset.tasks === '1' &&
         d.querySelector('#todo .value').textContent.trim() === '3';
}, function() {
  got.push(content().querySelector('#todo .value').textContent.trim(),
           content().querySelector('#overdue .value').textContent.trim());
  win().zavShell.show('todohomework_list.tpl');
  when(function() {
    return page(content()) === 'todohomework_list.tpl' && content().documentElement.dataset.ready === '1';
  }, function() {
    got.push(content().getElementById('sync-time').textContent.replace(/\d/g, '9'));
    next();
  });
});
)");
  EXPECT_EQ(shown,
            (std::vector<std::string>{
                "3", "1", "上次同步：9999-99-99 99:99",
                "todohomework_list.tpl:3:自定义作业：家庭成员,三年级 听说测验,Words: Hello,"
                "Text: Hello",
                "todayhomework_list.tpl:3:看图读文，回答两道题。,听录音，按要求限时作答。,"
                "hello / goodbye / teacher",
                "overduehomework_list.tpl:1:This is my father. / This is my mother. / I love my "
                "family.",
                "overduehomework_rework.tpl:1:This is my father. / This is my mother. / I love my "
                "family.",
                "historyhomework_list.tpl:1:Text: My Family"}));
}

TEST_F(HomeworkRoadWebkit, TheTaskDueTodayDownloadsAndOpensEachPractice) {
  ASSERT_FALSE(SignIn().empty());
  const std::vector<std::string> shown = Run("task", "main.html", R"(
function task() {
  var d = content();
  return loaded(d) && page(d) === 'homework_detail.tpl' && d.querySelector('.hw-unit') ? d : null;
}
// Opens the practice `n` of the task and reports what its training frame shows.
function practise(n, frame, selector, then) {
  var first = task();
  first.querySelectorAll('.practice .go')[n].click();
  when(function() {
    var f = frameDoc(popup(), 'frame');
    return !doc().getElementById('overlay').hidden && loaded(f) && page(f) === frame &&
           f.querySelectorAll(selector).length;
  }, function() {
    var count = frameDoc(popup(), 'frame').querySelectorAll(selector).length;
    win().zavShell.close();
    when(function() { var t = task(); return t && t !== first; }, function() { then(count); });
  });
}
when(onShell, function() {
  var got = [];
  win().zav.request('SyncTaskList').then(function(reply) {
    got.push(reply[0]);
    win().zavShell.show('homework_detail.tpl?taskId=9001&caller=todohomework_list.tpl');
    when(task, function() {
      var d = task();
      got.push(names(d, '.hw-unit .name'), names(d, '.practice-label'));
      d.querySelectorAll('.download:not([hidden])').forEach(function(b) { b.click(); });
      when(function() { return d.querySelectorAll('.hw-unit.already_zipfile').length === 2; }, function() {
        practise(0, 'listenandsay_ifm.tpl', '.word', function(words) {
          got.push(words);
          practise(1, 'reading_ifm.tpl', '.clause', function(clauses) {
            got.push(clauses, task().getElementById('submit').disabled);
            done(got);
          });
        });
      });
    });
  });
});
)");
  // Three words; the text's three items less the closing one the frames keep apart.
  EXPECT_EQ(shown, (std::vector<std::string>{"true", "Words: Hello,Text: Hello", "跟读,朗读", "3",
                                             "2", "true"}));
}

}  // namespace
}  // namespace zavenko
