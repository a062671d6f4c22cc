#include "browser/client_handler.h"

#include <cstdio>

#include "browser/certificate_error.h"
#include "browser/client_app.h"
#include "browser/load_error_page.h"
#include "browser/main_context.h"
#include "browser/root_window.h"
#include "browser/root_window_manager.h"
#include "engine/app.h"
#include "engine/program_page.h"
#include "engine/thread.h"
#include "platform/unique_file.h"
#include "zavenko/bridge/zav_focus_report.h"
#include "zavenko/bridge/zav_message_delegate_set.h"
#include "zavenko/bridge/zav_message_router.h"
#include "zavenko/bridge/zav_resource_manager.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/log_helper.h"

namespace zavenko {
namespace {

using engine::RefPtr;

// Through the root window, which keeps the frameless window from maximising unasked.
void ShowThroughRootWindow(RefPtr<engine::Browser> b, engine::ShowState s) {
  MainContext* context = MainContext::Get();
  RootWindowManager* manager = context ? context->GetRootWindowManager() : nullptr;
  RefPtr<RootWindow> window = manager ? manager->GetWindowForBrowser(b->GetIdentifier()) : nullptr;
  if (window)
    window->Show(s);
  else
    engine::ShowWindow(b, s);
}

ClientHandler::UriLauncher& Launcher() {
  static ClientHandler::UriLauncher launcher;
  return launcher;
}
ClientHandler::MessageBoxShower& MessageBox() {
  static ClientHandler::MessageBoxShower shower;
  return shower;
}
ClientHandler::SaveDialog& SaveDialogFn() {
  static ClientHandler::SaveDialog dialog;
  return dialog;
}

bool Launch(const std::string& uri) {
  if (Launcher()) return Launcher()(uri);
  return engine::LaunchUri(uri);
}

void ShowBox(const std::string& caption, const std::string& text) {
  if (MessageBox())
    MessageBox()(caption, text);
  else
    engine::ShowMessageBox(caption, text);
}

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return s;
}

// The program's pages run under "vidavo://webapps/" whatever address they were opened with.
std::string AsPageAddress(const std::string& url) { return engine::ToPageAddress(url); }

bool IsWebAddress(const std::string& url) {
  std::string l = Lower(url);
  return StartsWith(l, "http://") || StartsWith(l, "https://");
}

void OpenRootWindow(bool is_osr, const std::string& url) {
  MainContext* context = MainContext::Get();
  if (context && context->GetRootWindowManager())
    context->GetRootWindowManager()->CreateRootWindow(true, is_osr, true, engine::Rect(), url);
}

const std::vector<engine::ContextMenuItem>& DebugMenuItems() {
  static const std::vector<engine::ContextMenuItem> items = {
      {0, ""},
      {ClientHandler::kShowDevTools, "Show DevTools"},
      {ClientHandler::kCloseDevTools, "Close DevTools"},
      {0, ""},
      {ClientHandler::kInspectElement, "Inspect Element"},
      {0, ""},
      {ClientHandler::kPluginInfo, "Plugin Info"},
  };
  return items;
}

}  // namespace

ClientHandler::ClientHandler(Delegate* delegate, bool is_osr, const std::string& startup_url)
    : is_osr_(is_osr), startup_url_(startup_url), delegate_(delegate) {
  if (MainContext* context = MainContext::Get()) console_log_file_ = context->GetConsoleLogPath();
  message_delegates_ = std::make_unique<MessageDelegateSet>();
  resource_manager_ = RefPtr<engine::ResourceManager>(new engine::ResourceManager());
  // Without a main context there is no program folder: the pages then fail in the handler.
  if (MainContext* context = MainContext::Get())
    SetupResourceManager(resource_manager_, context->GetAppDirectory());
  RefPtr<engine::CommandLine> line = ClientAppBrowser::ProcessCommandLine();
  mouse_cursor_change_disabled_ = line && line->HasSwitch("mouse-cursor-change-disabled");
}

