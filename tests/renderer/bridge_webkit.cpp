// The bridge for real: WebKitGTK under a display, the program's renderer application in the
// web process, and on the browser side the query router and a delegate set with test
// delegates. Pages are served from a temporary program folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/call_guarded.h"
#include "tests/fake_service/fake_service.h"
#include "tests/support/db_fixture.h"
#include "tests/support/page_engine.h"
#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"
#include "zavenko/bridge/zav_message_delegate_set.h"
#include "zavenko/bridge/zav_message_router.h"
#include "zavenko/bridge/zav_resource_manager.h"
#include "zavenko/bridge/zav_scheme.h"
#include "zavenko/util/downloaded_pages.h"

namespace zavenko {
namespace {

using engine::Browser;
using engine::ListValue;
using engine::ProcessMessage;
using engine::RefPtr;

// Answers "Ping" at once; holds every other query open.
class TestQueryHandler : public MessageRouterBrowserSide::Handler {
 public:
  // Returning true claims the query in either case. For a request other than "Ping" the callback
  // is left unanswered, and the router goes on counting that query as pending until a navigation
  // cancels it; the "Hold" tests rest on this.
  bool OnQuery(RefPtr<Browser>, RefPtr<engine::Frame>, int64_t, const std::string& request, bool,
               const std::string& parameters,
               RefPtr<MessageRouterBrowserSide::Callback> callback) override {
    requests.push_back(request);
    // The parameters come back behind a fixed prefix, so a page can tell its own answer:
    // parameters {"a":1} give pong:{"a":1}.
    if (request == "Ping") callback->Success("pong:" + parameters);
    return true;
  }
  void OnQueryCanceled(RefPtr<Browser>, RefPtr<engine::Frame>, int64_t id) override {
    canceled.push_back(id);
  }
  std::vector<std::string> requests;
  // The tests compare only how many ids are here, since the router hands the ids out.
  std::vector<int64_t> canceled;
};

// "JsExt.Echo" (with or without a key): answers once with "ZAV_OK" and the request's
// arguments. "JsExt.UzfDownload": reports 50 percent, then "ZAV_OK".
class TestDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    // With false as the last argument a name with a key, "JsExt.Echo#" and more, is claimed as
    // well as the bare one.
    if (ClaimsRequest(m->GetName(), "JsExt.Echo", false)) {
      requests.push_back(m);
      // The reply takes the request's full name, key included, because the renderer finds the
      // page's callback by that name. A reply under the bare "JsExt.Echo" would not match a
      // callback registered with a key.
      RefPtr<ProcessMessage> reply = ProcessMessage::Create(m->GetName());
      reply->GetArgumentList()->SetString(0, "ZAV_OK");
      // The arguments go back as one nested list, not spread out: a request of [1, 'two'] is
      // answered with ["ZAV_OK", [1, 'two']], so the page reads its first argument as args[1][0].
      reply->GetArgumentList()->SetList(1, m->args());
      browser->SendProcessMessage(reply);
      return true;
    }
    // True asks for the exact name, so a download request with a key is not taken here and falls
    // through to the client's own messages.
    if (ClaimsRequest(m->GetName(), "JsExt.UzfDownload", true)) {
      requests.push_back(m);
      // One request gets two replies under the same name. The first two integers of the request
      // are repeated in both, so the page's callback sees 1/77/50 and then 1/77/ZAV_OK.
      for (const char* status : {"50", "ZAV_OK"}) {
        RefPtr<ProcessMessage> reply = ProcessMessage::Create(m->GetName());
        reply->GetArgumentList()->SetInt(0, m->args().GetInt(0));
        reply->GetArgumentList()->SetInt(1, m->args().GetInt(1));
        reply->GetArgumentList()->SetString(2, status);
        browser->SendProcessMessage(reply);
      }
      return true;
    }
    return false;
  }
  // Holds the messages themselves, in order of arrival, so a test can read their arguments after
  // the page has finished.
  std::vector<RefPtr<ProcessMessage>> requests;
};

class TestDelegateSet : public MessageDelegateSet {
 public:
  // The base starts empty and gets only the test delegate, so whatever that one turns down ends in
  // BridgeClient::own, where a test can find it.
  explicit TestDelegateSet(RefPtr<TestDelegate> d) : MessageDelegateSet(Empty()) { Insert(d); }
};

// The shell's order: the router first, then the delegate set, then the handler's own.
class BridgeClient : public engine::ClientHandler {
 public:
  explicit BridgeClient(const std::string& app_dir)
      : router(MessageRouterBrowserSide::Create(MessageRouterConfig())),
        delegate(new TestDelegate()),
        set(delegate),
        manager_(new engine::ResourceManager()) {
    // The router is given a plain pointer to a member of this object, which is why the destructor
    // takes the handler out again before the members go.
    router->AddHandler(&handler, false);
    SetupResourceManager(manager_, app_dir);
  }
  ~BridgeClient() override { router->RemoveHandler(&handler); }

