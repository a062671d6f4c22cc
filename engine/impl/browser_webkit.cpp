// Browsers over WebKitGTK: each web view with its window, its frames as the web process
// reports them, the view's signals to the client, its process messages, the folder chooser it
// opens and its snapshots. Every WebKit and GTK call here runs on the UI thread; a browser's
// frame table, and the table of browsers, may be read from any thread.
#include "engine/impl/browser_webkit.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/app.h"
#include "engine/call_guarded.h"
#include "engine/impl/certificate.h"
#include "engine/impl/dialogs.h"
#include "engine/impl/glib_support.h"
#include "engine/impl/layer_state.h"
#include "engine/impl/page_reports.h"
#include "engine/impl/protocol.h"
#include "engine/impl/window_layer.h"
#include "engine/message_limits.h"
#include "engine/program_page.h"
#include "engine/thread.h"

namespace zavenko {
namespace engine {
namespace impl {
namespace {

constexpr char kPdfMimeType[] = "application/pdf";

struct FrameRecord {
  std::string name, url;
  bool is_main = false;
};

class BrowserFrame : public Frame {
 public:
  BrowserFrame(int browser_id, int64_t id) : browser_id_(browser_id), id_(id) {}
  int64_t GetIdentifier() const override { return id_; }
  std::string GetName() const override;
  std::string GetURL() const override;
  bool IsMain() const override;
  bool IsValid() const override;
  RefPtr<Browser> GetBrowser() const override;
  void LoadURL(const std::string& url) override;
  void LoadString(const std::string& html, const std::string& url) override;
  void ExecuteJavaScript(const std::string& code) override;

 private:
  const int browser_id_;
  const int64_t id_;
};

}  // namespace

class BrowserImpl : public Browser {
 public:
  BrowserImpl(RefPtr<ClientHandler> client, WebKitWebView* view, GtkWidget* window)
      : client_(std::move(client)),
        view_(view),
        window_(window),
        id_(static_cast<int>(webkit_web_view_get_page_id(view))) {}

  int GetIdentifier() const override { return id_; }
  RefPtr<Frame> GetMainFrame() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return RefPtr<Frame>(new BrowserFrame(id_, main_frame_id_));
  }
  RefPtr<Frame> GetFrame(int64_t id) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (id != main_frame_id_ && !frames_.count(id)) return nullptr;
    return RefPtr<Frame>(new BrowserFrame(id_, id));
  }
  std::vector<int64_t> GetFrameIdentifiers() override {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<int64_t> ids;
    for (auto& f : frames_) ids.push_back(f.first);
    return ids;
  }
  bool SendProcessMessage(RefPtr<ProcessMessage> message) override {
    if (!message || closed_) return false;
    // On the UI thread a message goes at once unless earlier ones still wait in the UI queue:
    // then it waits behind them, so that each thread's messages, and a message sent after
    // another thread's, keep their order.
    if (CurrentlyOn(ThreadId::UI) && queued_ == 0) {
      SendNow(message);
      return true;
    }
    RefPtr<BrowserImpl> self(this);
    ++queued_;
    bool posted = PostTask(ThreadId::UI, [self, message] {
      self->SendNow(message);
      --self->queued_;
    });
    if (!posted) --queued_;
    return posted;
  }
  void CloseBrowser() override {
    RefPtr<BrowserImpl> self(this);
    PostTask(ThreadId::UI, [self] { self->CloseNow(); });
  }
  bool IsClosed() const override { return closed_; }
  void ChooseFolder(const std::string& title,
                    std::function<void(const std::string& path)> done) override;

