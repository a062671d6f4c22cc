// The query dispatcher for real: WebKitGTK under a display, the program's renderer
// application in the web process, and in this process the router with the dispatcher over
// a runner on real SQLite files. A page's zavQuery calls change and read that database; a
// page of another site framed inside it is refused.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <string>

#include "engine/app.h"
#include "tests/fake_service/fake_service.h"
#include "tests/support/db_fixture.h"
#include "tests/support/page_engine.h"
#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"
#include "zavenko/bridge/zav_message_router.h"
#include "zavenko/bridge/zav_query_message.h"
#include "zavenko/bridge/zav_resource_manager.h"
#include "zavenko/bridge/zav_scheme.h"
#include "zavenko/db/sql.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

using engine::Browser;
using engine::ProcessMessage;
using engine::RefPtr;

// The shell's wiring of the router, with the dispatcher as its one handler; "Test.*"
// messages of the page are kept.
class DispatcherClient : public engine::ClientHandler {
 public:
  // Each handler goes to the router as a bare pointer while handlers_ keeps ownership, so the
  // handlers must stay alive for as long as they are registered.
  explicit DispatcherClient(const std::string& app_dir)
      : router(MessageRouterBrowserSide::Create(MessageRouterConfig())),
        manager_(new engine::ResourceManager()) {
    CreateQueryMessageHandlers(&handlers_);
    for (auto& h : handlers_) router->AddHandler(h.get(), false);
    SetupResourceManager(manager_, app_dir);
  }
  // The members are destroyed in reverse order, handlers_ before router. Removing the handlers
  // here, while both still exist, keeps the router from holding pointers to deleted ones.
  ~DispatcherClient() override {
    for (auto& h : handlers_) router->RemoveHandler(h.get());
  }
  // The router looks first, and a message it takes goes no further. Everything else is reported as
  // handled, whatever its name; a second "Test.Done" or "Test.Ready" replaces the first.
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (router->OnProcessMessageReceived(browser, m)) return true;
    if (m->GetName() == "Test.Done") done = m;
    if (m->GetName() == "Test.Ready") ready = m;
    return true;
  }
  bool OnBeforeBrowse(RefPtr<Browser> browser, RefPtr<engine::Frame> frame,
                      const std::string&) override {
    router->OnBeforeBrowse(browser, frame);
    return false;
  }
  RefPtr<engine::ResourceManager> GetResourceManager() override { return manager_; }

  RefPtr<MessageRouterBrowserSide> router;
  RefPtr<ProcessMessage> done;
  RefPtr<ProcessMessage> ready;

 private:
  QueryHandlerSet handlers_;
  RefPtr<engine::ResourceManager> manager_;
};

class QueryDispatcherWebkit : public ::testing::Test {
 protected:
  // Runs once for the suite, so both tests share one engine and one directory. A failed start is
  // only remembered in ok_; SetUp turns it into a failure of each test.
  static void SetUpTestSuite() {
    dir_ = new zavtest::TempDir();
    ok_ = zavtest::StartPageEngine(ZAV_TEST_WEBEXT_DIR, dir_->path());
  }
  // The engine was started on this directory's path, so it is shut down before the directory goes.
  // It is not shut down if it never started.
  static void TearDownTestSuite() {
    if (ok_) engine::Shutdown();
    delete dir_;
  }
  // A fatal assertion here makes googletest skip the test body, so no page is opened without an
  // engine.
  void SetUp() override {
    ASSERT_TRUE(ok_) << "no display: run under xvfb-run";
    runner_.SetAppDir(dir_->path());
    {
      // The inner block ends this connection's life before the raw one below opens the same file.
      sql::Database sys;
      zavtest::CreateSysDb(sys, dir_->Join("sys.db"));
    }
    {
      sql::Database user;
      zavtest::CreateUserDb(user, dir_->Join("7.db"));
    }
    zavtest::RawSqlite raw(dir_->Join("sys.db"));
    // The row starts at book 3, so a 12 read back later must have been written by the page's
    // query.
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(raw.get(),
                                      "insert into zav_user (userId, username, curBookId) "
                                      "values (7, 'me', 3)",
                                      nullptr, nullptr, nullptr));
    // The same id names the row above and the file 7.db.
    runner_.SetCurUserId(7);
  }

  static zavtest::TempDir* dir_;
  static bool ok_;
  // googletest builds a new fixture for each test, so the log-out in one test can't leave its
  // state in the other.
  ZavRunner runner_;
};
zavtest::TempDir* QueryDispatcherWebkit::dir_ = nullptr;
bool QueryDispatcherWebkit::ok_ = false;

