// Request contexts and PDF documents in the real shell: WebKitGTK under Xvfb with openbox, the
// program's web-process extension, root windows made by the manager with and without
// "request-context-per-browser", pages from the fake service on 127.0.0.1. Pages report what
// they saw through console messages, which the shell writes to "console.log". UI thread.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "browser/client_handler.h"
#include "browser/main_message_loop.h"
#include "browser/root_window_manager.h"
#include "engine/app.h"
#include "engine/command_line.h"
#include "tests/browser/window_test_context.h"
#include "tests/fake_service/fake_service.h"
#include "tests/support/temp_dir.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/file_util.h"

namespace zavenko {
namespace {

using engine::RefPtr;
using zavtest::FakeReply;
using zavtest::FakeRequest;
using zavtest::FakeService;

class TestLoop : public MainMessageLoop {
 public:
  int Run() override { return 0; }
  void Quit() override {}
  void PostTask(engine::Closure task) override { engine::PostTask(engine::ThreadId::UI, task); }
  bool RunsTasksOnCurrentThread() const override {
    return engine::CurrentlyOn(engine::ThreadId::UI);
  }
  void SetCurrentModelessDialog(void*) override {}
};

void Pump(int ms) {
  engine::RunMessageLoopUntil([] { return false; }, ms);
}

// Reports whether the page's cookie and storage entry named by "k" were there when it came,
// then sets both. "who" names the report.
const char kStoragePage[] =
    "<!DOCTYPE html><html><body><script>"
    "var p = new URLSearchParams(location.search), k = p.get('k');"
    "var seen = (document.cookie.split('; ').indexOf(k + '=1') >= 0 ? 'cookie' : 'no-cookie') +"
    "  ',' + (localStorage.getItem(k) === '1' ? 'storage' : 'no-storage');"
    "document.cookie = k + '=1; max-age=600; path=/';"
    "localStorage.setItem(k, '1');"
    "console.log('ctx|' + p.get('who') + '|' + seen + '|');"
    "</script></body></html>";

// A one-page PDF: a red square on white, so that the viewer's own grey toolbar and icons can
// never pass for the document.
std::string RedSquarePdf() {
  const std::string content = "1 0 0 rg 40 40 220 120 re f";
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
  };
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char line[32];
    snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

bool HasRed(const engine::Snapshot& shot) {
  int red = 0;
  for (uint32_t px : shot.pixels) {
    const int r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
    if (r > 200 && g < 60 && b < 60) ++red;
  }
  return red > 500;
}

class RequestContextWebkit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    runtime_ = new zavtest::TempDir();
    setenv("XDG_RUNTIME_DIR", runtime_->path().c_str(), 1);
    dir_ = new zavtest::TempDir();
    runner_ = new ZavRunner();
    runner_->SetAppDir(dir_->path());
    context_ = new WindowTestContext(dir_->path());
    loop_ = new TestLoop();
    ok_ = StartWindowEngine(ZAV_WEBEXT_DIR, *dir_);
    site_ = new FakeService();
    site_ok_ = site_->Start();
    site_->Override("ctx.html", [](const FakeRequest&, FakeService&) {
      return FakeReply::Status(200, kStoragePage);
    });
  }
  static void TearDownTestSuite() {
    if (ok_) engine::Shutdown();
    delete site_;
    delete loop_;
    delete context_;
    delete runner_;
    delete dir_;
    delete runtime_;
  }
  void SetUp() override {
    ASSERT_TRUE(ok_) << "no display: run under xvfb-run with openbox";
    ASSERT_TRUE(site_ok_);
    DeleteDirectoryTree(dir_->Join("console.log"));
  }
  void TearDown() override {
    if (context_->manager) {
      CloseAll();
      context_->manager.reset();
    }
    ClientHandler::SetSaveDialogForTesting(nullptr);
  }

  // Closes every root window; true once the manager has heard each one's end (its browser
  // and its native window).
  static bool CloseAll() {
    for (RefPtr<RootWindow> w = manager()->GetMainWindow(); w; w = manager()->GetMainWindow()) {
      w->Close(true);
      if (!engine::RunMessageLoopUntil([&] { return manager()->GetMainWindow() != w; }, 5000))
        return false;
    }
    return true;
  }