  void SendNow(const RefPtr<ProcessMessage>& message) {
    if (closed_ || !view_) return;
    WebKitUserMessage* m =
        webkit_user_message_new(message->GetName().c_str(), ListToVariant(message->args()));
    webkit_web_view_send_message_to_page(view_, m, nullptr, nullptr, nullptr);
  }
  void CloseNow() {
    if (closed_) return;
    closed_ = true;
    // A failing handler must neither unwind through GTK nor leave the browser in the table
    // with its window open.
    CallGuarded("close handler", [&] {
      if (client_) client_->OnBeforeClose(RefPtr<Browser>(this));
    });
    if (std::shared_ptr<LayerState> state = State()) {
      std::lock_guard<std::mutex> lock(state->browsers_mutex);
      state->browsers.erase(id_);
    }
    GtkWidget* w = window_;
    window_ = nullptr;
    view_ = nullptr;
    if (w) gtk_widget_destroy(w);
    Release();  // the reference the browser table held
  }
  void NoteFrame(int64_t id, FrameRecord rec) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (rec.is_main) {
      // A new main document: the frames of the old one are gone.
      frames_.clear();
      main_frame_id_ = id;
    }
    frames_[id] = std::move(rec);
  }
  void ForgetFrame(int64_t id) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (id != main_frame_id_) frames_.erase(id);
  }
  bool FrameInfo(int64_t id, FrameRecord* out) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = frames_.find(id);
    if (it == frames_.end()) return false;
    *out = it->second;
    return true;
  }
  int64_t main_frame_id() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return main_frame_id_;
  }
  WebKitWebView* view() const { return view_; }
  const RefPtr<ClientHandler>& client() const { return client_; }

 private:
  const RefPtr<ClientHandler> client_;
  WebKitWebView* view_;  // owned by the window
  GtkWidget* window_;
  const int id_;
  std::atomic<bool> closed_{false};
  std::atomic<int> queued_{0};  // messages waiting in the UI queue
  mutable std::mutex mutex_;    // guards the frame table, read from any thread
  int64_t main_frame_id_ = 0;
  std::map<int64_t, FrameRecord> frames_;
};

