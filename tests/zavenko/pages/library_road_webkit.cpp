// The listening library's road through the real shell: WebKitGTK under a display with the
// program's renderer, the dispatcher and every handler file in this process, and the fake
// service on 127.0.0.1 seeded with the demo data set (API and resource server in one). A
// harness signs in as demo/demo on the sign-in page, opens 听力题库 from the shell's menu,
// downloads the library, narrows it to a tag, opens an item test in the shell's popup, plays
// its recording (fetched on first play) and answers. The last screen stays as
// page-shots/library_road_shell.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/renderer_start.h"
#include "engine/window.h"
#include "tests/fake_service/fake_service.h"
#include "tests/fake_service/fake_store.h"
#include "tests/support/demo_service.h"
#include "tests/support/page_engine.h"
#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_core.h"
#include "tests/zavenko/pages/page_window_fixture.h"
#include "tests/zavenko/pages/shell_client.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/file_util.h"

namespace zavenko {
namespace {

using engine::Browser;
using engine::ProcessMessage;
using engine::RefPtr;

// The suite owns the program folder and the page engine; each test owns its service, store and
// core. The folder is shared, so a further test in this fixture would find the databases and
// downloads of the one before.
class LibraryRoadWebkit : public ::testing::Test {
 protected:
  // The folder is filled before the engine is started on it, and the web apps are copied in, not
  // linked, because the test adds its harness page beside them. A failing copy throws and ends the
  // suite's setup.
  static void SetUpTestSuite() {
    dir_ = new zavtest::TempDir();
    zavtest::PrepareProgramFolder(*dir_);
    std::filesystem::copy(ZAV_WEBAPPS_DIR, dir_->Join("rorivivozu"),
                          std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(ZAV_PAGE_SHOTS_DIR);
    ok_ = zavtest::StartPageEngine(ZAV_TEST_WEBEXT_DIR, dir_->path());
  }
  // The engine is shut down before the folder it was started with is deleted, and only if it did
  // start.
  static void TearDownTestSuite() {
    if (ok_) engine::Shutdown();
    delete dir_;
  }
  void SetUp() override {
    ASSERT_TRUE(ok_) << "no display: run under scripts/with-display.sh";
    // The order matters: the store is attached before the service starts, the demo data goes into
    // the running service, and the core comes last because it is built with the service's address.
    store_.Attach(service_);
    ASSERT_TRUE(service_.Start());
    std::string error;
    ASSERT_TRUE(
        zavtest::ServeDemoData(ZAV_DEMO_DATA_PATH, work_.Join("demo"), service_, store_, &error))
        << error;
    runner_ = zavtest::MakeTestCore(*dir_, service_.BaseUrl());
  }
  // The core is destroyed before the service stops, so it does not outlive the server it talks to.
  void TearDown() override {
    engine::ClearKeptRendererMessages();
    runner_.reset();
    service_.Stop();
  }

  static zavtest::TempDir* dir_;
  static bool ok_;
  // Members are destroyed in reverse order, so the work folder with the demo data outlasts the
  // store and the service that were set up from it.
  zavtest::TempDir work_;
  zavtest::FakeService service_;
  zavtest::FakeStore store_;
  std::unique_ptr<ZavRunner> runner_;
};
zavtest::TempDir* LibraryRoadWebkit::dir_ = nullptr;
bool LibraryRoadWebkit::ok_ = false;

// Unlike the page tests with a prepared database, this one inserts no rows: the account, the menu
// and the catalogue have to come in through the sign-in and its sync.
TEST_F(LibraryRoadWebkit, SignInDownloadTheListeningLibraryFilterHearAndAnswer) {
  // The harness is written into the web apps' own folder so that it shares their origin; otherwise
  // the browser would refuse it contentDocument. It reaches down through nested frames: the shell,
  // its content frame, the items-frame inside that, and the popup. Steps compare file names or
  // document objects, since a page being replaced still reports itself ready. Here done takes no
  // argument and sends the global got, so it can be handed directly to the last when.
  dir_->WriteFile("rorivivozu/harness_library_road_shell.html",
                  zavtest::HarnessPage("index.html", R"(
var got = [];
function done() { app.sendMessage('Test.Done', got.map(String)); }
function isReady(d) { return !!d && d.documentElement.dataset.ready === '1'; }
function inner(d, id) { var f = d && d.getElementById(id); return f && f.contentDocument; }
function name(d) { return d ? d.location.pathname.split('/').pop() : ''; }
function content() { return inner(doc(), 'content'); }
function items() { return inner(content(), 'items-frame'); }
function popup() { return inner(doc(), 'popup'); }
when(function() { return isReady(doc()) && doc().getElementById('submit'); }, function() {
  doc().getElementById('username').value = 'demo';
  doc().getElementById('password').value = 'demo';
  doc().getElementById('submit').click();
  // The shell, once its menu and the sign-in's sync (books and libraries) are in.
  when(function() {
    var r = name(doc()) === 'main.html' && doc().documentElement.dataset;
    return r && r.ready === '1' && r.menu === '1' && r.books === '1';
  }, function() {
    var link = [].filter.call(doc().querySelectorAll('#nav a'),
                              function(a) { return a.textContent === '听力题库'; })[0];
    got.push(!!link && !link.classList.contains('unavailable'));
    link.click();
    when(function() {
      var c = content();
      return name(c) === 'listenlib_list.tpl' && isReady(c) && c.querySelector('.lib-download .btn');
    }, function() {
      var offer = content();
      got.push(offer.querySelector('.lib-download .name').textContent);
      offer.querySelector('.lib-download .btn').click();
      when(function() {
        var c = content(), i = items();
        return c !== offer && isReady(c) && isReady(i) && i.querySelector('.lib-item');
      }, function() {
        var c = content(), list = items();
        got.push(c.querySelectorAll('#tags .tag').length, list.querySelectorAll('.lib-item').length,
                 list.getElementById('next').disabled);
        [].filter.call(c.querySelectorAll('#tags .tag'),
                       function(b) { return b.textContent === '家庭'; })[0].click();
        when(function() { return items() !== list && isReady(items()); }, function() {
          var family = items();
          got.push(family.querySelectorAll('.lib-item').length,
                   family.querySelector('.lib-item .item-content').innerHTML);
          family.querySelector('.lib-item .open-test').click();
          when(function() {
            var p = popup();
            return !doc().getElementById('overlay').hidden && name(p) === 'pop_listentest.tpl' &&
                   isReady(p);
          }, function() {
            var t = popup(), root = t.getElementById('test');
            t.getElementById('play').click();
            when(function() {
              return root.dataset.played === '1' || t.getElementById('sound-error').textContent;
            }, function() {
              got.push(root.dataset.played === '1' ? 'played' : t.getElementById('sound-error').textContent);
              t.querySelector('.test-option').click();
              got.push(t.getElementById('verdict-text').textContent);
              when(function() { return root.dataset.counted === '1'; }, done);
            });
          });
        });
      });
    });
  });
});
)"));
  // The reference is held for the rest of the test, because the report is read from the client
  // after the browser has been closed.
  RefPtr<ShellClient> client(new ShellClient(dir_->path()));
  engine::WindowInfo window;
  window.width = 1280;
  window.height = 800;
  window.decorated = false;
  RefPtr<Browser> b = engine::CreateBrowser(
      client, window, "http://webapps/rorivivozu/harness_library_road_shell.html");
  // Both pairs are the same size, so the window cannot be resized and the screenshot keeps its
  // dimensions.
  engine::SetSizeLimits(b, 1280, 800, 1280, 800);
  ShellClient* c = client.get();
  // Runs until the harness has sent its report or the limit is reached. After a timeout done is
  // still null and the code below goes on with an empty report.
  engine::RunMessageLoopUntil([c] { return c->done != nullptr; }, 90000);
  // The snapshot arrives through a callback, so the loop has to run again until it is delivered,
  // and the browser must stay open until then. The callback writes to a local by reference, which
  // is valid while this function waits.
  bool taken = false;
  engine::TakeSnapshot(b, std::string(ZAV_PAGE_SHOTS_DIR) + "/library_road_shell.png",
                       [&](const engine::Snapshot&) { taken = true; });
  engine::RunMessageLoopUntil([&] { return taken; }, 10000);
  b->CloseBrowser();

  // With no message the report stays empty and the size check fails with whatever text there is,
  // instead of a null pointer being read.
  std::vector<std::string> report;
  if (client->done)
    for (size_t i = 0; i < client->done->args().GetSize(); ++i)
      report.push_back(client->done->args().GetString(i));
  std::string all;
  for (const std::string& part : report) all += part + "\n";
  ASSERT_EQ(report.size(), 9u) << all;
  // The menu entry was found by its text and is not marked unavailable, so the account may open
  // the library.
  EXPECT_EQ(report[0], "true");
  EXPECT_EQ(report[1], "听力练习 入门");
  EXPECT_EQ(report[2], "5");      // the demo's tags
  // The list is paged: ten of the twelve items are on the first page and two remain.
  EXPECT_EQ(report[3], "10");     // of its twelve items
  // The value is the next button's disabled property, so "false" means there is more to turn to.
  EXPECT_EQ(report[4], "false");  // a second page
  EXPECT_EQ(report[5], "3");      // under 家庭
  EXPECT_EQ(report[6], "Where is the <b>cat</b>?<br>It is under the desk.");
  EXPECT_EQ(report[7], "played");
  // The script clicks the first option, which is the right one for this demo item.
  EXPECT_EQ(report[8], "回答正确");
  // The recording was fetched on play and left as a wav in the download folder.
  EXPECT_TRUE(PathExists(dir_->Join("unit_zip_dl/ListenLib/101/1/mp3/item_1.wav")));
  zavtest::RawSqlite sys(dir_->Join("sys.db"));
  // The script waits for data-counted before it reports, so the count is expected in the database
  // by now.
  EXPECT_EQ(sys.One("select hitCount from zav_listenLibItem where itemId = '1'"), "1");
  // The service is new for this test, so one request means that neither the sync nor a page reload
  // fetched the package a second time.
  EXPECT_EQ(service_.RequestsFor("ListenLib/101/listen_101.zip").size(), 1u);
}

}  // namespace
}  // namespace zavenko
