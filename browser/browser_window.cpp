#include "browser/browser_window.h"

#include <cassert>

namespace zavenko {

BrowserWindow::BrowserWindow(Delegate* delegate) : delegate_(delegate) { assert(delegate_); }

BrowserWindow::~BrowserWindow() {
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
  browser_ = browser;
  delegate_->OnBrowserCreated(browser);
}

void BrowserWindow::OnBrowserClosing(engine::RefPtr<engine::Browser> browser) {
  assert(browser_ && browser_->IsSame(browser));
  is_closing_ = true;
}

void BrowserWindow::OnBrowserClosed(engine::RefPtr<engine::Browser> browser) {
  if (browser_) {
    assert(browser_->IsSame(browser));
    browser_ = nullptr;
  }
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
  engine::CreateBrowser(handler, window, handler->startup_url());
}

}  // namespace zavenko
