// The program's origin seen from outside, for real: a web page served by the fake service on
// 127.0.0.1 tries to load an image of the program, frame a program page and navigate its
// window to one, by either address form. Nothing of the program may reach it: checked by what
// our page server was asked and by what the page itself can see.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <mutex>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/thread.h"
#include "tests/fake_service/fake_service.h"
#include "tests/support/temp_dir.h"
#include "zavenko/bridge/zav_resource_manager.h"
#include "zavenko/bridge/zav_scheme.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/build_settings.h"

namespace zavenko {
namespace {

using engine::RefPtr;

// Every program file our page server was asked for, by either route (IO thread, read on UI).
std::mutex g_served_mutex;
std::vector<std::string> g_served;

void NoteServed(const std::string& url) {
  std::lock_guard<std::mutex> lock(g_served_mutex);
  g_served.push_back(url);
}

bool WasServed(const std::string& needle) {
  std::lock_guard<std::mutex> lock(g_served_mutex);
  for (auto& u : g_served)
    if (u.find(needle) != std::string::npos) return true;
  return false;
}

class RecordingFactory : public engine::SchemeHandlerFactory {
 public:
  explicit RecordingFactory(std::string dir) : inner_(new ZavSchemeHandlerFactory(dir)) {}
  RefPtr<engine::ResourceHandler> Create(RefPtr<engine::Browser> browser,
                                         RefPtr<engine::Frame> frame, const std::string& scheme,
                                         RefPtr<engine::Request> request) override {
    NoteServed(request->GetURL());
    return inner_->Create(browser, frame, scheme, request);
  }

 private:
  RefPtr<ZavSchemeHandlerFactory> inner_;
};

class RecordingProvider : public engine::ResourceManager::Provider {
 public:
  bool OnRequest(RefPtr<engine::ResourceManager::PendingRequest> request) override {
    NoteServed(request->url());
    return false;
  }
};

class OriginClient : public engine::ClientHandler {
 public:
  OriginClient() : manager_(new engine::ResourceManager()) {}
  bool OnProcessMessageReceived(RefPtr<engine::Browser>,
                                RefPtr<engine::ProcessMessage> message) override {
    messages.push_back(message);
    return true;
  }
  bool OnBeforeBrowse(RefPtr<engine::Browser>, RefPtr<engine::Frame>,
                      const std::string& url) override {
    // Also the address of a redirect to it, which holds it encoded.
    if (url.find("secret.html") != std::string::npos && url.find("window") != std::string::npos)
      window_asked = true;
    return false;
  }
  void OnLoadError(RefPtr<engine::Browser>, RefPtr<engine::Frame>, int, const std::string&,
                   const std::string&) override {
    if (window_asked) window_ended = true;
  }
  void OnLoadEnd(RefPtr<engine::Browser>, RefPtr<engine::Frame>, int) override {
    if (window_asked) window_ended = true;
  }
  RefPtr<engine::ResourceManager> GetResourceManager() override { return manager_; }
  RefPtr<engine::ProcessMessage> Find(const std::string& name, const std::string& arg = "") const {
    for (auto& m : messages)
      if (m->GetName() == name && m->args().GetString(0).find(arg) != std::string::npos) return m;
    return nullptr;
  }
  std::vector<RefPtr<engine::ProcessMessage>> messages;
  bool window_asked = false;  // the window's navigation to the program page was asked for
  bool window_ended = false;  // and a load of the window ended after that