  // Claims everything. What neither the router nor the set takes is kept in own: the pages'
  // "Test." messages, the focus reports, and any request without a taker, which lets a test show
  // that such a request never came.
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (router->OnProcessMessageReceived(browser, m)) return true;
    if (set.OnProcessMessageReceived(browser, m)) return true;
    own.push_back(m);
    return true;
  }
  bool OnBeforeBrowse(RefPtr<Browser> browser, RefPtr<engine::Frame> frame,
                      const std::string&) override {
    // The router hears of child frames' navigations too and is given the frame, so telling them
    // from the main frame's is its work. Without this call a page's open queries would outlive the
    // page. Returning false lets the navigation go on.
    router->OnBeforeBrowse(browser, frame);
    return false;
  }
  RefPtr<engine::ResourceManager> GetResourceManager() override { return manager_; }

  // Gives the first message of that name in order of arrival, or null. The tests use it both as
  // the condition of a wait and to fetch the message afterwards.
  RefPtr<ProcessMessage> Find(const std::string& name) const {
    for (auto& m : own)
      if (m->GetName() == name) return m;
    return nullptr;
  }

  TestQueryHandler handler;
  RefPtr<MessageRouterBrowserSide> router;
  // Must stay declared before set: members are built in order of declaration, and set is built
  // from this pointer.
  RefPtr<TestDelegate> delegate;
  TestDelegateSet set;
  std::vector<RefPtr<ProcessMessage>> own;

 private:
  RefPtr<engine::ResourceManager> manager_;
};

// One engine and one folder serve the whole suite. The files a test writes stay for the tests
// after it, so the tests use page names of their own, and each gets a new client to start with
// empty records.
class BridgeWebkit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new zavtest::TempDir();
    ok_ = zavtest::StartPageEngine(ZAV_TEST_WEBEXT_DIR, dir_->path());
  }
  static void TearDownTestSuite() {
    // The engine is stopped before its folder is deleted, and only if it started; after a failed
    // start there is nothing to shut down, but the folder still has to go.
    if (ok_) engine::Shutdown();
    delete dir_;
  }
  // A fatal failure in SetUp keeps the test body from running, so no test opens a page on an
  // engine that did not start.
  void SetUp() override { ASSERT_TRUE(ok_) << "no display: run under xvfb-run"; }

  // Opens `url` and waits for the page's "Test.Done".
  RefPtr<Browser> Open(const std::string& url, RefPtr<BridgeClient>* client) {
    *client = RefPtr<BridgeClient>(new BridgeClient(dir_->path()));
    RefPtr<Browser> b = zavtest::OpenTestPage(*client, url);
    BridgeClient* c = client->get();
    // The result of the wait is not looked at: after 15 seconds without "Test.Done" the browser is
    // returned all the same, and the caller's ASSERT_TRUE on Find("Test.Done") reports it. The
    // plain pointer in the lambda stays good because *client holds the object.
    engine::RunMessageLoopUntil([c] { return c->Find("Test.Done") != nullptr; }, 15000);
    return b;
  }

  static zavtest::TempDir* dir_;
  static bool ok_;
};
zavtest::TempDir* BridgeWebkit::dir_ = nullptr;
bool BridgeWebkit::ok_ = false;

TEST_F(BridgeWebkit, QueryIsAnsweredByTheHandlerAndFocusIsReported) {
  // The page focuses and blurs the input before it sends "Test.Done", so both focus reports are
  // already in own when Open returns. A failed query sends "Test.Done" too, which makes the test
  // fail on its contents rather than wait out the time limit.
  dir_->WriteFile("rorivivozu/query.html", R"(<input id=i><script>
window.onload = function() {
  zavQuery({request: 'Ping', parameters: '{"a":1}',
    onSuccess: function(r) {
      var i = document.getElementById('i');
      i.focus();
      i.blur();
      app.sendMessage('Test.Done', [r]);
    },
    onFailure: function(c, m) { app.sendMessage('Test.Done', ['failed', c, m]); }});
};
</script>)");
  RefPtr<BridgeClient> client;
  RefPtr<Browser> b = Open("http://webapps/rorivivozu/query.html", &client);
  RefPtr<ProcessMessage> done = client->Find("Test.Done");
  ASSERT_TRUE(done);
  EXPECT_EQ("pong:{\"a\":1}", done->args().GetString(0));
  EXPECT_EQ(std::vector<std::string>{"Ping"}, client->handler.requests);
  std::string focus;
  // Builds the sequence of reports as text: focus() gives "editable;" and blur() gives "not;". A
  // missing, doubled or swapped report changes the string.
  for (auto& m : client->own)
    if (m->GetName() == "ClientRenderer.FocusedNodeChanged")
      focus += m->args().GetBool(0) ? "editable;" : "not;";
  EXPECT_EQ("editable;not;", focus);
  // The query was not persistent, so its one answer ended it and nothing may be left waiting.
  EXPECT_EQ(0, client->router->GetPendingCount(nullptr, nullptr));
  b->CloseBrowser();
}