ClientHandler::~ClientHandler() = default;

void ClientHandler::DetachDelegate() {
  if (!engine::CurrentlyOn(engine::ThreadId::UI)) {
    RefPtr<ClientHandler> self(this);
    engine::PostTask(engine::ThreadId::UI, [self] { self->DetachDelegate(); });
    return;
  }
  delegate_ = nullptr;
}

void ClientHandler::SetUriLauncherForTesting(UriLauncher launcher) {
  Launcher() = std::move(launcher);
}
void ClientHandler::SetMessageBoxForTesting(MessageBoxShower shower) {
  MessageBox() = std::move(shower);
}
void ClientHandler::SetSaveDialogForTesting(SaveDialog dialog) {
  SaveDialogFn() = std::move(dialog);
}

bool ClientHandler::IsProtocolAllowed(const std::string& url) {
  std::string l = Lower(url);
  return StartsWith(l, "spotify:") || StartsWith(l, "zav:");
}

bool ClientHandler::IsOwnPage(const std::string& url) { return engine::IsProgramPage(url); }

void ClientHandler::OnAfterCreated(RefPtr<engine::Browser> browser) {
  ++browser_count_;
  if (!router_) {
    router_ = MessageRouterBrowserSide::Create(MessageRouterConfig());
    CreateQueryMessageHandlers(&router_handlers_, ShowThroughRootWindow);
    for (auto& handler : router_handlers_) router_->AddHandler(handler.get(), false);
  }
  RefPtr<ClientHandler> self(this);
  const int id = browser->GetIdentifier();
  auto find = [id] { return engine::GetBrowserById(id); };
  engine::WindowEvents ev;
  ev.on_key = [self, find](const engine::KeyEvent& k) { return self->OnPreKeyEvent(find(), k); };
  ev.on_close_requested = [self] { return self->delegate_ && self->delegate_->OnCloseRequested(); };
  ev.on_destroyed = [self] {
    std::function<void()> callback = std::move(self->on_window_destroyed_);
    if (callback) callback();
  };
  ev.on_draggable_regions = [self](const std::vector<engine::DraggableRegion>& regions) {
    if (self->delegate_) self->delegate_->OnSetDraggableRegions(regions);
  };
  ev.on_console_message = [self](const engine::ConsoleMessage& m) { self->OnConsoleMessage(m); };
  ev.on_permission_request = [self](const std::string& url) {
    return self->OnPermissionRequest(url);
  };
  ev.on_render_process_terminated = [self, find] { self->OnRenderProcessTerminated(find()); };
  ev.on_context_menu = [self] { return self->OnContextMenu(); };
  ev.on_context_menu_command = [self, find](int c) { self->OnContextMenuCommand(find(), c); };
  ev.on_download = [self](const std::string& name) { return self->OnDownload(name); };
  ev.on_popup = [self, find](const std::string& url, bool user_link) {
    self->OnNewWindow(find(), url, user_link);
  };
  ev.on_window_state = [self](engine::ShowState s) {
    if (self->delegate_) self->delegate_->OnWindowStateChanged(s);
  };
  ev.on_address_changed = [self](const std::string& url) {
    if (self->delegate_) self->delegate_->OnSetAddress(url);
  };
  ev.on_loading_state = [self](bool loading, bool back, bool fwd) {
    if (self->delegate_) self->delegate_->OnSetLoadingState(loading, back, fwd);
  };
  engine::AttachWindow(browser, std::move(ev));
  engine::SetContextMenuItems(browser, DebugMenuItems());
  if (mouse_cursor_change_disabled_) engine::SetMouseCursorChangeDisabled(browser, true);
  if (delegate_) delegate_->OnBrowserCreated(browser);
}

