#include "browser/root_window.h"

#include <cassert>

#include "browser/main_context.h"
#include "engine/thread.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/exam_window_notice.h"

namespace zavenko {

const char kRootWindowTitle[] = "扎文柯教师端";

namespace {
// How often the frameless window looks at the sign-in state.
constexpr int kSizeRulePollMs = 500;
// A framed window whose bounds the caller left to the desktop.
constexpr int kDefaultWidth = 1000;
constexpr int kDefaultHeight = 700;
}  // namespace

RootWindow::RootWindow() = default;

RootWindow::~RootWindow() = default;

void RootWindow::Init(Delegate* delegate, bool with_controls, bool with_osr, bool with_frame,
                      const engine::Rect& bounds, const engine::BrowserSettings& settings,
                      const std::string& url) {
  assert(delegate && !initialized_);
  delegate_ = delegate;
  with_controls_ = with_controls;
  with_osr_ = with_osr;
  with_frame_ = with_frame;
  start_bounds_ = bounds;
  if (with_osr) {
    OsrRendererSettings s;
    if (MainContext* context = MainContext::Get()) context->PopulateOsrSettings(&s);
    OsrRenderer::Settings settings;
    settings.transparent = s.transparent;
    settings.show_update_rect = s.show_update_rect;
    settings.background_color = s.background_color;
    osr_transparent_ = s.transparent;
    browser_window_ = std::make_unique<BrowserWindowOsr>(this, url, settings);
  } else {
    browser_window_ = std::make_unique<BrowserWindowStd>(this, url);
  }
  initialized_ = true;

  // The native window's end is reported after the browser has closed, when the browser
  // window may be gone already; the root window keeps itself alive for it.
  engine::RefPtr<RootWindow> self(this);
  browser_window_->client_handler()->SetWindowDestroyedCallback(
      [self] { self->OnNativeWindowDestroyed(); });

  engine::WindowInfo info;
  bool empty = bounds.width <= 0 || bounds.height <= 0;
  info.width = empty ? kDefaultWidth : bounds.width;
  info.height = empty ? kDefaultHeight : bounds.height;
  info.decorated = with_frame;
  info.title = kRootWindowTitle;
  browser_window_->CreateBrowser(info, settings);
}

void RootWindow::OnBrowserCreated(engine::RefPtr<engine::Browser> browser) {
  browser_ = browser;
  engine::SetWindowTitle(browser, kRootWindowTitle);
  // A see-through off-screen page shows the renderer's backdrop, not a colour of its own.
  MainContext* context = MainContext::Get();
  if (context && !osr_transparent_)
    engine::SetBackgroundColor(browser, context->GetBackgroundColor());
  if (with_controls_) engine::AddNavigationBar(browser);
  if (!with_frame_) {
    engine::SetRoundedShape(browser, kCornerEllipse);
    ApplySizeRules();
    ScheduleSizeRules();
  }
  if (start_bounds_.width > 0 && start_bounds_.height > 0)
    engine::MoveWindow(browser, start_bounds_.x, start_bounds_.y);
  engine::CenterWindow(browser);
  engine::ShowWindow(browser, engine::ShowState::kNormal);
}

void RootWindow::ApplySizeRules() {
  if (with_frame_ || !browser_ || window_destroyed_) return;
  ZavRunner* runner = ZavRunner::Get();
  int state = runner && runner->IsLoggedIn() ? 1 : 0;
  if (state == size_rules_state_) return;
  const bool signed_out = size_rules_state_ == 1 && state == 0;
  size_rules_state_ = state;
  centre_after_sign_out_ = false;
  if (state == 1) {
    engine::Rect screen = engine::GetScreenBounds();
    engine::SetSizeLimits(browser_, screen.width, screen.height, screen.width, screen.height);
    engine::MoveWindow(browser_, 0, 0);
    return;
  }
  engine::SetSizeLimits(browser_, kLoggedOutWidth, kLoggedOutHeight, kLoggedOutWidth,
                        kLoggedOutHeight);
  if (!signed_out) return;
  PlaceSignInWindow();
  // The page's own "Window.Normal" may still put it into the corner before the sign-in page
  // loads: once that page is there, the window is placed again.
  centre_after_sign_out_ = true;
}

void RootWindow::PlaceSignInWindow() {
  // The sign-in window comes back in the middle of the screen, as at the start. The window
  // may still have the screen's size until the desktop grants the new one, so centring it by
  // its frame could find it centred already: its place and size go together instead.
  engine::Rect area = engine::GetWorkArea(browser_);
  engine::SetWindowBounds(
      browser_, {area.x + (area.width - kLoggedOutWidth) / 2,
                 area.y + (area.height - kLoggedOutHeight) / 2, kLoggedOutWidth, kLoggedOutHeight});
}

void RootWindow::OnSetLoadingState(bool is_loading, bool, bool) {
  if (is_loading || !centre_after_sign_out_ || !browser_ || window_destroyed_) return;
  centre_after_sign_out_ = false;
  PlaceSignInWindow();
}

void RootWindow::ScheduleSizeRules() {
  engine::RefPtr<RootWindow> self(this);
  engine::PostDelayedTask(
      engine::ThreadId::UI,
      [self] {
        if (self->window_destroyed_ || self->browser_destroyed_) return;
        self->ApplySizeRules();
        self->ScheduleSizeRules();
      },
      kSizeRulePollMs);
}

void RootWindow::Show(engine::ShowState state) {
  if (!browser_) return;
  if (state == engine::ShowState::kMaximized) maximize_requested_ = true;
  engine::ShowWindow(browser_, state);
}

void RootWindow::Hide() {
  if (browser_) engine::HideWindow(browser_);
}

void RootWindow::SetBounds(int x, int y, int width, int height) {
  if (browser_) engine::SetWindowBounds(browser_, {x, y, width, height});
}

void RootWindow::Close(bool force) {
  if (!browser_) return;
  if (force)
    browser_->CloseBrowser();
  else
    engine::RequestClose(browser_);
}

float RootWindow::GetDeviceScaleFactor() const {
  return browser_window_ ? browser_window_->GetDeviceScaleFactor() : 1.0f;
}

engine::RefPtr<engine::Browser> RootWindow::GetBrowser() const {
  return browser_window_ ? browser_window_->GetBrowser() : nullptr;
}

void RootWindow::OnSetDraggableRegions(const std::vector<engine::DraggableRegion>& regions) {
  if (browser_) engine::SetDraggableRegions(browser_, regions);
}

bool RootWindow::OnCloseRequested() {
  // First phase: the page may refuse; the window goes once the browser has closed.
  if (browser_window_ && !browser_window_->IsClosing() && browser_window_->GetBrowser()) {
    engine::RequestClose(browser_window_->GetBrowser());
    return true;
  }
  return false;
}

void RootWindow::OnWindowStateChanged(engine::ShowState state) {
  // The frameless window is maximised only when the program asks, never from the desktop.
  if (!with_frame_ && state == engine::ShowState::kMaximized && !maximize_requested_ && browser_)
    engine::ShowWindow(browser_, engine::ShowState::kNormal);
  if (state != engine::ShowState::kMaximized) maximize_requested_ = false;
}

void RootWindow::OnBrowserWindowDestroyed() {
  browser_window_.reset();
  browser_ = nullptr;
  browser_destroyed_ = true;
  NotifyDestroyedIfDone();
}

void RootWindow::OnNativeWindowDestroyed() {
  window_destroyed_ = true;
  engine::RefPtr<RootWindow> keep(this);
  NotifyDestroyedIfDone();
  SendExamNotice(kExamNoticeWindowClosed, std::string(), kExamNoticeTimeoutMs);
}

void RootWindow::NotifyDestroyedIfDone() {
  if (window_destroyed_ && browser_destroyed_ && delegate_) {
    Delegate* d = delegate_;
    delegate_ = nullptr;
    d->OnRootWindowDestroyed(this);
  }
}

}  // namespace zavenko
