#include "browser/root_window_manager.h"

#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <ctime>

#include "browser/main_context.h"
#include "browser/main_message_loop.h"
#include "engine/program_page.h"
#include "engine/thread.h"
#include "platform/window_message.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/command_line_token.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/program_folders.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {
// The live manager, for tasks posted from the hand-over thread. Main thread.
RootWindowManager* g_manager = nullptr;

// What the sign-in page does with a token that arrives while it shows. The token itself
// stays in the core: the page only learns that one is held and signs in with it.
constexpr char kHandedOverScript[] =
    "if (window.zavSignIn && typeof window.zavSignIn.handedOver === 'function') "
    "window.zavSignIn.handedOver();";

// True when `url` is the served document of the sign-in page `sign_in_url` (query and
// fragment aside). Only our own document is asked to act.
bool ShowsSignInPage(const std::string& url, const std::string& sign_in_url) {
  if (!engine::IsServedProgramPage(url)) return false;
  const std::string page = engine::ToPageAddress(url);
  return page.substr(0, page.find_first_of("?#")) == sign_in_url;
}
}  // namespace

RootWindowManager::RootWindowManager(bool terminate_when_all_windows_closed,
                                     engine::RefPtr<engine::CommandLine> command_line)
    : terminate_when_all_windows_closed_(terminate_when_all_windows_closed) {
  if (command_line) {
    request_context_per_browser_ = command_line->HasSwitch("request-context-per-browser");
    request_context_shared_cache_ = command_line->HasSwitch("request-context-shared-cache");
  }
  g_manager = this;
  hand_over_ = std::make_unique<platform::WindowMessageReceiver>(
      kMainWindowClass, kMainWindowTitle, [this](uint32_t code, const std::string& bytes) {
        if (code == kTokenHandOverCode) OnTokenHandOver(bytes);
      });
}

RootWindowManager::~RootWindowManager() {
  // Stop hearing hand-overs before the windows they would reach go.
  hand_over_.reset();
  if (g_manager == this) g_manager = nullptr;
  assert(root_windows_.empty());
}

bool RootWindowManager::listening_for_hand_over() const {
  return hand_over_ && hand_over_->listening();
}

engine::RefPtr<RootWindow> RootWindowManager::CreateRootWindow(bool with_controls, bool with_osr,
                                                               bool with_frame,
                                                               const engine::Rect& bounds,
                                                               const std::string& url) {
  engine::BrowserSettings settings;
  MainContext* context = MainContext::Get();
  if (context) context->PopulateBrowserSettings(&settings);
  settings.request_context = GetRequestContext();
  engine::RefPtr<RootWindow> window(new RootWindow());
  root_windows_.push_back(window);
  window->Init(this, with_controls, with_osr, with_frame, bounds, settings,
               url.empty() && context ? context->GetMainURL() : url);
  return window;
}

engine::RequestContextSettings RootWindowManager::GetRequestContext() {
  engine::RequestContextSettings rc;
  if (!request_context_per_browser_) return rc;
  // The program's cache folder, as the shared context has it (MainContextImpl).
  ZavRunner* runner = ZavRunner::Get();
  MainContext* context = MainContext::Get();
  const std::string app_dir = runner    ? runner->GetAppDir()
                              : context ? context->GetAppDirectory()
                                        : std::string();
  rc.own = true;
  // No program folder: the browser's context keeps everything in memory.
  if (app_dir.empty()) return rc;
  const std::string base = JoinPath(JoinPath(app_dir, kBrowserCacheFolder), kBrowserContextsFolder);
  // Seconds alone would give two browsers of one second, or of two starts in it, one folder.
  rc.data_path =
      JoinPath(base, std::to_string(static_cast<long long>(time(nullptr))) + "-" +
                         std::to_string(getpid()) + "-" + std::to_string(++contexts_made_));
  rc.cache_path = request_context_shared_cache_ ? JoinPath(base, kSharedCacheFolder) : rc.data_path;
  return rc;
}

engine::RefPtr<RootWindow> RootWindowManager::GetMainWindow() const {
  return root_windows_.empty() ? nullptr : root_windows_.front();
}

engine::RefPtr<RootWindow> RootWindowManager::GetWindowForBrowser(int browser_id) const {
  for (const engine::RefPtr<RootWindow>& w : root_windows_) {
    engine::RefPtr<engine::Browser> b = w->GetBrowser();
    if (b && b->GetIdentifier() == browser_id) return w;
  }
  return nullptr;
}

void RootWindowManager::OnTokenHandOver(const std::string& bytes) {
  // Receiver thread. The token is the core's (its setter may wait on the clock check); the
  // window is the main thread's.
  std::u16string token = TokenFromHandOver(bytes);
  const bool held = !token.empty() && ZavRunner::Get();
  if (held) ZavRunner::Get()->SetArgToken(WideToAnsi(token));
  engine::PostTask(engine::ThreadId::UI, [this, held] {
    if (g_manager != this) return;
    engine::RefPtr<RootWindow> main = GetMainWindow();
    engine::RefPtr<engine::Browser> browser = main ? main->GetBrowser() : nullptr;
    if (!browser) return;
    engine::PresentWindow(browser);
    // A sign-in page that is already showing signs in with the new token; one still loading
    // finds it when its script asks.
    MainContext* context = MainContext::Get();
    engine::RefPtr<engine::Frame> frame = browser->GetMainFrame();
    if (held && context && frame && ShowsSignInPage(frame->GetURL(), context->GetMainURL()))
      frame->ExecuteJavaScript(kHandedOverScript);
  });
}

void RootWindowManager::OnRootWindowDestroyed(RootWindow* root_window) {
  auto it = std::find_if(
      root_windows_.begin(), root_windows_.end(),
      [root_window](const engine::RefPtr<RootWindow>& w) { return w.get() == root_window; });
  assert(it != root_windows_.end());
  if (it == root_windows_.end()) return;
  engine::RefPtr<RootWindow> keep = *it;  // released after the set has forgotten it
  root_windows_.erase(it);
  if (terminate_when_all_windows_closed_ && root_windows_.empty())
    if (MainMessageLoop* loop = MainMessageLoop::Get()) loop->Quit();
}

}  // namespace zavenko