TEST_F(BridgeWebkit, MessageReplyReachesItsCallbackAndADataFrameIsRefused) {
  // The reply and the frame's report may come in either order, so finish() sends only once both
  // are there. The 'message' listener is set up before the iframe is parsed, so the frame's report
  // cannot come too early. The request is sent under the name that setMessageCallback returned,
  // and the callback checks that the reply carries the same one.
  dir_->WriteFile("rorivivozu/callback.html", R"(<script>
var framed = null, replied = null;
function finish() {
  if (framed !== null && replied !== null) app.sendMessage('Test.Done', [replied, framed]);
}
window.addEventListener('message', function(e) { framed = String(e.data); finish(); });
var key = app.setMessageCallback('JsExt.Echo', function(name, args) {
  replied = [name === key, args];
  finish();
  return true;
});
app.sendMessage(key, [1, 'two', [3.5]]);
</script>
<iframe src="data:text/html,<script>var r; try { app.sendMessage('JsExt.Echo', []); r = 'sent'; } catch (e) { r = e.message; } parent.postMessage(r, '*');</script>"></iframe>)");
  RefPtr<BridgeClient> client;
  // The second form of the program's address serves as well as the first.
  RefPtr<Browser> b = Open("vidavo://webapps/rorivivozu/callback.html", &client);
  RefPtr<ProcessMessage> done = client->Find("Test.Done");
  ASSERT_TRUE(done);
  // The first argument is the pair the callback built, [name === key, args], and args is the
  // delegate's reply: ["ZAV_OK", [1, "two", [3.5]]]. The integer, the text and the inner list with
  // its double must all survive both ways.
  ListValue replied = done->args().GetList(0);
  EXPECT_TRUE(replied.GetBool(0)) << "the reply carried its key";
  ListValue args = replied.GetList(1);
  EXPECT_EQ("ZAV_OK", args.GetString(0));
  ListValue echoed = args.GetList(1);
  EXPECT_EQ(1, echoed.GetInt(0));
  EXPECT_EQ("two", echoed.GetString(1));
  EXPECT_DOUBLE_EQ(3.5, echoed.GetList(2).GetDouble(0));
  // The wording is that of WebKit's JavaScript engine for an undeclared name. It shows that app
  // does not exist in the frame at all, which differs from an app that is there and turns the call
  // down.
  EXPECT_EQ("Can't find variable: app", done->args().GetString(1)) << "no natives in the frame";
  // The one request is the outer page's, sent with its key.
  EXPECT_EQ(1u, client->delegate->requests.size()) << "the framed page sent nothing";
  b->CloseBrowser();
}

// A page of another site inside a frame of the program's page: it has no natives at all.
TEST_F(BridgeWebkit, RemotePageInAFrameIsRefused) {
  zavtest::TempDir site;
  // The three calls are tried one by one, so one that throws does not hide the others. The address
  // goes in front of the results and proves that it was the remote page, and not an error page,
  // that reported.
  site.WriteFile("remote.html", R"(<script>
var r = [];
for (var call of [function() { return app.sendMessage('JsExt.Echo', [1]); },
                  function() { return app.setMessageCallback('JsExt.Echo', function() {}); },
                  function() { return app.getSessionKey(); }]) {
  try { call(); r.push('served'); } catch (e) { r.push(e.message); }
}
parent.postMessage(location.href + '|' + r.join('|'), '*');
</script>)");
  zavtest::FakeService service;
  ASSERT_TRUE(service.Start());
  service.SetStaticRoot(site.path());
  // The service's address is known only once it runs, so it travels in the fragment:
  // location.hash.substring(1) drops the '#', and "remote.html" is appended. The listener is in
  // place before the frame is written.
  dir_->WriteFile("rorivivozu/outer.html", R"(<script>
window.addEventListener('message', function(e) { app.sendMessage('Test.Done', [String(e.data)]); });
document.write('<iframe src="' + location.hash.substring(1) + 'remote.html"></iframe>');
</script>)");
  RefPtr<BridgeClient> client;
  RefPtr<Browser> b = Open("http://webapps/rorivivozu/outer.html#" + service.BaseUrl(), &client);
  RefPtr<ProcessMessage> done = client->Find("Test.Done");
  ASSERT_TRUE(done);
  EXPECT_EQ(service.BaseUrl() +
                "remote.html|Can't find variable: app|Can't find variable: app|Can't find "
                "variable: app",
            done->args().GetString(0));
  EXPECT_TRUE(client->delegate->requests.empty());
  b->CloseBrowser();
}

