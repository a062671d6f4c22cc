// The program's rules for one browser's events: process messages to the query router, the
// request delegates and the focus report in turn; Space and Backspace kept from pages outside
// text fields; zoom, the hidden debug mode and the developer tools on keys; popups to the
// desktop; "zav:" addresses never loaded; console output to "console.log"; downloads through a
// save dialog; the load-error page; reload after a renderer crash.
//
// Threads: every callback arrives on the UI thread, which is also the main thread here; the
// delegate (the browser window) is called there only, and only while attached.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/client.h"
#include "engine/window.h"
#include "zavenko/bridge/zav_query_message.h"

namespace zavenko {

class MessageDelegateSet;
class MessageRouterBrowserSide;

class ClientHandler : public engine::ClientHandler {
 public:
  class Delegate {
   public:
    virtual void OnBrowserCreated(engine::RefPtr<engine::Browser> browser) = 0;
    virtual void OnBrowserClosing(engine::RefPtr<engine::Browser> browser) = 0;
    virtual void OnBrowserClosed(engine::RefPtr<engine::Browser> browser) = 0;
    virtual void OnSetAddress(const std::string& url) = 0;
    virtual void OnSetTitle(const std::string& title) = 0;
    virtual void OnSetFullscreen(bool fullscreen) = 0;
    virtual void OnSetLoadingState(bool is_loading, bool can_go_back, bool can_go_forward) = 0;
    virtual void OnSetDraggableRegions(const std::vector<engine::DraggableRegion>& regions) = 0;
    // The user asks the window to close; true keeps it for the two-phase close.
    virtual bool OnCloseRequested() = 0;
    virtual void OnWindowStateChanged(engine::ShowState state) = 0;

   protected:
    virtual ~Delegate() = default;
  };

  // Context-menu commands of debug mode.
  enum MenuCommand {
    kShowDevTools = 26500,
    kCloseDevTools = 26501,
    kInspectElement = 26502,
    kPluginInfo = 26503,
  };
  static constexpr int64_t kQuotaLimit = 20 * 1024 * 1024;

  ClientHandler(Delegate* delegate, bool is_osr, const std::string& startup_url);
  ~ClientHandler() override;

  void DetachDelegate();
  // Called when the browser's native window is gone; kept after DetachDelegate, because the
  // window goes after the browser has closed.
  void SetWindowDestroyedCallback(std::function<void()> callback) {
    on_window_destroyed_ = std::move(callback);
  }
  const std::string& startup_url() const { return startup_url_; }
  int browser_count() const { return browser_count_; }
  bool has_router() const { return static_cast<bool>(router_); }

  // Engine callbacks.
  void OnAfterCreated(engine::RefPtr<engine::Browser> browser) override;
  void OnBeforeClose(engine::RefPtr<engine::Browser> browser) override;
  void OnLoadError(engine::RefPtr<engine::Browser> browser, engine::RefPtr<engine::Frame> frame,
                   int error_code, const std::string& error_text,
                   const std::string& failed_url) override;
  void OnCertificateError(engine::RefPtr<engine::Browser> browser,
                          engine::RefPtr<engine::Frame> main_frame, const std::string& request_url,
                          int error_code, const engine::CertificateInfo& certificate) override;
  void OnTitleChange(engine::RefPtr<engine::Browser> browser, const std::string& title) override {}
  bool OnBeforeBrowse(engine::RefPtr<engine::Browser> browser, engine::RefPtr<engine::Frame> frame,
                      const std::string& url) override;
  // Lets every new-window request through to the window, whose request says whether the user
  // clicked a link (OnNewWindow decides).
  bool OnBeforePopup(engine::RefPtr<engine::Browser> browser,
                     const std::string& target_url) override;
  bool OnProcessMessageReceived(engine::RefPtr<engine::Browser> browser,
                                engine::RefPtr<engine::ProcessMessage> message) override;
  engine::RefPtr<engine::ResourceManager> GetResourceManager() override {
    return resource_manager_;
  }

  // Window events.
  // A new window: a link the user opened in one gets a link window; a page's popup goes to the
  // desktop's launcher as a web address (a program window in debug mode). Nothing opens as a
  // second browser of the page.
  void OnNewWindow(engine::RefPtr<engine::Browser> browser, const std::string& target_url,
                   bool user_link);
  bool OnPreKeyEvent(engine::RefPtr<engine::Browser> browser, const engine::KeyEvent& event);
  void OnConsoleMessage(const engine::ConsoleMessage& message);
  bool OnPermissionRequest(const std::string& page_url);
  void OnRenderProcessTerminated(engine::RefPtr<engine::Browser> browser);
  bool OnContextMenu();
  void OnContextMenuCommand(engine::RefPtr<engine::Browser> browser, int command);
  std::string OnDownload(const std::string& suggested_name);

  static bool IsQuotaGranted(int64_t new_size) { return new_size <= kQuotaLimit; }
  // Only these addresses may leave for another program.
  static bool IsProtocolAllowed(const std::string& url);
  // The program's own pages.
  static bool IsOwnPage(const std::string& url);

  void ShowDevTools(engine::RefPtr<engine::Browser> browser);
  void CloseDevTools(engine::RefPtr<engine::Browser> browser);

  // What a popup address goes to (the desktop's launcher unless a test says otherwise).
  using UriLauncher = std::function<bool(const std::string& uri)>;
  static void SetUriLauncherForTesting(UriLauncher launcher);
  using MessageBoxShower = std::function<void(const std::string& caption, const std::string& text)>;
  static void SetMessageBoxForTesting(MessageBoxShower shower);
  using SaveDialog = std::function<std::string(const std::string& proposed_path)>;
  static void SetSaveDialogForTesting(SaveDialog dialog);

 private:
  const bool is_osr_;
  const std::string startup_url_;
  bool mouse_cursor_change_disabled_ = false;
  engine::RefPtr<MessageRouterBrowserSide> router_;
  QueryHandlerSet router_handlers_;  // registered with router_ while it lives
  engine::RefPtr<engine::ResourceManager> resource_manager_;
  Delegate* delegate_;
  std::function<void()> on_window_destroyed_;
  int browser_count_ = 0;
  std::string console_log_file_;
  std::unique_ptr<MessageDelegateSet> message_delegates_;
};

class ClientHandlerStd : public ClientHandler {
 public:
  ClientHandlerStd(Delegate* delegate, const std::string& startup_url)
      : ClientHandler(delegate, false, startup_url) {}
};

}  // namespace zavenko
