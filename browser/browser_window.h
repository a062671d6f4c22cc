// The object through which a root window owns its one browser: it makes the browser's client
// handler and the browser (with its native window), passes the handler's notifications on to
// the root window and offers it a few operations on the browser. Main thread.
#pragma once

#include <string>
#include <vector>

#include "browser/client_handler.h"
#include "browser/osr_view_window.h"
#include "engine/app.h"
#include "engine/window.h"

namespace zavenko {

class BrowserWindow : public ClientHandler::Delegate {
 public:
  class Delegate {
   public:
    virtual void OnBrowserCreated(engine::RefPtr<engine::Browser> browser) = 0;
    // The browser has closed; the browser window may be deleted from here on.
    virtual void OnBrowserWindowDestroyed() = 0;
    virtual void OnSetAddress(const std::string& url) = 0;
    virtual void OnSetTitle(const std::string& title) = 0;
    virtual void OnSetFullscreen(bool fullscreen) = 0;
    virtual void OnSetLoadingState(bool is_loading, bool can_go_back, bool can_go_forward) = 0;
    virtual void OnSetDraggableRegions(const std::vector<engine::DraggableRegion>& regions) = 0;
    virtual bool OnCloseRequested() = 0;
    virtual void OnWindowStateChanged(engine::ShowState state) = 0;

   protected:
    virtual ~Delegate() = default;
  };

  ~BrowserWindow() override;

  // Makes the browser in a new native window described by `window`, in the request context
  // `settings` names.
  virtual void CreateBrowser(const engine::WindowInfo& window,
                             const engine::BrowserSettings& settings) = 0;
  virtual void Show();
  virtual void Hide();
  virtual void SetBounds(int x, int y, int width, int height);
  virtual void SetFocus(bool focus) {}
  virtual void SetDeviceScaleFactor(float factor) {}
  virtual float GetDeviceScaleFactor() const { return 1.0f; }

  engine::RefPtr<engine::Browser> GetBrowser() const { return browser_; }
  engine::RefPtr<ClientHandler> client_handler() const { return client_handler_; }
  bool IsClosing() const { return is_closing_; }

  // ClientHandler::Delegate
  void OnBrowserCreated(engine::RefPtr<engine::Browser> browser) override;
  void OnBrowserClosing(engine::RefPtr<engine::Browser> browser) override;
  void OnBrowserClosed(engine::RefPtr<engine::Browser> browser) override;
  void OnSetAddress(const std::string& url) override { delegate_->OnSetAddress(url); }
  void OnSetTitle(const std::string& title) override { delegate_->OnSetTitle(title); }
  void OnSetFullscreen(bool fullscreen) override { delegate_->OnSetFullscreen(fullscreen); }
  void OnSetLoadingState(bool loading, bool back, bool forward) override {
    delegate_->OnSetLoadingState(loading, back, forward);
  }
  void OnSetDraggableRegions(const std::vector<engine::DraggableRegion>& regions) override {
    delegate_->OnSetDraggableRegions(regions);
  }
  bool OnCloseRequested() override { return delegate_->OnCloseRequested(); }
  void OnWindowStateChanged(engine::ShowState state) override {
    delegate_->OnWindowStateChanged(state);
  }

 protected:
  explicit BrowserWindow(Delegate* delegate);

  Delegate* const delegate_;
  engine::RefPtr<ClientHandler> client_handler_;
  engine::RefPtr<engine::Browser> browser_;
  bool is_closing_ = false;
};

// A browser in a native window of its own.
class BrowserWindowStd : public BrowserWindow {
 public:
  BrowserWindowStd(Delegate* delegate, const std::string& startup_url);
  void CreateBrowser(const engine::WindowInfo& window,
                     const engine::BrowserSettings& settings) override;
};

// A browser rendered off screen and shown by an OsrViewWindow in its own top-level window.
class BrowserWindowOsr : public BrowserWindow, public OsrViewWindow::Delegate {
 public:
  BrowserWindowOsr(BrowserWindow::Delegate* delegate, const std::string& startup_url,
                   const OsrRenderer::Settings& settings);
  ~BrowserWindowOsr() override;
  void CreateBrowser(const engine::WindowInfo& window,
                     const engine::BrowserSettings& settings) override;
  void Show() override;
  void Hide() override;
  void SetFocus(bool focus) override;
  // Taken only from 1.0 to 4.0.
  void SetDeviceScaleFactor(float factor) override;
  float GetDeviceScaleFactor() const override { return device_scale_factor_; }
  void OnBrowserClosed(engine::RefPtr<engine::Browser> browser) override;
  engine::RefPtr<OsrViewWindow> view() const { return view_; }
  unsigned long view_window_id() const { return view_window_id_; }

  // OsrViewWindow::Delegate
  void OnOsrNativeWindowCreated(unsigned long window_id) override;

 private:
  const bool transparent_;
  engine::RefPtr<OsrViewWindow> view_;
  unsigned long view_window_id_ = 0;
  float device_scale_factor_;
};

}  // namespace zavenko