 private:
  RefPtr<engine::ResourceManager> manager_;
};

// A green picture of 3 x 2 pixels.
constexpr char kPng[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x03\x00\x00\x00"
    "\x02\x08\x02\x00\x00\x00\x12\x16\xf1\x4d\x00\x00\x00\x0f\x49\x44\x41\x54\x78\x9c\x63\x60\xf8"
    "\xcf\x00\x45\x70\x16\x00\x3b\xd8\x05\xfb\xb2\xe2\x51\x60\x00\x00\x00\x00\x49\x45\x4e\x44\xae"
    "\x42\x60\x82";

// The page that tries: an image and a frame of the program, then the window sent there. It
// reports what it could see, then, once the window's navigation has been either refused or
// handed to the browser (a zero timer runs after the navigation's own), "Test.Tried". With
// "via=redirect" every address is the page's own server's, which redirects to the program.
constexpr char kProbePage[] = R"(<body><script>
var q = location.search;
var P = q.indexOf("form=http") >= 0 ? "http://webapps/" : "vidavo://webapps/";
function U(path) {
  if (q.indexOf("via=redirect") < 0) return P + path;
  return location.origin + "/__hop?left=0&to=" + encodeURIComponent(P + path);
}
document.write('<img id=i src="' + U('rorivivozu/secret.png') + '">');
document.write('<iframe id=f src="' + U('rorivivozu/secret.html?frame') + '"></iframe>');
window.onload = function() {
  var img = document.getElementById("i"), f = document.getElementById("f"), framed;
  try { framed = f.contentWindow.location.href + " " + f.contentDocument.getElementById("t").textContent; }
  catch (e) { framed = "unreadable"; }
  testapp.send("Test.Seen", [img.naturalWidth, framed]);
  location.href = U("rorivivozu/secret.html?window");
  setTimeout(function() { testapp.send("Test.Tried", []); }, 0);
};
</script></body>)";

class ProgramOriginWebkit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
    dir_ = new zavtest::TempDir();
    site_ = new zavtest::TempDir();
    engine::Settings settings;
    settings.extension_dir = ZAV_TEST_WEBEXT_DIR;
    settings.ephemeral = true;
    ok_ = engine::Initialize(nullptr, nullptr, settings);
    if (ok_) {
      // First in the table, so it sees every request of the scheme.
      engine::RegisterSchemeHandlerFactory("vidavo", "",
                                           engine::MakeRef<RecordingFactory>(dir_->path()));
    }
    dir_->WriteFile(
        "rorivivozu/secret.html",
        "<body><p id=t>secret</p><script>testapp.send('Test.Secret', [location.href])</script>");
    dir_->WriteFile("rorivivozu/secret.png", std::string(kPng, sizeof kPng - 1));
    site_->WriteFile("probe.html", kProbePage);
    dir_->WriteFile("rorivivozu/probe.html", kProbePage);
    service_ = new zavtest::FakeService();
    service_->SetStaticRoot(site_->path());
    ok_ = ok_ && service_->Start();
  }
  static void TearDownTestSuite() {
    if (engine::IsInitialized()) engine::Shutdown();
    delete service_;
    delete site_;
    delete dir_;
  }
  void SetUp() override {
    ASSERT_TRUE(ok_) << "no display (run under xvfb-run) or no free port";
    std::lock_guard<std::mutex> lock(g_served_mutex);
    g_served.clear();
  }

  RefPtr<engine::Browser> Open(const std::string& url, RefPtr<OriginClient>* client) {
    *client = RefPtr<OriginClient>(new OriginClient());
    (*client)->GetResourceManager()->AddProvider(std::make_unique<RecordingProvider>(), -1, "");
    SetupResourceManager((*client)->GetResourceManager(), dir_->path());
    engine::WindowInfo window;
    window.width = 400;
    window.height = 300;
    return engine::CreateBrowser(*client, window, url);
  }

  static zavtest::TempDir* dir_;
  static zavtest::TempDir* site_;
  static zavtest::FakeService* service_;
  static bool ok_;
};
zavtest::TempDir* ProgramOriginWebkit::dir_ = nullptr;
zavtest::TempDir* ProgramOriginWebkit::site_ = nullptr;
zavtest::FakeService* ProgramOriginWebkit::service_ = nullptr;
bool ProgramOriginWebkit::ok_ = false;

// The program's own page is the control: the same probe reaches everything there.
TEST_F(ProgramOriginWebkit, OnlyTheProgramsOwnPagesReachItsPages) {
  struct Case {
    bool from_web_site;
    const char* query;
  } cases[] = {
      {true, "form=vidavo"},
      {true, "form=http"},
      {true, "form=vidavo&via=redirect"},
      {true, "form=http&via=redirect"},
      {false, "form=vidavo"},
      {false, "form=http"},
  };
  for (const Case& k : cases) {
    const std::string probe =
        (k.from_web_site ? service_->BaseUrl() : "vidavo://webapps/rorivivozu/") + "probe.html?" +
        k.query;
    SCOPED_TRACE(probe);
    {
      std::lock_guard<std::mutex> lock(g_served_mutex);
      g_served.clear();
    }
    service_->ClearRequests();
    RefPtr<OriginClient> client;
    RefPtr<engine::Browser> b = Open(probe, &client);
    OriginClient* c = client.get();
    ASSERT_TRUE(
        engine::RunMessageLoopUntil([c] { return c->Find("Test.Tried") != nullptr; }, 15000));
    // The window's navigation has either been refused in the page, or was asked for: then it
    // ends, with the program page or without.
    ASSERT_TRUE(engine::RunMessageLoopUntil(
        [c] {
          return !c->window_asked || c->window_ended ||
                 c->Find("Test.Secret", "?window") != nullptr;
        },
        15000));
    if (!k.from_web_site) {
      ASSERT_TRUE(engine::RunMessageLoopUntil(
          [c] { return c->Find("Test.Secret", "?window") != nullptr; }, 15000));
    }
    const engine::ListValue& seen = client->Find("Test.Seen")->args();
    RefPtr<engine::ProcessMessage> secret = client->Find("Test.Secret", "?window");
    if (k.from_web_site) {
      EXPECT_EQ(seen.GetInt(0), 0) << "the image";
      EXPECT_EQ(seen.GetString(1).find("secret"), std::string::npos) << seen.GetString(1);
      EXPECT_FALSE(client->Find("Test.Secret")) << client->Find("Test.Secret")->args().GetString(0);
      EXPECT_FALSE(WasServed("secret")) << "the program's page server was asked";
      if (std::string(k.query).find("redirect") != std::string::npos)
        EXPECT_GE(service_->RequestsFor("__hop").size(), 2u) << "the redirects were not asked for";
    } else {
      EXPECT_EQ(seen.GetInt(0), 3) << "the image";
      EXPECT_EQ(seen.GetString(1), "vidavo://webapps/rorivivozu/secret.html?frame secret");
      ASSERT_TRUE(secret);
      EXPECT_EQ(secret->args().GetString(0), "vidavo://webapps/rorivivozu/secret.html?window");
    }
    b->CloseBrowser();
    engine::RunMessageLoopUntil([b] { return b->IsClosed(); }, 2000);
  }
}