  // A manager whose command line has `switches`.
  static void MakeManager(const std::vector<std::string>& switches) {
    RefPtr<engine::CommandLine> line = engine::CommandLine::Create();
    for (const std::string& s : switches) line->AppendSwitch(s);
    context_->manager = std::make_unique<RootWindowManager>(true, line);
  }
  static RootWindowManager* manager() { return context_->manager.get(); }
  static std::string Console() {
    std::string text;
    ReadFileToString(dir_->Join("console.log"), text);
    return text;
  }
  // What the report starting with `marker` says, up to its closing "|"; "" when none came.
  static std::string WaitReport(const std::string& marker, int timeout_ms = 15000) {
    std::string found;
    engine::RunMessageLoopUntil(
        [&] {
          const std::string text = Console();
          const size_t at = text.find(marker);
          const size_t end = at == std::string::npos ? at : text.find('|', at + marker.size());
          if (end != std::string::npos)
            found = text.substr(at + marker.size(), end - at - marker.size());
          return !found.empty();
        },
        timeout_ms);
    return found;
  }
  static RefPtr<RootWindow> Open(const std::string& url) {
    return manager()->CreateRootWindow(false, false, true, {0, 0, 600, 400}, url);
  }
  static std::string StorageUrl(const std::string& key, const std::string& who) {
    return site_->BaseUrl() + "ctx.html?k=" + key + "&who=" + who;
  }
  static std::string NewKey() { return "k" + std::to_string(++keys_); }

  static zavtest::TempDir* runtime_;
  static zavtest::TempDir* dir_;
  static ZavRunner* runner_;
  static WindowTestContext* context_;
  static TestLoop* loop_;
  static FakeService* site_;
  static bool ok_, site_ok_;
  static int keys_;
};

zavtest::TempDir* RequestContextWebkit::runtime_ = nullptr;
zavtest::TempDir* RequestContextWebkit::dir_ = nullptr;
ZavRunner* RequestContextWebkit::runner_ = nullptr;
WindowTestContext* RequestContextWebkit::context_ = nullptr;
TestLoop* RequestContextWebkit::loop_ = nullptr;
FakeService* RequestContextWebkit::site_ = nullptr;
bool RequestContextWebkit::ok_ = false;
bool RequestContextWebkit::site_ok_ = false;
int RequestContextWebkit::keys_ = 0;