namespace {

RefPtr<BrowserImpl> FindBrowser(int id) {
  std::shared_ptr<LayerState> state = State();
  if (!state) return nullptr;
  std::lock_guard<std::mutex> lock(state->browsers_mutex);
  auto it = state->browsers.find(id);
  return it == state->browsers.end() ? nullptr : RefPtr<BrowserImpl>(it->second);
}

std::string BrowserFrame::GetName() const {
  FrameRecord r;
  RefPtr<Browser> b = GetBrowser();
  return b && static_cast<BrowserImpl*>(b.get())->FrameInfo(id_, &r) ? r.name : std::string();
}
std::string BrowserFrame::GetURL() const {
  RefPtr<Browser> b = GetBrowser();
  if (!b) return std::string();
  auto* impl = static_cast<BrowserImpl*>(b.get());
  if (IsMain() && CurrentlyOn(ThreadId::UI) && impl->view()) {
    const char* uri = webkit_web_view_get_uri(impl->view());
    return uri ? uri : "";
  }
  FrameRecord r;
  return impl->FrameInfo(id_, &r) ? r.url : std::string();
}
bool BrowserFrame::IsMain() const {
  RefPtr<Browser> b = GetBrowser();
  return b && static_cast<BrowserImpl*>(b.get())->main_frame_id() == id_;
}
bool BrowserFrame::IsValid() const {
  RefPtr<Browser> b = GetBrowser();
  FrameRecord r;
  return b && !b->IsClosed() &&
         (IsMain() || static_cast<BrowserImpl*>(b.get())->FrameInfo(id_, &r));
}
RefPtr<Browser> BrowserFrame::GetBrowser() const {
  // The table is the UI thread's; other threads get the browser through GetBrowserById.
  return GetBrowserById(browser_id_);
}
void BrowserFrame::LoadURL(const std::string& url) {
  int bid = browser_id_;
  int64_t fid = id_;
  PostTask(ThreadId::UI, [bid, fid, url] {
    RefPtr<BrowserImpl> b = FindBrowser(bid);
    if (!b || !b->view()) return;
    if (fid == b->main_frame_id()) {
      webkit_web_view_load_uri(b->view(), EngineLoadAddress(url).c_str());
      return;
    }
    RefPtr<ProcessMessage> m = ProcessMessage::Create(kMsgLoadUrl);
    m->GetArgumentList()->SetString(0, std::to_string(fid));
    m->GetArgumentList()->SetString(1, url);
    b->SendNow(m);
  });
}
void BrowserFrame::LoadString(const std::string& html, const std::string& url) {
  int bid = browser_id_;
  int64_t fid = id_;
  PostTask(ThreadId::UI, [bid, fid, html, url] {
    RefPtr<BrowserImpl> b = FindBrowser(bid);
    if (!b || !b->view()) return;
    if (fid == b->main_frame_id()) {
      // The text runs as a document of `url`: without that base it has an origin of its own,
      // which may neither load nor link the program's isolated pages.
      webkit_web_view_load_alternate_html(b->view(), html.c_str(), url.c_str(), url.c_str());
      return;
    }
    RefPtr<ProcessMessage> m = ProcessMessage::Create(kMsgLoadString);
    m->GetArgumentList()->SetString(0, std::to_string(fid));
    m->GetArgumentList()->SetString(1, html);
    b->SendNow(m);
  });
}
void BrowserFrame::ExecuteJavaScript(const std::string& code) {
  int bid = browser_id_;
  int64_t fid = id_;
  auto run = [bid, fid, code] {
    RefPtr<BrowserImpl> b = FindBrowser(bid);
    if (!b || !b->view() || fid != b->main_frame_id()) return;
    webkit_web_view_evaluate_javascript(b->view(), code.data(), static_cast<gssize>(code.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
  };
  // On UI at once, so the script meets the document the caller just looked at.
  if (CurrentlyOn(ThreadId::UI))
    run();
  else
    PostTask(ThreadId::UI, run);
}

// ---- web view signals ----

RefPtr<BrowserImpl> FromView(WebKitWebView* view) {
  return FindBrowser(static_cast<int>(webkit_web_view_get_page_id(view)));
}

// Where every message of a web process enters: one past the message limits is dropped here,
// before any handler converts it (a page's million arguments would hold this thread, and
// with it every window, for minutes), and logged once.
gboolean RefuseOverLimits(WebKitWebView*, WebKitUserMessage* message, gpointer) {
  return CallGuarded("message limits", TRUE, [&]() -> gboolean {
    const char* name = webkit_user_message_get_name(message);
    GVariant* params = webkit_user_message_get_parameters(message);
    std::string why;
    if (VariantWithinMessageLimits(name, params, &why)) return FALSE;
    const size_t count =
        params && g_variant_is_container(params) ? g_variant_n_children(params) : 0;
    ReportCaught("process message refused", DescribeRefusal(name ? name : "", count, why).c_str());
    return TRUE;
  });
}

gboolean OnUserMessage(WebKitWebView* view, WebKitUserMessage* message, gpointer) {
  RefPtr<BrowserImpl> b = FromView(view);
  if (!b) return FALSE;
  std::string name = webkit_user_message_get_name(message);
  ListValue args = VariantToList(webkit_user_message_get_parameters(message));
  if (name == kMsgFrame) {
    FrameRecord rec{args.GetString(1), args.GetString(2), args.GetBool(3)};
    const int64_t id = g_ascii_strtoll(args.GetString(0).c_str(), nullptr, 10);
    b->NoteFrame(id, rec);
    // A child frame's navigation is known here, with its new document; the main frame's was
    // reported when its load started.
    if (!rec.is_main && b->client()) {
      RefPtr<Browser> self(b.get());
      RefPtr<Frame> frame = b->GetFrame(id);
      CallGuarded("child frame navigation",
                  [&] { b->client()->OnBeforeBrowse(self, frame, rec.url); });
    }
    return TRUE;
  }
  if (name == kMsgFrameGone) {
    b->ForgetFrame(g_ascii_strtoll(args.GetString(0).c_str(), nullptr, 10));
    return TRUE;
  }
  if (name == kMsgPing) {
    // Answers a reply-awaiting message at once: a round trip through the layer.
    webkit_user_message_send_reply(message, webkit_user_message_new(kMsgPing, nullptr));
    return TRUE;
  }
  RefPtr<ProcessMessage> m = ProcessMessage::Create(name);
  *m->GetArgumentList() = std::move(args);
  RefPtr<Browser> self(b.get());
  CallGuarded("process message", [&] {
    if (b->client()) b->client()->OnProcessMessageReceived(self, m);
  });
  return TRUE;
}

void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  RefPtr<BrowserImpl> b = FromView(view);
  if (!b || !b->client()) return;
  RefPtr<Browser> self(b.get());
  CallGuarded("load change", [&] {
    if (event == WEBKIT_LOAD_STARTED) {
      // The main frame's navigation, with its frame (the policy decision could not say
      // which frame navigates).
      const char* uri = webkit_web_view_get_uri(view);
      if (b->client()->OnBeforeBrowse(self, self->GetMainFrame(), uri ? uri : "")) {
        webkit_web_view_stop_loading(view);
        return;
      }
      b->client()->OnLoadStart(self, self->GetMainFrame());
    }
    if (event == WEBKIT_LOAD_FINISHED) {
      int status = 200;
      if (WebKitWebResource* r = webkit_web_view_get_main_resource(view))
        if (WebKitURIResponse* resp = webkit_web_resource_get_response(r))
          status = static_cast<int>(webkit_uri_response_get_status_code(resp));
      b->client()->OnLoadEnd(self, self->GetMainFrame(), status);
    }
  });
}

gboolean OnLoadFailed(WebKitWebView* view, WebKitLoadEvent, gchar* uri, GError* error, gpointer) {
  RefPtr<BrowserImpl> b = FromView(view);
  if (!b || !b->client()) return FALSE;
  RefPtr<Browser> self(b.get());
  CallGuarded("load error", [&] {
    b->client()->OnLoadError(self, self->GetMainFrame(), error ? error->code : -2,
                             error ? error->message : "", uri ? uri : "");
  });
  return TRUE;  // the shell shows its own page
}

gboolean OnTlsErrors(WebKitWebView* view, gchar* uri, GTlsCertificate* certificate,
                     GTlsCertificateFlags flags, gpointer) {
  RefPtr<BrowserImpl> b = FromView(view);
  if (!b || !b->client()) return FALSE;
  RefPtr<Browser> self(b.get());
  CallGuarded("certificate error", [&] {
    b->client()->OnCertificateError(self, self->GetMainFrame(), uri ? uri : "",
                                    CertificateProblems(flags), DescribeCertificate(certificate));
  });
  return TRUE;  // the load is over; no load error after this one
}

void OnTitle(WebKitWebView* view, GParamSpec*, gpointer) {
  RefPtr<BrowserImpl> b = FromView(view);
  if (!b || !b->client()) return;
  const char* t = webkit_web_view_get_title(view);
  CallGuarded("title change",
              [&] { b->client()->OnTitleChange(RefPtr<Browser>(b.get()), t ? t : ""); });
}

// A PDF document opens in the engine's own viewer, whatever the server says of it (sent as an
// attachment too): it is neither saved nor refused. Other responses keep WebKit's default.
gboolean ShowPdf(WebKitResponsePolicyDecision* decision) {
  WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
  const char* mime = response ? webkit_uri_response_get_mime_type(response) : nullptr;
  if (!mime || g_ascii_strcasecmp(mime, kPdfMimeType) != 0) return FALSE;
  webkit_policy_decision_use(WEBKIT_POLICY_DECISION(decision));
  return TRUE;
}

gboolean OnDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
    return ShowPdf(WEBKIT_RESPONSE_POLICY_DECISION(decision));
  RefPtr<BrowserImpl> b = FromView(view);
  if (!b || !b->client()) return FALSE;
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* req = webkit_navigation_action_get_request(action);
  std::string url = req ? webkit_uri_request_get_uri(req) : "";
  RefPtr<Browser> self(b.get());
  // A middle or Ctrl click on a link asks for a new window, as target=_blank does; WebKit
  // would load it in this one.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && IsUserLinkClick(action) &&
      (webkit_navigation_action_get_mouse_button(action) == 2 ||
       (webkit_navigation_action_get_modifiers(action) & GDK_CONTROL_MASK))) {
    webkit_policy_decision_ignore(decision);
    if (!CallGuarded("new window policy", true,
                     [&] { return b->client()->OnBeforePopup(self, url); }))
      ReportNewWindow(b->GetIdentifier(), url, true);
    return TRUE;
  }
  bool cancel = CallGuarded("navigation policy", false, [&] {
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
      return b->client()->OnBeforePopup(self, url);
    return b->client()->OnBeforeBrowse(self, nullptr, url);  // which frame is not known
  });
  if (cancel) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  // The program's own pages play a word as soon as it shows, without a click first; pages
  // of any other origin keep WebKit's default, which refuses a scripted play with sound.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && IsProgramPage(url)) {
    WebKitWebsitePolicies* policies =
        webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
    webkit_policy_decision_use_with_policies(decision, policies);
    g_object_unref(policies);
    return TRUE;
  }
  return FALSE;
}

GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  return nullptr;  // popups were offered to the client in the policy decision
}

void OnViewClose(WebKitWebView* view, gpointer) {
  if (RefPtr<BrowserImpl> b = FromView(view)) b->CloseNow();
}

gboolean OnWindowDelete(GtkWidget*, GdkEvent*, gpointer data) {
  if (RefPtr<BrowserImpl> b = FindBrowser(GPOINTER_TO_INT(data))) b->CloseNow();
  return TRUE;
}

}  // namespace

void BrowserImpl::ChooseFolder(const std::string& title,
                               std::function<void(const std::string& path)> done) {
  if (!done) return;
  if (!CurrentlyOn(ThreadId::UI)) {
    RefPtr<BrowserImpl> self(this);
    if (!PostTask(ThreadId::UI, [self, title, done] { self->ChooseFolder(title, done); }))
      done(std::string());
    return;
  }
  if (closed_ || !window_) {
    done(std::string());
    return;
  }
  ShowFolderChooser(window_, title, std::move(done));
}

RefPtr<ResourceManager> ResourceManagerOf(int id) {
  RefPtr<BrowserImpl> b = FindBrowser(id);
  return b && b->client() ? b->client()->GetResourceManager() : nullptr;
}

void CloseAllBrowsers() {
  std::shared_ptr<LayerState> state = State();
  if (!state) return;
  std::vector<RefPtr<BrowserImpl>> open;
  {
    std::lock_guard<std::mutex> lock(state->browsers_mutex);
    for (auto& b : state->browsers) open.push_back(RefPtr<BrowserImpl>(b.second));
  }
  for (auto& b : open) b->CloseNow();
}

