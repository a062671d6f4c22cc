// The phonics road through the real shell: WebKitGTK under a display with the program's
// renderer, every request handler and the query dispatcher in this process, against the fake
// service on 127.0.0.1 seeded with the demo data set (build/demo). The teacher signs in as
// demo/demo, opens the demo phonics book, downloads each unit of its first lesson and opens
// its training in the popup: the cards show and play a sound, a game item is answered, a
// sentence is put in order, and the video plays and seeks; none shows its empty state.
// Screenshots stay in build/page-shots/phonics_road_<step>.png.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app.h"
#include "tests/fake_service/fake_seed.h"
#include "tests/fake_service/fake_service.h"
#include "tests/fake_service/fake_store.h"
#include "tests/support/fifo_microphone.h"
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

class PhonicsRoadWebkit : public zavtest::PageWindowFixture<RoadClient> {
 protected:
  void SetUp() override {
    ResetFolder(0);
    setenv("XDG_CONFIG_HOME", dir_->Join("config").c_str(), 1);
    // The sounds the cards play need a device: without one the web process takes tens of
    // seconds to let go of a page that played one. The test's own device plays them in real
    // time, as a sound card does.
    mic_ = std::make_unique<zavtest::FifoMicrophone>(dir_->path(), 0);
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
  void TearDown() override {
    service_.Stop();
    mic_.reset();
  }

  std::vector<std::string> Run(const std::string& shot, const std::string& page,
                               const std::string& checks) {
    RefPtr<RoadClient> client(new RoadClient(dir_->path()));
    return OpenHarness("phonics_road_" + shot, zavtest::HarnessPage(page, kShellScript + checks),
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
  std::unique_ptr<zavtest::FifoMicrophone> mic_;
};

// Each unit of the demo's first phonics lesson downloads, opens its own training in the
// popup and works: cards play, a game answer is marked, a sentence is checked, the video
// plays and seeks, and the popup may go full screen.
TEST_F(PhonicsRoadWebkit, EachPhonicsUnitOfTheDemoOpensItsTrainingWithContent) {
  ASSERT_FALSE(SignIn().empty());
  ASSERT_TRUE(runner_.SetUserCurBookPhonics(6101));
  // Each unit in a window of its own: a page that played a sound can hold the next load in
  // the same web view back for tens of seconds in this headless set-up.
  std::vector<std::string> shown;
  for (int only = 0; only < 4; ++only) {
    const std::vector<std::string> one = Run("lesson" + std::to_string(only), "main.html",
                                             "var only = " + std::to_string(only) + ";" + R"(
function units() { return frameDoc(content(), 'units'); }
function inner() { return frameDoc(popup(), 'frame'); }
function q(d, sel) { return d && d.querySelector(sel); }
var got = [], at = 'start';
// Where the road stopped, when a step never comes.
setTimeout(function() {
  var u = units() && unitOf(0);
  done(['stuck ' + at].concat(got, [u ? u.className : 'no unit', u ? q(u, '.error-text').textContent : '',
                                    String(doc().getElementById('overlay').hidden),
                                    popup() ? popup().location.href : 'no popup',
                                    popup() ? String(loaded(popup())) : '']));
}, 24000);
var steps = [
  ['pop_phonics_card.tpl', function(next) {
    when(function() { return loaded(inner()) && inner().querySelectorAll('.phonics-card').length === 3 &&
                             q(inner(), 'img.phonics-pic').complete; }, function() {
      var card = q(inner(), '.phonics-card'), listen = q(card, '.listen');
      got.push(q(inner(), '#title').textContent, q(card, '.name').textContent,
               String(q(card, 'img').naturalWidth > 0));
      listen.click();
      when(function() { return listen.textContent === '听发音'; }, function() {
        got.push(q(card, '.error-text').textContent || 'played');
        next();
      });
    });
  }],
  ['pop_phonics_game.tpl', function(next) {
    when(function() { return loaded(inner()) && inner().querySelectorAll('.phonics-game .choice').length; },
         function() {
      var item = q(inner(), '.phonics-game');
      var ant = [].filter.call(item.querySelectorAll('.choice'), function(c) { return c.textContent === 'ant'; })[0];
      ant.click();
      got.push(q(item, '.verdict-text').textContent);
      next();
    });
  }],
  ['pop_phonics_sentence.tpl', function(next) {
    when(function() { return loaded(inner()) && inner().querySelectorAll('.phonics-sentence .word-button').length; },
         function() {
      var item = q(inner(), '.phonics-sentence');
      ['This', 'is', 'the', 'ant.'].forEach(function(w) {
        [].filter.call(item.querySelectorAll('.word-button'),
                       function(b) { return b.textContent === w && !b.disabled; })[0].click();
      });
      q(item, '.check').click();
      got.push(q(item, '.phonics-answer').textContent, q(item, '.verdict-text').textContent);
      next();
    });
  }],
  ['pop_phonics_video.tpl', function(next) {
    when(function() { var v = q(popup(), '#video'); return v && v.readyState >= 1; }, function() {
      var v = q(popup(), '#video');
      got.push(q(popup(), 'h1').textContent, String(Math.round(v.duration)),
               String(popup().fullscreenEnabled));
      v.muted = true;
      v.addEventListener('seeked', function() {
        got.push(String(Math.round(v.currentTime)));
        v.play().then(function() {
          when(function() { return v.currentTime > 3.2; }, function() {
            v.pause();
            got.push('played');
            next();
          });
        }, function(e) { got.push('refused ' + e); next(); });
      }, {once: true});
      v.currentTime = 3;
    });
  }]
];
function unitOf(k) { return units().querySelectorAll('.unit')[k]; }
function step(k) {
  if (k === steps.length || k > only) return done(got);
  at = 'unit ' + k;
  var unit = unitOf(k), go = q(unit, '.go');
  go.click();  // 下载
  when(function() { return unitOf(k).classList.contains('already_zipfile') && !q(unitOf(k), '.go').disabled; },
       function() {
    at = 'open ' + k;
    q(unitOf(k), '.go').click();  // 练习
    when(function() {
      return !doc().getElementById('overlay').hidden && page(popup()) === steps[k][0] && loaded(popup());
    }, function() {
      got.push(page(popup()) + (q(inner() || popup(), '#empty:not([hidden])') ? ' empty' : ''));
      steps[k][1](function() {
        win().zavShell.close();
        when(function() { return doc().getElementById('overlay').hidden; }, function() { step(k + 1); });
      });
    });
  });
}
when(onShell, function() {
  win().zavShell.show('main_phonics.tpl');
  when(function() {
    return page(content()) === 'main_phonics.tpl' && loaded(units()) &&
           units().querySelectorAll('.unit').length === 4;
  }, function() {
    if (only === 0)
      got.push([].map.call(units().querySelectorAll('.unit .name'), function(n) { return n.textContent; }).join(','));
    step(only);
  });
});
)");
    shown.insert(shown.end(), one.begin(), one.end());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "Sounds: Letter A,Blending: Letter A,Sentences: Letter A,Chant: Letter A",
                       "pop_phonics_card.tpl", "Sounds: Letter A", "ant", "true", "played",
                       "pop_phonics_game.tpl", "答对了",
                       "pop_phonics_sentence.tpl", "This is the ant.", "答对了",
                       "pop_phonics_video.tpl", "Chant: Letter A", "6", "true", "3", "played"}));
  // The units are on disk as the download left them: sounds as WAV beside their pictures.
  for (const char* file : {"unit_zip_dl/14/610111/0.wav", "unit_zip_dl/14/610111/0.png",
                           "unit_zip_dl/15/610112/2.wav", "unit_zip_dl/16/610113/s0.wav",
                           "unit_zip_dl/17/610114/chant.mp4"})
    EXPECT_TRUE(std::filesystem::exists(dir_->Join(file))) << file;
}

}  // namespace
}  // namespace zavenko