// The framed page reports first, and its message starts the five steps. Each step is sent from the
// callback of the one before, so the read in step two sees the write of step one, and the answers
// arrive in a fixed order.
TEST_F(QueryDispatcherWebkit, PageQueriesAreAnsweredFromTheDatabaseAndAForeignFrameIsRefused) {
  // The framed page reports one of three outcomes: no function, refused, or served. The word
  // itself matters: a served write of book 99 would be overwritten by the page's first step, so
  // the final database check would not show it.
  zavtest::TempDir site;
  site.WriteFile("remote.html", R"(<script>
if (typeof zavQuery !== 'function') parent.postMessage('absent:' + typeof zavQuery, '*');
else zavQuery({request: 'Book.SetUserCurBook', parameters: '{"bookId": 99}',
  onSuccess: function(r) { parent.postMessage('served:' + r, '*'); },
  onFailure: function(c, m) { parent.postMessage('refused:' + c + ':' + m, '*'); }});
</script>)");
  zavtest::FakeService service;
  ASSERT_TRUE(service.Start());
  service.SetStaticRoot(site.path());
  // The service's address reaches the page in the part of its URL after "#". The page appends
  // "remote.html" straight to it, so the base URL has to end with a slash.
  dir_->WriteFile("rorivivozu/query.html", R"(<script>
var steps = [
  ['Book.SetUserCurBook', '{"bookId": 12}'],
  ['getUserCurBook', ''],
  ['Book.SetUserCurBook', '{"bookId": "13"}'],
  ['Eval.GetConfig', ''],
  ['Cookies.DeleteAllCookies', ''],
];
var got = [], framed = null;
function finish() {
  if (got.length === steps.length && framed !== null) app.sendMessage('Test.Done', got.concat([framed]));
}
function next(i) {
  if (i === steps.length) return finish();
  zavQuery({request: steps[i][0], parameters: steps[i][1],
    onSuccess: function(r) { got.push('ok:' + r); next(i + 1); },
    onFailure: function(c, m) { got.push('fail:' + c + ':' + m); next(i + 1); }});
}
window.addEventListener('message', function(e) {
  framed = String(e.data);
  next(0);
});
document.write('<iframe src="' + location.hash.substring(1) + 'remote.html"></iframe>');
</script>)");
  RefPtr<DispatcherClient> client(new DispatcherClient(dir_->path()));
  RefPtr<Browser> b =
      zavtest::OpenTestPage(client, "http://webapps/rorivivozu/query.html#" + service.BaseUrl());
  // The wait's lambda captures a plain pointer; client holds the reference that keeps the object
  // alive meanwhile.
  DispatcherClient* c = client.get();
  // The result of the wait is not looked at; the assertion on done below ends the test if the
  // limit passed, before done is dereferenced.
  engine::RunMessageLoopUntil([c] { return c->done != nullptr; }, 20000);
  ASSERT_TRUE(client->done);
  const engine::ListValue& got = client->done->args();
  // Five step answers plus the frame's report. The size is asserted first because the lines below
  // index up to 5.
  ASSERT_EQ(6u, got.GetSize());
  EXPECT_EQ("ok:", got.GetString(0));
  EXPECT_EQ("ok:{\"bookId\":12}", got.GetString(1));
  // A book id given as a string fails, where the number 12 in the first step was accepted. The
  // database check below also shows that 13 was not stored.
  EXPECT_EQ("fail:-1:参数错误，请重试", got.GetString(2));
  EXPECT_EQ("fail:-1:请求配置接口失败", got.GetString(3));
  EXPECT_EQ("ok:", got.GetString(4));
  EXPECT_EQ("absent:undefined", got.GetString(5)) << "a foreign frame has no query function";
  // Reads through a connection of its own, so the value must have reached the file and not just
  // the runner's memory.
  EXPECT_EQ("12", zavtest::RawSqlite(dir_->Join("sys.db"))
                      .One("select curBookId from zav_user where userId = 7"));
  EXPECT_EQ(0, client->router->GetPendingCount(nullptr, nullptr));
  b->CloseBrowser();
}

