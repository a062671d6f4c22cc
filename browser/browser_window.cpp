/*
 * Ties an engine browser to a delegate through a client handler, either in a plain window or with
 * an off-screen view. The constructors make the handler, CreateBrowser passes it on, and
 * OnBrowserCreated stores the browser; until then Show, Hide and SetBounds leave the browser
 * alone. Closing runs the other way: the view and the handler are detached and dropped before the
 * delegate hears of the end.
 */
#include "browser/browser_window.h"

#include <cassert>

#include "browser/client_handler_osr.h"
#include "browser/window_util.h"

namespace zavenko {

BrowserWindow::BrowserWindow(Delegate* delegate) : delegate_(delegate) { assert(delegate_); }

BrowserWindow::~BrowserWindow() {
  // The handler is reference-counted and may outlive this object, whose pointer it was given.
  // After OnBrowserClosed the member is already null.
  if (client_handler_) client_handler_->DetachDelegate();
}

void BrowserWindow::Show() {
  if (browser_) engine::ShowWindow(browser_, engine::ShowState::kNormal);
}

void BrowserWindow::Hide() {
  if (browser_) engine::HideWindow(browser_);
}

void BrowserWindow::SetBounds(int x, int y, int width, int height) {
  if (browser_) engine::SetWindowBounds(browser_, {x, y, width, height});
}

void BrowserWindow::OnBrowserCreated(engine::RefPtr<engine::Browser> browser) {
  assert(!browser_);
  // Stored before the delegate is told, so that the delegate can already use this window from its
  // callback.
  browser_ = browser;
  delegate_->OnBrowserCreated(browser);
}

void BrowserWindow::OnBrowserClosing(engine::RefPtr<engine::Browser> browser) {
  assert(browser_ && browser_->IsSame(browser));
  // The browser reference is kept until OnBrowserClosed.
  is_closing_ = true;
}

void BrowserWindow::OnBrowserClosed(engine::RefPtr<engine::Browser> browser) {
  if (browser_) {
    assert(browser_->IsSame(browser));
    browser_ = nullptr;
  }
  // Runs even if no browser was ever stored, but needs the handler, so this method must not run
  // twice.
  client_handler_->DetachDelegate();
  client_handler_ = nullptr;
  // May delete this object.
  delegate_->OnBrowserWindowDestroyed();
}

BrowserWindowStd::BrowserWindowStd(Delegate* delegate, const std::string& startup_url)
    : BrowserWindow(delegate) {
  client_handler_ = engine::RefPtr<ClientHandler>(new ClientHandlerStd(this, startup_url));
}

void BrowserWindowStd::CreateBrowser(const engine::WindowInfo& window,
                                     const engine::BrowserSettings& settings) {
  engine::RefPtr<ClientHandler> handler = client_handler_;
  engine::CreateBrowser(handler, window, handler->startup_url(), settings);
}

BrowserWindowOsr::BrowserWindowOsr(BrowserWindow::Delegate* delegate,
                                   const std::string& startup_url,
                                   const OsrRenderer::Settings& settings)
    : BrowserWindow(delegate),
      transparent_(settings.transparent),
      view_(new OsrViewWindow(this, settings)),
      device_scale_factor_(GetDisplayScaleFactor()) {
  client_handler_ =
      engine::RefPtr<ClientHandler>(new ClientHandlerOsr(this, view_.get(), startup_url));
}

BrowserWindowOsr::~BrowserWindowOsr() {
  if (view_) view_->DetachDelegate();
}

void BrowserWindowOsr::CreateBrowser(const engine::WindowInfo& window,
                                     const engine::BrowserSettings& settings) {
  // The cast holds because this class's constructor always puts a ClientHandlerOsr there. It must
  // be called before OnBrowserClosed, which clears the member.
  engine::RefPtr<ClientHandlerOsr> handler(static_cast<ClientHandlerOsr*>(client_handler_.get()));
  engine::WindowInfo info = window;
  info.transparent = transparent_;
  view_->CreateBrowser(info, handler, handler->startup_url(), settings);
}

void BrowserWindowOsr::Show() {
  BrowserWindow::Show();
  if (view_) view_->Show();
}

void BrowserWindowOsr::Hide() {
  if (view_) view_->Hide();
  BrowserWindow::Hide();
}

void BrowserWindowOsr::SetFocus(bool focus) {
  // Only gaining focus is passed on; a call with false does nothing.
  if (focus && view_) view_->SetFocus();
}

void BrowserWindowOsr::SetDeviceScaleFactor(float factor) {
  // From 1.0, a factor of 1.5 is stored and passed on, while 0.5 or 5.0 leaves 1.0 in force.
  if (factor == device_scale_factor_ || factor < 1.0f || factor > 4.0f) return;
  device_scale_factor_ = factor;
  if (view_) view_->SetDeviceScaleFactor(factor);
}

void BrowserWindowOsr::OnBrowserClosed(engine::RefPtr<engine::Browser> browser) {
  // The view goes first because the base method may end with this object deleted, after which no
  // member can be touched.
  if (view_) view_->DetachDelegate();
  view_ = nullptr;
  BrowserWindow::OnBrowserClosed(browser);
}

void BrowserWindowOsr::OnOsrNativeWindowCreated(unsigned long window_id) {
  assert(!view_window_id_);
  view_window_id_ = window_id;
}

}  // namespace zavenko