// Two browsers with the switch keep their cookies and storage apart; without it they share
// them. In each case the first browser keeps what it set for its own next page, so isolation
// is never just a cookie jar that keeps nothing.
TEST_F(RequestContextWebkit, CookiesAndStorageArePerBrowserOnlyWithTheSwitch) {
  struct Case {
    std::vector<std::string> switches;
    const char* second_sees;
  } cases[] = {
      {{"request-context-per-browser"}, "no-cookie,no-storage"},
      {{"request-context-per-browser", "request-context-shared-cache"}, "no-cookie,no-storage"},
      {{}, "cookie,storage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.switches.empty() ? "no switch" : c.switches.back());
    MakeManager(c.switches);
    const std::string key = NewKey();
    RefPtr<RootWindow> first = Open(StorageUrl(key, "a"));
    EXPECT_EQ(WaitReport("ctx|a|"), "no-cookie,no-storage");
    RefPtr<RootWindow> second = Open(StorageUrl(key, "b"));
    EXPECT_EQ(WaitReport("ctx|b|"), c.second_sees);
    ASSERT_TRUE(first->GetBrowser());
    first->GetBrowser()->GetMainFrame()->LoadURL(StorageUrl(key, "a2"));
    EXPECT_EQ(WaitReport("ctx|a2|"), "cookie,storage");
    // Windows of different contexts are all known to the window layer: each one's end
    // reaches the manager.
    first = second = nullptr;
    EXPECT_TRUE(CloseAll());
    TearDown();
    DeleteDirectoryTree(dir_->Join("console.log"));
  }
}

// The program's own pages keep working in a browser's own context: the extension maps their
// address onto the program's scheme, which serves them, and gives their frames the natives.
TEST_F(RequestContextWebkit, ProgramPagesWorkInEveryContext) {
  dir_->WriteFile("rorivivozu/natives.html",
                  "<!DOCTYPE html><html><body><script>"
                  "console.log('page|' + location.href + ',' + typeof app + ',' +"
                  " typeof window.zavQuery + '|');"
                  "</script></body></html>");
  for (bool per_browser : {true, false}) {
    SCOPED_TRACE(per_browser ? "per browser" : "shared");
    MakeManager(per_browser ? std::vector<std::string>{"request-context-per-browser"}
                            : std::vector<std::string>{});
    Open("http://webapps/rorivivozu/natives.html");
    EXPECT_EQ(WaitReport("page|"), "vidavo://webapps/rorivivozu/natives.html,object,function");
    TearDown();
    DeleteDirectoryTree(dir_->Join("console.log"));
  }
}

// Each browser with the switch gets a folder of its own under the program's cache folder,
// also two made in one second; with the shared cache they have one cache folder.
TEST_F(RequestContextWebkit, EachBrowserHasAFolderOfItsOwn) {
  const std::string base = dir_->Join("cache/browsers/");
  MakeManager({"request-context-per-browser"});
  engine::RequestContextSettings one = manager()->GetRequestContext();
  engine::RequestContextSettings two = manager()->GetRequestContext();
  EXPECT_TRUE(one.own && two.own);
  EXPECT_EQ(one.data_path.rfind(base, 0), 0u) << one.data_path;
  EXPECT_NE(one.data_path, two.data_path);
  EXPECT_NE(one.cache_path, two.cache_path);

  MakeManager({"request-context-per-browser", "request-context-shared-cache"});
  one = manager()->GetRequestContext();
  two = manager()->GetRequestContext();
  EXPECT_NE(one.data_path, two.data_path);
  EXPECT_EQ(one.cache_path, two.cache_path);
  EXPECT_EQ(one.cache_path, base + kSharedCacheFolder);

  MakeManager({"request-context-shared-cache"});  // alone it changes nothing
  EXPECT_FALSE(manager()->GetRequestContext().own);
}

// A PDF document shows in the engine's viewer, also when the server sends it as an
// attachment, in a shared and in an own context: the download hook is never asked, and the
// document's red square is on the screen.
TEST_F(RequestContextWebkit, PdfShowsInTheViewerAndIsNeverDownloaded) {
  const std::string pdf = RedSquarePdf();
  int downloads = 0;
  ClientHandler::SetSaveDialogForTesting([&downloads](const std::string&) {
    ++downloads;
    return std::string();  // cancels, should it ever come
  });
  struct Case {
    const char* route;
    bool attachment;
    bool per_browser;
    const char* shot;
  } cases[] = {
      {"doc.pdf", false, false, "pdf_viewer.png"},
      {"attached.pdf", true, false, nullptr},
      {"own.pdf", true, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.route);
    site_->Override(c.route, [pdf, c](const FakeRequest&, FakeService&) {
      FakeReply r = FakeReply::Status(200, pdf, "application/pdf");
      if (c.attachment) r.headers.push_back({"Content-Disposition", "attachment; filename=a.pdf"});
      return r;
    });
    MakeManager(c.per_browser ? std::vector<std::string>{"request-context-per-browser"}
                              : std::vector<std::string>{});
    const std::string url = site_->BaseUrl() + c.route;
    RefPtr<RootWindow> w = Open(url);
    ASSERT_TRUE(w->GetBrowser());
    // Snapshots one after another until the document shows; the state outlives a snapshot
    // still on its way when the wait gives up.
    struct Watch {
      bool pending = false, red = false;
    };
    auto watch = std::make_shared<Watch>();
    RefPtr<engine::Browser> browser = w->GetBrowser();
    const std::string shot_path =
        c.shot ? std::string(ZAV_PAGE_SHOTS_DIR) + "/" + c.shot : std::string();
    engine::RunMessageLoopUntil(
        [&] {
          if (!watch->pending && !watch->red) {
            watch->pending = true;
            engine::TakeSnapshot(browser, shot_path, [watch](const engine::Snapshot& s) {
              watch->pending = false;
              watch->red = HasRed(s);
            });
          }
          return watch->red;
        },
        20000);
    EXPECT_TRUE(watch->red) << "the document never showed";
    EXPECT_EQ(browser->GetMainFrame()->GetURL(), url);
    EXPECT_EQ(downloads, 0);
    TearDown();
    ClientHandler::SetSaveDialogForTesting([&downloads](const std::string&) {
      ++downloads;
      return std::string();
    });
  }
}

}  // namespace
}  // namespace zavenko