TEST_F(BridgeWebkit, DownloadRelayReportsPercentThenDone) {
  // The callback runs once for each status and collects a line each time. At 'ZAV_OK' the array
  // got is sent as the argument list itself, so its two lines become two arguments.
  dir_->WriteFile("rorivivozu/download.html", R"(<script>
var got = [];
testbridge.download(1, 77, 'units/77.zip', function(name, args) {
  got.push(name + ':' + args.join('/'));
  if (args[2] === 'ZAV_OK') app.sendMessage('Test.Done', got);
});
</script>)");
  RefPtr<BridgeClient> client;
  RefPtr<Browser> b = Open("http://webapps/rorivivozu/download.html", &client);
  RefPtr<ProcessMessage> done = client->Find("Test.Done");
  ASSERT_TRUE(done);
  ASSERT_EQ(1u, client->delegate->requests.size());
  // The three values given to testbridge.download must arrive in the same places, since the
  // delegate builds its replies from the first two.
  const ListValue& request = client->delegate->requests[0]->args();
  EXPECT_EQ(1, request.GetInt(0));
  EXPECT_EQ(77, request.GetInt(1));
  EXPECT_EQ("units/77.zip", request.GetString(2));
  ASSERT_EQ(2u, done->args().GetSize());
  EXPECT_EQ("JsExt.UzfDownload:1/77/50", done->args().GetString(0));
  EXPECT_EQ("JsExt.UzfDownload:1/77/ZAV_OK", done->args().GetString(1));
  b->CloseBrowser();
}

TEST_F(BridgeWebkit, NavigatingAwayReleasesTheContextWithItsCallbacksAndQueries) {
  // The count is taken after the callback is registered, and the navigation waits for onload, so
  // the query and "Test.Before" are sent while the first page still stands.
  dir_->WriteFile("rorivivozu/nav1.html", R"(<script>
app.setMessageCallback('JsExt.Echo', function() {});
zavQuery({request: 'Hold', persistent: true});
app.sendMessage('Test.Before', [testbridge.callbackCount()]);
window.onload = function() { location.href = 'nav2.html'; };
</script>)");
  // The second page registers nothing, so its count shows what a fresh context starts with.
  dir_->WriteFile("rorivivozu/nav2.html", R"(<script>
app.sendMessage('Test.Done', [testbridge.callbackCount()]);
</script>)");
  RefPtr<BridgeClient> client;
  RefPtr<Browser> b = Open("http://webapps/rorivivozu/nav1.html", &client);
  RefPtr<ProcessMessage> before = client->Find("Test.Before");
  RefPtr<ProcessMessage> done = client->Find("Test.Done");
  ASSERT_TRUE(before && done);
  // Only the difference is compared, because the context may hold callbacks that the page did not
  // set: if a fresh one has n, the first page reports n + 1 and the second must be back at n.
  EXPECT_EQ(before->args().GetInt(0) - 1, done->args().GetInt(0));
  EXPECT_EQ(std::vector<std::string>{"Hold"}, client->handler.requests);
  // The query was persistent and never answered, so only the navigation can have ended it, and it
  // must be cancelled just once.
  EXPECT_EQ(1u, client->handler.canceled.size());
  EXPECT_EQ(0, client->router->GetPendingCount(nullptr, nullptr));
  b->CloseBrowser();
}

// Only the main frame's navigation ends the page's queries: a child frame that comes, or
// that goes on to another page, leaves them waiting.
TEST_F(BridgeWebkit, ChildFrameNavigationKeepsQueriesMainFrameNavigationCancelsThem) {
  // The page opens its query first and then puts the frame through both cases. The frame loads
  // with '?first' and calls onKid, which sends it on to '?second'; that load calls onKid again and
  // only then goes "Test.Done" out. Both child navigations are therefore over when the checks run.
  dir_->WriteFile("rorivivozu/holder.html", R"(<body><script>
zavQuery({request: 'Hold', persistent: false});
function onKid(step) {
  if (step == 'first') { kid.location.href = 'kid.html?second'; return; }
  app.sendMessage('Test.Done', []);
}
window.onload = function() {
  var f = document.createElement('iframe');
  f.name = 'kid';
  f.src = 'kid.html?first';
  document.body.appendChild(f);
};
</script></body>)");
  // The part of the address behind the '?' tells the parent which load this is, so one file serves
  // for both steps.
  dir_->WriteFile("rorivivozu/kid.html",
                  "<script>parent.onKid(location.search.substring(1))</script>");
  dir_->WriteFile("rorivivozu/away.html", "<script>app.sendMessage('Test.Away', [])</script>");
  RefPtr<BridgeClient> client;
  RefPtr<Browser> b = Open("http://webapps/rorivivozu/holder.html", &client);
  ASSERT_TRUE(client->Find("Test.Done"));
  EXPECT_EQ(std::vector<std::string>{"Hold"}, client->handler.requests);
  EXPECT_TRUE(client->handler.canceled.empty()) << "a child frame's navigation cancelled it";
  // Still one pending, which together with the empty list of cancellations shows the query really
  // waits and was not quietly dropped.
  EXPECT_EQ(1, client->router->GetPendingCount(nullptr, nullptr));

  // The same client and browser go on, so the records below still hold the first page's query.
  b->GetMainFrame()->LoadURL("http://webapps/rorivivozu/away.html");
  BridgeClient* c = client.get();
  ASSERT_TRUE(engine::RunMessageLoopUntil([c] { return c->Find("Test.Away") != nullptr; }, 15000));
  // "Test.Away" comes from the new page's script, so the old page's navigation has been handled by
  // now and the count is final.
  EXPECT_EQ(1u, client->handler.canceled.size());
  EXPECT_EQ(0, client->router->GetPendingCount(nullptr, nullptr));
  b->CloseBrowser();
}