void ClientHandler::OnBeforeClose(RefPtr<engine::Browser> browser) {
  if (delegate_) delegate_->OnBrowserClosing(browser);
  if (router_) router_->OnBeforeClose(browser);
  if (--browser_count_ == 0) {
    if (router_)
      for (auto& handler : router_handlers_) router_->RemoveHandler(handler.get());
    router_handlers_.clear();
    router_ = nullptr;
  }
  if (delegate_) delegate_->OnBrowserClosed(browser);
}

void ClientHandler::OnLoadError(RefPtr<engine::Browser> browser, RefPtr<engine::Frame> frame,
                                int error_code, const std::string& error_text,
                                const std::string& failed_url) {
  int code = ToNetErrorCode(error_code);
  // The page asked for the address under "http://webapps/"; that is the one to show.
  std::string url = AsPageAddress(failed_url);
  if (!ShouldShowLoadError(code, url)) return;
  // The page server had no such page: said as it says it (the engine's text is English).
  if (code == kNetErrorFileNotFound && IsOwnPage(url)) {
    LoadErrorPage(frame, url, code, kMissingPageText);
    return;
  }
  LoadErrorPage(frame, url, code, error_text);
}

void ClientHandler::OnCertificateError(RefPtr<engine::Browser>, RefPtr<engine::Frame> main_frame,
                                       const std::string& request_url, int error_code,
                                       const engine::CertificateInfo& certificate) {
  // The engine has cancelled the request already; the page says why, with the certificate.
  LoadErrorPage(main_frame, request_url, CertificateNetError(error_code),
                CertificateTable(certificate, error_code));
}

bool ClientHandler::OnBeforeBrowse(RefPtr<engine::Browser> browser, RefPtr<engine::Frame> frame,
                                   const std::string& url) {
  std::string l = Lower(url);
  if (StartsWith(l, "zav:")) return true;
  if (StartsWith(l, "spotify:")) {
    // The one address another program may handle when a page navigates to it.
    Launch(url);
    return true;
  }
  if (router_) router_->OnBeforeBrowse(browser, frame);
  return false;
}

bool ClientHandler::OnBeforePopup(RefPtr<engine::Browser>, const std::string&) {
  // The new-window decision does not say whether the user clicked; the window's request,
  // which follows, does.
  return false;
}

void ClientHandler::OnNewWindow(RefPtr<engine::Browser>, const std::string& target_url,
                                bool user_link) {
  if (target_url.empty()) return;
  ZavRunner* runner = ZavRunner::Get();
  if (user_link) {
    // A link opened in a new window: a link window of the program, for addresses a browser
    // window may show.
    if (IsWebAddress(target_url) || IsOwnPage(target_url))
      OpenRootWindow(is_osr_, target_url);
    else
      ZAV_LOG("link window refused: %s", target_url.c_str());
    return;
  }
  if (runner && runner->IsDebugMode()) {
    OpenRootWindow(is_osr_, target_url);
    return;
  }
  // Only web addresses leave for the desktop's browser, never the program's own pages; a page
  // must not start other programs.
  if (IsWebAddress(target_url) && !IsOwnPage(target_url))
    Launch(target_url);
  else
    ZAV_LOG("popup refused: %s", target_url.c_str());
}

bool ClientHandler::OnProcessMessageReceived(RefPtr<engine::Browser> browser,
                                             RefPtr<engine::ProcessMessage> message) {
  if (router_ && router_->OnProcessMessageReceived(browser, message)) return true;
  if (message_delegates_ && message_delegates_->OnProcessMessageReceived(browser, message))
    return true;
  if (HandleWindowMessage(browser, message, ShowThroughRootWindow)) return true;
  return message->GetName() == kFocusedNodeChangedMessage;
}