// The order matters: the page reports ready, the sign-in is sent to its renderer, the page sees it
// and logs out, then waits until the renderer's user is cleared as well.
TEST_F(QueryDispatcherWebkit, LogOutIsSeenByTheRendererAndTheBrowser) {
  // A wait that runs out, after about 1500 ticks of 10 ms, still calls `then` with whatever user
  // is held. The page therefore goes on to report, and the mismatch shows up in the strings
  // compared below.
  dir_->WriteFile("rorivivozu/logout.html", R"(<script>
// Waits, with a deadline, for the renderer's runner to hold `want`.
function waitFor(want, then) {
  var tries = 0;
  var timer = setInterval(function() {
    if (testquery.user() === want || ++tries > 1500) { clearInterval(timer); then(testquery.user()); }
  }, 10);
}
waitFor('7|teacher', function(before) {
  zavQuery({request: 'User.LoginOut',
    onSuccess: function(r) {
      waitFor('-1|', function(after) { app.sendMessage('Test.Done', [before, 'ok:' + r, after]); });
    },
    onFailure: function(c, m) { app.sendMessage('Test.Done', [before, 'fail:' + m, '']); }});
});
app.sendMessage('Test.Ready', []);
</script>)");
  // Both are set to non-default values first, so that finding them cleared at the end proves the
  // log-out did it.
  runner_.SetLoggedIn(true);
  runner_.SetArgToken("token");
  RefPtr<DispatcherClient> client(new DispatcherClient(dir_->path()));
  RefPtr<Browser> b = zavtest::OpenTestPage(client, "http://webapps/rorivivozu/logout.html");
  DispatcherClient* c = client.get();
  // Sending the sign-in only after this message guarantees that the page's renderer is up to
  // receive it.
  ASSERT_TRUE(engine::RunMessageLoopUntil([c] { return c->ready != nullptr; }, 20000));
  // Who is signed in, as the shell tells every renderer after a sign-in.
  RefPtr<ProcessMessage> login = ProcessMessage::Create("Process.LoginInfo");
  // The name differs from the "me" stored in the database, so "7|teacher" in the page can only
  // have come from this message.
  login->GetArgumentList()->SetString(0, "{\"userId\":7,\"userName\":\"teacher\"}");
  b->SendProcessMessage(login);
  engine::RunMessageLoopUntil([c] { return c->done != nullptr; }, 30000);
  ASSERT_TRUE(client->done);
  // The page sends three strings: the user before, the query's outcome and the user after. A
  // failed log-out leaves the third one empty.
  EXPECT_EQ("7|teacher", client->done->args().GetString(0));
  EXPECT_EQ("ok:", client->done->args().GetString(1));
  EXPECT_EQ("-1|", client->done->args().GetString(2));
  // These look at the runner in this process; the "-1|" above came from the one in the renderer.
  EXPECT_EQ(-1, runner_.GetCurUserId());
  EXPECT_FALSE(runner_.IsLoggedIn());
  EXPECT_EQ("", runner_.GetArgToken());
  b->CloseBrowser();
}

}  // namespace
}  // namespace zavenko