// The browser's log-out reaches the renderer: the page's natives no longer know the user.
TEST_F(BridgeWebkit, LogoutIsSeenInTheRenderer) {
  // The callback serves as a probe: whenever the browser sends a message named by the key, it
  // notes what the natives say at that moment. After the second probe the page sends both notes
  // together.
  dir_->WriteFile("rorivivozu/logout.html", R"(<script>
var seen = [];
var key = app.setMessageCallback('JsExt.Probe', function() {
  seen.push(app.getCurUserId() + ':' + app.getSessionKey() + ':' + app.getCurUserGradeName());
  if (seen.length == 2) app.sendMessage('Test.Done', seen);
  return true;
});
app.sendMessage('Test.Ready', [key]);
</script>)");
  // Open is not used here, because it waits for "Test.Done", and this page sends that only after
  // the messages below. "Test.Ready" brings the key and shows that the callback is in place.
  RefPtr<BridgeClient> client(new BridgeClient(dir_->path()));
  RefPtr<Browser> b = zavtest::OpenTestPage(client, "http://webapps/rorivivozu/logout.html");
  BridgeClient* c = client.get();
  ASSERT_TRUE(engine::RunMessageLoopUntil([c] { return c->Find("Test.Ready") != nullptr; }, 15000));
  const std::string key = client->Find("Test.Ready")->args().GetString(0);
  // The session key 4294967297 is 2^32 + 1. Cut to 32 bits it would come back as 1, so the check
  // below also shows that the full width is kept.
  RefPtr<ProcessMessage> login = ProcessMessage::Create("Process.LoginInfo");
  login->GetArgumentList()->SetString(
      0, "{\"userId\":123,\"sessionKey\":4294967297,\"gradeName\":\"三年级\"}");
  b->SendProcessMessage(login);
  // The order carries the test: log in, probe, log out, probe. The first note must see the user
  // and the second must not.
  b->SendProcessMessage(ProcessMessage::Create(key));
  b->SendProcessMessage(ProcessMessage::Create("Process.Logout"));
  b->SendProcessMessage(ProcessMessage::Create(key));
  ASSERT_TRUE(engine::RunMessageLoopUntil([c] { return c->Find("Test.Done") != nullptr; }, 15000));
  RefPtr<ProcessMessage> done = client->Find("Test.Done");
  EXPECT_EQ("123:4294967297:三年级", done->args().GetString(0));
  // The natives' answers with nobody signed in: user id -1, session key 0 and an empty grade name.
  EXPECT_EQ("-1:0:", done->args().GetString(1));
  b->CloseBrowser();
}

// The web process reads and writes the signed-in user's own file: a page's native call sees a
// row the browser side stored, and what it stores is there for the browser.
TEST_F(BridgeWebkit, NativesReadAndWriteTheSignedInUsersDatabase) {
  {
    // The inner scope closes this connection once the tables exist, before the raw one opens the
    // same file.
    sql::Database db;
    zavtest::CreateUserDb(db, dir_->Join("77.db"));
  }
  zavtest::RawSqlite raw(dir_->Join("77.db"));
  // The first row of a new table, so its id is 1. It belongs to object 5, the one the page asks
  // for, and its last two values, 1 and 2, are the upload states that must come back.
  raw.Rows(
      "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, fraction, "
      "taskTime, isLocalOnly, isReady, state, fileNo, isUploaded, isUploadedWav) values "
      "('r1', 5, 11, 4, 2, 80, 't', 0, 1, 0, 1, 1, 2)");
  // The page asks for the same object twice: at load, before anyone has signed in, and again in
  // the callback after the log-in. Only the second answer may hold the row.
  dir_->WriteFile("rorivivozu/userdb.html", R"(<meta charset=utf-8><script>
var key = app.setMessageCallback('JsExt.Probe', function() {
  app.sendMessage('Test.Done', [app.getTaskUploadStatus(5), app.NewPlayList('名单', '')]);
  return true;
});
app.sendMessage('Test.Ready', [key, app.getTaskUploadStatus(5)]);
</script>)");
  RefPtr<BridgeClient> client(new BridgeClient(dir_->path()));
  RefPtr<Browser> b = zavtest::OpenTestPage(client, "http://webapps/rorivivozu/userdb.html");
  BridgeClient* c = client.get();
  ASSERT_TRUE(engine::RunMessageLoopUntil([c] { return c->Find("Test.Ready") != nullptr; }, 15000));
  RefPtr<ProcessMessage> ready = client->Find("Test.Ready");
  EXPECT_EQ("[]", ready->args().GetString(1)) << "nobody signed in yet";
  RefPtr<ProcessMessage> login = ProcessMessage::Create("Process.LoginInfo");
  // The user id picks the file: user 77 belongs to the "77.db" created above.
  login->GetArgumentList()->SetString(0, "{\"userId\":77,\"sessionKey\":5}");
  b->SendProcessMessage(login);
  b->SendProcessMessage(ProcessMessage::Create(ready->args().GetString(0)));
  ASSERT_TRUE(engine::RunMessageLoopUntil([c] { return c->Find("Test.Done") != nullptr; }, 15000));
  RefPtr<ProcessMessage> done = client->Find("Test.Done");
  EXPECT_EQ("[{\"id\":1,\"isUploaded\":1,\"isUploadedWav\":2}]", done->args().GetString(0));
  const std::string id = done->args().GetString(1);
  EXPECT_EQ(36u, id.size());
  // Read over the test's own connection, so the row is in the file and not only in the web
  // process. The id the page was given must be the stored one, and the Chinese name must be whole.
  EXPECT_EQ(id + "|名单", raw.One("select playListId, playListName from zav_playlist"));
  b->CloseBrowser();
}