bool ClientHandler::OnPreKeyEvent(RefPtr<engine::Browser> browser, const engine::KeyEvent& event) {
  const int code = event.windows_key_code;
  if (!event.focus_on_editable_field && (code == 0x20 || code == 0x08)) return true;
  if (event.type != engine::KeyEvent::kKeyUp) return false;
  ZavRunner* runner = ZavRunner::Get();
  const bool debug = runner && runner->IsDebugMode();
  const bool shift = event.modifiers & 2, control = event.modifiers & 4, alt = event.modifiers & 8;
  if (code == 0x7B && control && shift && alt) {
    if (runner) runner->SetDebugMode(!debug);
    ShowBox("扎文柯", debug ? "调试状态已关闭" : "调试状态已开启");
    return true;
  }
  if (code == 0x7B && debug) {
    ShowDevTools(browser);
    return false;
  }
  if (!control || !browser) return false;
  if (code == 0x6B) engine::SetZoomLevel(browser, engine::GetZoomLevel(browser) + 0.5);
  if (code == 0x6D) engine::SetZoomLevel(browser, engine::GetZoomLevel(browser) - 0.5);
  if (code == 0x60) engine::SetZoomLevel(browser, 0);
  return false;
}

void ClientHandler::OnConsoleMessage(const engine::ConsoleMessage& message) {
  if (console_log_file_.empty()) return;
  platform::UniqueFile f(fopen(console_log_file_.c_str(), "ab"));
  if (!f) return;
  std::string record = "Message: " + message.message + "\r\nSource: " + message.source +
                       "\r\nLine: " + std::to_string(message.line) +
                       "\r\n-----------------------\r\n";
  fwrite(record.data(), 1, record.size(), f.get());
}

bool ClientHandler::OnPermissionRequest(const std::string& page_url) { return IsOwnPage(page_url); }

void ClientHandler::OnRenderProcessTerminated(RefPtr<engine::Browser> browser) {
  if (!browser) return;
  if (router_) router_->OnRenderProcessTerminated(browser);
  RefPtr<engine::Frame> frame = browser->GetMainFrame();
  if (!frame) return;
  std::string url = AsPageAddress(frame->GetURL());
  bool has_start = !startup_url_.empty() && startup_url_ != "chrome://crash";
  if (has_start && !url.empty() && !StartsWith(Lower(url), Lower(startup_url_))) {
    frame->LoadURL(startup_url_);
    return;
  }
  // The start page itself (or a window without one) ended: reloading at once could crash
  // again in a loop, and a dead page is a frozen window; the notice lets the user reload.
  std::string reload = has_start ? startup_url_ : url;
  if (!reload.empty()) frame->LoadString(RendererCrashPage(reload), kRendererCrashAddress);
}

bool ClientHandler::OnContextMenu() {
  ZavRunner* runner = ZavRunner::Get();
  return runner && runner->IsDebugMode();
}

void ClientHandler::OnContextMenuCommand(RefPtr<engine::Browser> browser, int command) {
  if (!browser) return;
  switch (command) {
    case kShowDevTools:
    case kInspectElement:
      ShowDevTools(browser);
      break;
    case kCloseDevTools:
      CloseDevTools(browser);
      break;
    case kPluginInfo:
      // The engine runs no browser plug-ins, so the list is empty.
      browser->GetMainFrame()->LoadString(
          "<html><head><title>Plugin Info Test</title></head><body bgcolor=\"white\">"
          "<h3>Installed plugins:</h3></body></html>",
          "http://webapps/plugin_info");
      break;
    default:
      break;
  }
}

std::string ClientHandler::OnDownload(const std::string& suggested_name) {
  MainContext* context = MainContext::Get();
  std::string proposed = context ? context->GetDownloadPath(suggested_name) : std::string();
  if (SaveDialogFn()) return SaveDialogFn()(proposed);
  return engine::RunSaveDialog("Save File", proposed);
}

void ClientHandler::ShowDevTools(RefPtr<engine::Browser> browser) { engine::ShowDevTools(browser); }
void ClientHandler::CloseDevTools(RefPtr<engine::Browser> browser) {
  engine::CloseDevTools(browser);
}

}  // namespace zavenko