GtkWidget* NewWebView(const RequestContextSettings& context) {
  std::shared_ptr<LayerState> state = State();
  if (!state || !state->context) return nullptr;
  // A context of the browser's own lives as long as its view; the layer forgets it then.
  GObjectPtr<WebKitWebContext> own;
  if (context.own) {
    own.reset(NewBrowserContext(context));
    if (!own) return nullptr;
  }
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context",
                                            own ? own.get() : state->context.get(), nullptr));
  if (own) g_object_set_data_full(G_OBJECT(view), "zav-own-context", own.release(), g_object_unref);
  // Back and Forward load their page anew: a page kept in WebKit's history cache comes back
  // without a new document, so its frames would get no context and the natives would no
  // longer answer it.
  webkit_settings_set_enable_page_cache(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)), FALSE);
  if (state->page_form_filter)
    webkit_user_content_manager_add_filter(
        webkit_web_view_get_user_content_manager(WEBKIT_WEB_VIEW(view)),
        state->page_form_filter.get());
  return view;
}

GtkWidget* NewTopLevel(const WindowInfo& window) {
  GtkWidget* win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(win), window.width, window.height);
  gtk_window_set_decorated(GTK_WINDOW(win), window.decorated);
  if (!window.title.empty()) gtk_window_set_title(GTK_WINDOW(win), window.title.c_str());
  return win;
}