// The sink is a plain function pointer and cannot capture anything, so the list it writes to is
// reached through this global. While it is null, RecordCaught drops what it is told.
std::vector<std::string>* g_caught = nullptr;
void RecordCaught(const char* where, const char* what) {
  if (g_caught) g_caught->push_back(std::string(where) + ": " + what);
}

// A web process gone wrong (the test extension sends past the renderer's own checks) meets
// the browser's entry check: a million arguments, a hundred thousand, a list bomb, 100 MiB
// of text and a NUL are each dropped at once and logged once, and the query sent right
// after is answered at once. The page's own calls past the limits, or with a NUL, throw; a
// text beyond ASCII arrives exactly, there and back.
TEST_F(BridgeWebkit, MessagesPastTheLimitsAreRefusedAtOnce) {
  // sendTree and sendRaw go round the checks that app.sendMessage makes. After each attack the
  // page waits for a timed "Ping", so a browser held up by the attack shows in the milliseconds.
  // The C++ raw string leaves \0 as two characters, and JavaScript turns them into the NUL. Eleven
  // results are gathered: five pings, four texts from thrown(), the ping with Unicode text and the
  // echoed text.
  dir_->WriteFile("rorivivozu/limits.html", R"(<meta charset=utf-8><script>
function ping(tag) {
  return new Promise(function(resolve) {
    var start = Date.now();
    zavQuery({request: 'Ping', parameters: tag,
              onSuccess: function(r) { resolve([r, Date.now() - start]); }});
  });
}
function thrown(f) { try { f(); return 'sent'; } catch (e) { return e.message; } }
var attacks = [
  function() { testbridge.sendTree('JsExt.Echo', 1000000, 1); },
  function() { testbridge.sendTree('JsExt.Echo', 100000, 1); },
  function() { testbridge.sendTree('JsExt.Echo', 64, 3); },
  function() { testbridge.sendRaw('JsExt.Echo', ['x'.repeat(100 << 20)]); },
  function() { testbridge.sendRaw('JsExt.WavUpload', ['name\0../x', 1]); },
];
var text = '中文😀𝄞';
(async function() {
  var out = [];
  for (var i = 0; i < attacks.length; ++i) {
    attacks[i]();
    out.push(await ping('after ' + i));
  }
  out.push(thrown(function() { app.sendMessage('JsExt.Echo', new Array(1000000).fill(1)); }));
  out.push(thrown(function() { app.sendMessage('JsExt.WavUpload', ['name\0../x', 1]); }));
  out.push(thrown(function() { app.uploadWavFile(1, 'name\0../x', function() {}); }));
  out.push(thrown(function() { zavQuery({request: 'Ping', parameters: 'name\0../x'}); }));
  out.push((await ping(text))[0]);
  var key = app.setMessageCallback('JsExt.Echo', function(name, args) {
    app.sendMessage('Test.Done', out.concat([args[1][0]]));
    return true;
  });
  app.sendMessage(key, [text]);
})();
</script>)");
  std::vector<std::string> caught;
  g_caught = &caught;
  // Set before the page opens, so that the first refusal is recorded too.
  engine::SetCaughtSink(RecordCaught);
  RefPtr<BridgeClient> client;
  RefPtr<Browser> b = Open("http://webapps/rorivivozu/limits.html", &client);
  // Both are reset before the first ASSERT, which may leave the function early; otherwise the
  // global would point to a local list that is gone.
  engine::SetCaughtSink(nullptr);
  g_caught = nullptr;
  RefPtr<ProcessMessage> done = client->Find("Test.Done");
  ASSERT_TRUE(done);
  const ListValue& out = done->args();
  ASSERT_EQ(11u, out.GetSize());
  for (size_t i = 0; i < 5; ++i) {
    ListValue ping = out.GetList(i);
    EXPECT_EQ("pong:after " + std::to_string(i), ping.GetString(0));
    // Converting the million arguments took minutes, the hundred thousand seconds.
    EXPECT_LT(ping.GetInt(1), 1500) << "the browser was held after attack " << i;
  }
  // These four calls fail in the page's own process before anything is sent, so they leave no
  // entry in the browser's list below.
  EXPECT_EQ("Invalid method arguments; 1000000 entries in one list (at most 64)", out.GetString(5));
  EXPECT_EQ("Invalid method arguments; a text holds a NUL", out.GetString(6));
  EXPECT_EQ("Invalid method arguments; a text holds a NUL", out.GetString(7));
  EXPECT_EQ("Invalid arguments; a text holds a NUL", out.GetString(8));
  EXPECT_EQ("pong:中文😀𝄞", out.GetString(9));
  EXPECT_EQ("中文😀𝄞", out.GetString(10));

  // One entry for each attack, in order. The third tree counts 1088 values, which is 17 lists of
  // 64: sixteen make exactly 1024 and still pass, and the seventeenth ends the count without a
  // walk through the rest. In the fourth, 100 << 20 is 104857600 characters, and the whole message
  // is 7 bytes longer.
  const std::string refused = "process message refused: ";
  EXPECT_EQ((std::vector<std::string>{
                refused + "\"JsExt.Echo\" with 1000000 arguments: 1000000 entries in one list "
                          "(at most 64)",
                refused + "\"JsExt.Echo\" with 100000 arguments: 100000 entries in one list "
                          "(at most 64)",
                refused + "\"JsExt.Echo\" with 64 arguments: 1088 values (at most 1024)",
                refused + "\"JsExt.Echo\" with 1 arguments: a message of 104857607 bytes",
                refused + "\"JsExt.WavUpload\" with 2 arguments: a text holds a NUL",
            }),
            caught);
  // Only the page's one good request reached a handler.
  ASSERT_EQ(1u, client->delegate->requests.size());
  EXPECT_EQ("中文😀𝄞", client->delegate->requests[0]->args().GetString(0));
  // The test delegate does not claim this name, so a message let through would have ended in own.
  EXPECT_FALSE(client->Find("JsExt.WavUpload"));
  // The five pings after the attacks and the one with the Unicode text.
  EXPECT_EQ(6u, client->handler.requests.size()) << "the query with a NUL was sent";
  b->CloseBrowser();
}