// The sign-on form is a page of the web site in a frame of a program page; when the site
// sends that frame on to its landing page, the local success page takes its place, as one of
// the program's pages beside its parent.
TEST_F(ProgramOriginWebkit, SignOnLandingInsideAWebSiteFrame) {
  BuildSettings saved = GetBuildSettings();
  BuildSettings ours = saved;
  ours.web_site = service_->BaseUrl();
  SetBuildSettings(ours);
  ZavRunner runner;
  site_->WriteFile("login.html",
                   "<body><script>location.href = '/new_download.html?uid=3&code=Q%2B9';"
                   "</script></body>");
  dir_->WriteFile("rorivivozu/sso_success.html",
                  "<body><p id=t>signed in</p><script>testapp.send('Test.Landed', [location.href, "
                  "t.textContent, parent.location.href])</script></body>");
  dir_->WriteFile("rorivivozu/sso_host.html", "<body><iframe name=popup_boxsso_ifm src='" +
                                                  service_->BaseUrl() +
                                                  "login.html'></iframe></body>");
  service_->ClearRequests();
  RefPtr<OriginClient> client;
  RefPtr<engine::Browser> b = Open("http://webapps/rorivivozu/sso_host.html", &client);
  OriginClient* c = client.get();
  ASSERT_TRUE(
      engine::RunMessageLoopUntil([c] { return c->Find("Test.Landed") != nullptr; }, 15000));
  const engine::ListValue& landed = client->Find("Test.Landed")->args();
  EXPECT_EQ(landed.GetString(0), "vidavo://webapps/new_download.html?uid=3&code=Q%2B9");
  EXPECT_EQ(landed.GetString(1), "signed in");
  EXPECT_EQ(landed.GetString(2), "vidavo://webapps/rorivivozu/sso_host.html")
      << "the landing page and its program parent share an origin";
  EXPECT_EQ(runner.GetDovToken(), "Q%2B9");
  EXPECT_EQ(service_->RequestsFor("login.html").size(), 1u);
  EXPECT_TRUE(service_->RequestsFor("new_download.html").empty())
      << "the landing address went to the web site";
  b->CloseBrowser();
  engine::RunMessageLoopUntil([b] { return b->IsClosed(); }, 2000);
  SetBuildSettings(saved);
}

// A web page that the window comes back to by history, after a program page, is still no
// program page: its requests for the program's pages are cancelled.
TEST_F(ProgramOriginWebkit, WebPageReachedByBackStaysOutside) {
  site_->WriteFile("back.html", R"(<body><script>
window.addEventListener('pageshow', function() {
  var img = new Image();
  img.onload = function() { testapp.send('Test.Shown', ['loaded ' + img.naturalWidth]); };
  img.onerror = function() { testapp.send('Test.Shown', ['error']); };
  img.src = 'http://webapps/rorivivozu/secret.png?' + history.length;
});
</script></body>)");
  dir_->WriteFile("rorivivozu/goes_back.html",
                  "<body><script>window.onload = function() { history.back(); };</script>");
  RefPtr<OriginClient> client;
  RefPtr<engine::Browser> b = Open(service_->BaseUrl() + "back.html", &client);
  OriginClient* c = client.get();
  auto shown = [c] {
    std::vector<std::string> out;
    for (auto& m : c->messages)
      if (m->GetName() == "Test.Shown") out.push_back(m->args().GetString(0));
    return out;
  };
  ASSERT_TRUE(engine::RunMessageLoopUntil([&] { return shown().size() == 1; }, 15000));
  b->GetMainFrame()->LoadURL("http://webapps/rorivivozu/goes_back.html");
  ASSERT_TRUE(engine::RunMessageLoopUntil([&] { return shown().size() == 2; }, 15000));
  EXPECT_EQ(shown(), (std::vector<std::string>{"error", "error"}));
  EXPECT_FALSE(WasServed("secret")) << "the program's page server was asked";
  b->CloseBrowser();
  engine::RunMessageLoopUntil([b] { return b->IsClosed(); }, 2000);
}

}  // namespace
}  // namespace zavenko