RefPtr<Browser> AdoptBrowser(RefPtr<ClientHandler> client, GtkWidget* win, GtkWidget* view,
                             const std::string& url) {
  auto* b = new BrowserImpl(client, WEBKIT_WEB_VIEW(view), win);
  b->AddRef();  // held by the browser table until closed
  if (std::shared_ptr<LayerState> state = State()) {
    std::lock_guard<std::mutex> lock(state->browsers_mutex);
    state->browsers[b->GetIdentifier()] = b;
  }
  g_signal_connect(view, "user-message-received", G_CALLBACK(RefuseOverLimits), nullptr);
  g_signal_connect(view, "user-message-received", G_CALLBACK(OnReportUserMessage), nullptr);
  g_signal_connect(view, "user-message-received", G_CALLBACK(OnUserMessage), nullptr);
  g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), nullptr);
  g_signal_connect(view, "load-failed", G_CALLBACK(OnLoadFailed), nullptr);
  g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(OnTlsErrors), nullptr);
  g_signal_connect(view, "notify::title", G_CALLBACK(OnTitle), nullptr);
  g_signal_connect(view, "decide-policy", G_CALLBACK(OnDecidePolicy), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(OnCreate), nullptr);
  g_signal_connect(view, "close", G_CALLBACK(OnViewClose), nullptr);
  g_signal_connect(win, "delete-event", G_CALLBACK(OnWindowDelete),
                   GINT_TO_POINTER(b->GetIdentifier()));
  gtk_widget_show_all(win);
  RefPtr<Browser> result(b);
  if (client) client->OnAfterCreated(result);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), EngineLoadAddress(url).c_str());
  return result;
}

}  // namespace impl

using namespace impl;

RefPtr<Browser> CreateBrowser(RefPtr<ClientHandler> client, const WindowInfo& window,
                              const std::string& url, const BrowserSettings& settings) {
  if (!IsInitialized()) return nullptr;
  GtkWidget* view = NewWebView(settings.request_context);
  if (!view) return nullptr;
  GtkWidget* win = NewTopLevel(window);
  gtk_container_add(GTK_CONTAINER(win), view);
  return AdoptBrowser(std::move(client), win, view, url);
}

RefPtr<Browser> GetBrowserById(int id) { return RefPtr<Browser>(FindBrowser(id).get()); }

void TakeSnapshot(RefPtr<Browser> browser, const std::string& png_path,
                  std::function<void(const Snapshot&)> done) {
  RefPtr<BrowserImpl> impl = browser ? FindBrowser(browser->GetIdentifier()) : nullptr;
  if (!impl || !impl->view()) {
    done(Snapshot());
    return;
  }
  struct Pending {
    std::string path;
    std::function<void(const Snapshot&)> done;
  };
  webkit_web_view_get_snapshot(
      impl->view(), WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
      [](GObject* source, GAsyncResult* res, gpointer data) {
        std::unique_ptr<Pending> p(static_cast<Pending*>(data));
        Snapshot shot;
        std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> owned(
            webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), res, nullptr),
            &cairo_surface_destroy);
        if (cairo_surface_t* s = owned.get()) {
          cairo_surface_flush(s);
          if (!p->path.empty()) cairo_surface_write_to_png(s, p->path.c_str());
          shot.width = cairo_image_surface_get_width(s);
          shot.height = cairo_image_surface_get_height(s);
          int stride = cairo_image_surface_get_stride(s);
          const unsigned char* data = cairo_image_surface_get_data(s);
          shot.pixels.resize(static_cast<size_t>(shot.width) * shot.height);
          for (int y = 0; y < shot.height; ++y)
            memcpy(&shot.pixels[static_cast<size_t>(y) * shot.width], data + y * stride,
                   shot.width * 4);
        }
        // The caller's failure must not unwind through GIO.
        CallGuarded("snapshot receiver", [&] { p->done(shot); });
      },
      new Pending{png_path, std::move(done)});
}

}  // namespace engine
}  // namespace zavenko