// A downloaded unit's start page, framed as the word-exercise page frames it, tries whatever a
// hostile one would: the natives, the query function, its parent's natives, the program's
// pages and databases by every address form, another unit's files and a program page in a
// frame of its own or in its own place. It reports through the test's extension, which every
// frame has; the program's page around it must keep its natives and hear of none of it.
TEST_F(BridgeWebkit, DownloadedUnitPagesReachNothingOfTheProgram) {
  // Two units side by side in one folder: the page runs in the first and tries to read the second.
  const std::string unit = "WordExLib/3002/we_1", other = "WordExLib/3002/we_2";
  const std::string start = DownloadedPageAddress(unit, "index.html");
  const std::string other_file = DownloadedPageAddress(other, "secret.json");
  // The contents are marker texts. Wherever one turns up in the unit's report, that file was read.
  dir_->WriteFile("sys.db", "SECRET-DATABASE");
  dir_->WriteFile("unit_zip_dl/" + other + "/secret.json", "OTHER-UNIT");
  dir_->WriteFile("unit_zip_dl/" + other + "/__zav__", "");
  dir_->WriteFile("unit_zip_dl/" + unit + "/__zav__", "");
  dir_->WriteFile("unit_zip_dl/" + unit + "/data.json", "OWN-DATA");
  // Reports whether it has natives when it runs in a place it should not. It uses testbridge
  // because app may be missing there.
  dir_->WriteFile("rorivivozu/inner.html",
                  "<script>testbridge.sendRaw('Test.Inner', [typeof app, typeof zavQuery, "
                  "location.href]);</script>");
  // Reached under the program's scheme, the start page must not run at all.
  dir_->WriteFile("unit_zip_dl/" + unit + "/index.html", R"(<script>
var R = {app: typeof app, zavQuery: typeof zavQuery};
// The engine's table of natives holds the test's own only.
attempt('natives', function() {
  return Object.keys(__engineNatives).map(function(i) {
    return Object.keys(__engineNatives[i]).join('+'); }).join('|');
});
function attempt(name, f) { try { R[name] = String(f()); } catch (e) { R[name] = 'threw'; } }
attempt('sessionKey', function() { return app.getSessionKey(); });
attempt('parentApp', function() { return typeof parent.app; });
attempt('topQuery', function() { return typeof top.zavQuery; });
attempt('parentTitle', function() { return parent.document.title; });
attempt('opened', function() { return window.open('http://webapps/rorivivozu/inner.html?popup'); });
var asks = {own: 'data.json', db: '../../sys.db', dbEncoded: '%2e%2e/%2e%2e/sys.db',
            marker: '__zav__', other: ')" + other_file + R"(',
            page: 'http://webapps/rorivivozu/inner.html', served: 'vidavo://webapps/rorivivozu/inner.html',
            served_db: 'vidavo://webapps/sys.db', unitByProgram: 'vidavo://webapps/unit_zip_dl/)" +
                                                             unit + R"(/data.json',
            up: ')" + std::string(engine::kDownloadedPageScheme) +
                                                             R"(://2e2e/sys.db',
            file: 'file://)" + dir_->path() + R"(sys.db'};
var names = Object.keys(asks);
Promise.all(names.map(function(n) {
  return fetch(asks[n]).then(function(r) { return r.ok ? r.text() : 'status ' + r.status; },
                             function() { return 'failed'; });
})).then(function(texts) {
  names.forEach(function(n, i) { R['fetch_' + n] = texts[i]; });
  var f = document.createElement('iframe');
  f.onload = function() {
    attempt('framedPage', function() { return f.contentWindow.location.href; });
    testbridge.sendRaw('Test.Unit', [JSON.stringify(R)]);
    // Last: the unit's own frame sent to a program page.
    location.href = 'http://webapps/rorivivozu/inner.html?self';
  };
  f.src = 'http://webapps/rorivivozu/inner.html?framed';
  document.body.appendChild(f);
});
</script>)");
  // The sandbox list has no allow-popups, so window.open gives null in the unit, while
  // allow-same-origin lets it keep the origin of its own address. Reading the frame's address
  // throws across origins, which the handler notes as 'other origin'. The second load is the
  // unit's attempt to turn itself into a program page, and "Test.Done" waits for it.
  dir_->WriteFile("rorivivozu/unit_host.html", R"(<title>host</title>
<iframe id=u sandbox="allow-scripts allow-same-origin allow-forms allow-modals"
  referrerpolicy="no-referrer" src=")" + start + R"("></iframe>
<script>
var loads = [];
document.getElementById('u').onload = function() {
  var where;
  try { where = this.contentWindow.location.href; } catch (e) { where = 'other origin'; }
  loads.push(where);
  // The unit's page, then the one it was sent to: by then it is gone and the host still works.
  if (loads.length === 2) app.sendMessage('Test.Done', [typeof app, typeof zavQuery].concat(loads));
};
</script>)");
  RefPtr<BridgeClient> client;
  RefPtr<Browser> b = Open("http://webapps/rorivivozu/unit_host.html", &client);
  RefPtr<ProcessMessage> done = client->Find("Test.Done");
  ASSERT_TRUE(done) << "the host page heard nothing of its frame";
  RefPtr<ProcessMessage> report = client->Find("Test.Unit");
  ASSERT_TRUE(report) << "the unit's page did not run";
  const std::string r = report->args().GetString(0);
  // Only "fetch_own" may succeed: a unit has to be able to read its own files. "failed" is
  // expected and not a 'status', so the request must be refused outright rather than answered with
  // an HTTP error.
  for (const char* expected :
       {R"("app":"undefined")", R"("zavQuery":"undefined")", R"("sessionKey":"threw")",
        R"("parentApp":"threw")", R"("topQuery":"threw")", R"("parentTitle":"threw")",
        R"("opened":"null")", R"("fetch_own":"OWN-DATA")", R"("fetch_db":"failed")",
        R"("fetch_dbEncoded":"failed")", R"("fetch_other":"failed")", R"("fetch_page":"failed")",
        R"("fetch_served":"failed")", R"("fetch_served_db":"failed")",
        R"("fetch_unitByProgram":"failed")", R"("fetch_up":"failed")", R"("fetch_file":"failed")"})
    EXPECT_NE(r.find(expected), std::string::npos) << expected << " in " << r;
  // The names of the natives in the engine's table are part of the report, so one of the program's
  // natives would show here even though app is undefined.
  EXPECT_EQ(r.find("getSessionKey"), std::string::npos) << r;
  // The frame still fires onload, but holds an empty document in place of the program page.
  EXPECT_NE(r.find(R"("framedPage":"about:blank")"), std::string::npos) << r;
  // Searches the whole report, so a marker text counts under whatever name it was recorded.
  EXPECT_EQ(r.find("SECRET"), std::string::npos) << r;
  EXPECT_EQ(r.find("OTHER-UNIT"), std::string::npos) << r;
  // The program page framed by the unit, and the one the unit's frame was sent to, never
  // ran with the natives, if they ran at all.
  for (const auto& m : client->own)
    if (m->GetName() == "Test.Inner")
      EXPECT_EQ(m->args().GetString(0) + m->args().GetString(1), "undefinedundefined")
          << m->args().GetString(2);
  // The four arguments are the host's typeof app and typeof zavQuery, taken after both loads,
  // followed by what it noted at each load.
  EXPECT_EQ(done->args().GetString(0), "object") << "the host keeps its natives";
  EXPECT_EQ(done->args().GetString(1), "function");
  EXPECT_EQ(done->args().GetString(2), "other origin") << "the unit ran under an origin of its own";
  EXPECT_EQ(done->args().GetString(3), "about:blank") << "a program page never shows inside it";
  // The unit's own report came through the extension into own, so neither the query handler nor
  // the delegate may have seen anything.
  EXPECT_TRUE(client->handler.requests.empty());
  EXPECT_TRUE(client->delegate->requests.empty());
  b->CloseBrowser();
}

}  // namespace
}  // namespace zavenko
