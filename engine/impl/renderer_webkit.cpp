// Renderer side of the layer: the web-process extension's entry point, the address rewrite
// of the program's pages, JavaScript contexts per frame with the registered extensions, and
// process messages. Everything runs on the web process's main thread (RENDERER).
#include <jsc/jsc.h>
#include <webkit2/webkit-web-extension.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

#include "engine/call_guarded.h"
#include "engine/impl/glib_support.h"
#include "engine/impl/js_jsc.h"
#include "engine/impl/protocol.h"
#include "engine/impl/renderer_shell_reports.h"
#include "engine/render_handler.h"

namespace zavenko {
namespace engine {
namespace impl {
namespace {

RefPtr<RenderProcessHandler> g_handler;
std::vector<std::string> g_watched;  // RENDERER thread
std::string g_secret;

class RendererBrowser;
std::map<guint64, RendererBrowser*>& Pages() {
  static auto* m = new std::map<guint64, RendererBrowser*>();
  return *m;
}

class RendererFrame : public Frame {
 public:
  RendererFrame(RefPtr<Browser> browser, WebKitFrame* frame)
      : browser_(std::move(browser)),
        frame_(frame),
        id_(static_cast<int64_t>(webkit_frame_get_id(frame))),
        is_main_(webkit_frame_is_main_frame(frame)) {}
  int64_t GetIdentifier() const override { return id_; }
  std::string GetName() const override { return name_; }
  std::string GetURL() const override {
    if (!frame_) return url_;
    const char* u = webkit_frame_get_uri(frame_);
    return u ? u : "";
  }
  bool IsMain() const override { return is_main_; }
  bool IsProgramFrame() const override { return program_frame_; }
  bool IsValid() const override { return frame_ != nullptr; }
  RefPtr<Browser> GetBrowser() const override { return browser_; }
  void LoadURL(const std::string& url) override;
  void LoadString(const std::string& html, const std::string& url) override;

  void SetName(const std::string& n) { name_ = n; }
  void SetProgramFrame(bool program) { program_frame_ = program; }
  WebKitFrame* webkit_frame() const { return frame_; }
  void Gone() {
    if (frame_) url_ = GetURL();
    frame_ = nullptr;
  }
  RefPtr<JsContextImpl> context;  // the frame's current document's context

 private:
  RefPtr<Browser> browser_;
  WebKitFrame* frame_;  // weak: cleared when WebKit drops the frame
  const int64_t id_;
  const bool is_main_;
  bool program_frame_ = false;  // of the document now shown
  std::string name_, url_;
};

class RendererBrowser : public Browser {
 public:
  explicit RendererBrowser(WebKitWebPage* page)
      : page_(page), id_(static_cast<int>(webkit_web_page_get_id(page))) {}
  int GetIdentifier() const override { return id_; }
  RefPtr<Frame> GetMainFrame() override {
    for (auto& f : frames_)
      if (f.second->IsMain()) return RefPtr<Frame>(f.second.get());
    return nullptr;
  }
  RefPtr<Frame> GetFrame(int64_t id) override {
    auto it = frames_.find(id);
    return it == frames_.end() ? nullptr : RefPtr<Frame>(it->second.get());
  }
  std::vector<int64_t> GetFrameIdentifiers() override {
    std::vector<int64_t> ids;
    for (auto& f : frames_) ids.push_back(f.first);
    return ids;
  }
  bool SendProcessMessage(RefPtr<ProcessMessage> message) override {
    if (!message || closed_) return false;
    // As on the browser side: the renderer thread sends at once unless earlier messages
    // still wait in its queue; other threads go through the queue.
    if (CurrentlyOn(ThreadId::RENDERER) && queued_ == 0) {
      SendNow(message);
      return true;
    }
    RefPtr<RendererBrowser> self(this);
    ++queued_;
    bool posted = PostTask(ThreadId::RENDERER, [self, message] {
      self->SendNow(message);
      --self->queued_;
    });
    if (!posted) --queued_;
    return posted;
  }
  void CloseBrowser() override {}
  bool IsClosed() const override { return closed_; }
  void SendNow(const RefPtr<ProcessMessage>& message) {
    if (closed_ || !page_) return;
    webkit_web_page_send_message_to_view(
        page_, webkit_user_message_new(message->GetName().c_str(), ListToVariant(message->args())),
        nullptr, nullptr, nullptr);
  }

  // The address of the main frame's document now shown: not a load still under way, and the
  // page restored by Back too. The page's own address and the frame's are no guide (WebKit
  // sets both to a main-frame load's target before its request), nor is the last new
  // document (a page restored from the history cache gets none). The document itself is
  // asked, in a script world of our own, whose view of it the page's scripts cannot change.
  std::string MainDocumentUrl() {
    WebKitFrame* main = nullptr;
    for (auto& f : frames_)
      if (f.second->IsMain()) main = f.second->webkit_frame();
    if (!main) return std::string();
    static WebKitScriptWorld* world = webkit_script_world_new();  // lives with the process
    GObjectPtr<JSCContext> ctx(webkit_frame_get_js_context_for_script_world(main, world));
    if (!ctx) return std::string();
    GObjectPtr<JSCValue> url(jsc_context_evaluate(ctx.get(), "document.URL", -1));
    jsc_context_clear_exception(ctx.get());
    if (!url || !jsc_value_is_string(url.get())) return std::string();
    GCharPtr text(jsc_value_to_string(url.get()));
    return text ? text.get() : "";
  }

  RefPtr<RendererFrame> FrameFor(WebKitFrame* frame);
  void ReleaseContext(const RefPtr<RendererFrame>& f) {
    if (!f->context) return;
    RefPtr<JsContextImpl> ctx = f->context;
    f->context = nullptr;
    CallGuarded("context released", [&] {
      if (g_handler)
        g_handler->OnContextReleased(RefPtr<Browser>(this), RefPtr<Frame>(f.get()), ctx);
    });
    ctx->Invalidate();
  }
  void FrameGone(int64_t id) {
    auto it = frames_.find(id);
    if (it == frames_.end()) return;
    RefPtr<RendererFrame> f = it->second;
    frames_.erase(it);
    ReleaseContext(f);
    f->Gone();
    RefPtr<ProcessMessage> m = ProcessMessage::Create(kMsgFrameGone);
    m->GetArgumentList()->SetString(0, std::to_string(id));
    SendProcessMessage(m);
  }
  void DropFramesExcept(int64_t keep) {
    std::vector<int64_t> ids;
    for (auto& f : frames_)
      if (f.first != keep) ids.push_back(f.first);
    for (int64_t id : ids) FrameGone(id);
  }
  void PageGone() {
    std::vector<int64_t> ids;
    for (auto& f : frames_) ids.push_back(f.first);
    for (int64_t id : ids) {
      RefPtr<RendererFrame> f = frames_[id];
      ReleaseContext(f);
      f->Gone();
    }
    frames_.clear();
    closed_ = true;
    page_ = nullptr;
  }

 private:
  WebKitWebPage* page_;  // weak
  const int id_;
  std::atomic<bool> closed_{false};  // read by senders on any thread
  std::atomic<int> queued_{0};       // messages waiting in the renderer queue
  std::map<int64_t, RefPtr<RendererFrame>> frames_;
};

struct FrameWatch {
  int page_id;
  int64_t frame_id;
};

RendererBrowser* FindPage(guint64 id) {
  auto it = Pages().find(id);
  return it == Pages().end() ? nullptr : it->second;
}

RefPtr<RendererFrame> RendererBrowser::FrameFor(WebKitFrame* frame) {
  int64_t id = static_cast<int64_t>(webkit_frame_get_id(frame));
  auto it = frames_.find(id);
  if (it != frames_.end()) return it->second;
  RefPtr<RendererFrame> f(new RendererFrame(RefPtr<Browser>(this), frame));
  frames_[id] = f;
  // WebKit frees the frame object when the frame goes: that is when its context is released.
  g_object_weak_ref(
      G_OBJECT(frame),
      [](gpointer data, GObject*) {
        std::unique_ptr<FrameWatch> w(static_cast<FrameWatch*>(data));
        if (RendererBrowser* b = FindPage(w->page_id)) b->FrameGone(w->frame_id);
      },
      new FrameWatch{id_, id});
  return f;
}

void RendererFrame::LoadURL(const std::string& url) {
  if (!context || !context->IsValid()) return;
  JSCContext* ctx = context->jsc();
  GObjectPtr<JSCValue> location(jsc_context_evaluate(ctx, "window.location", -1));
  GObjectPtr<JSCValue> v(jsc_value_new_string(ctx, url.c_str()));
  if (location) jsc_value_object_set_property(location.get(), "href", v.get());
  jsc_context_clear_exception(ctx);
}

void RendererFrame::LoadString(const std::string& html, const std::string&) {
  if (!context || !context->IsValid()) return;
  JSCContext* ctx = context->jsc();
  GObjectPtr<JSCValue> doc(jsc_context_evaluate(ctx, "document", -1));
  if (doc) {
    GObjectPtr<JSCValue> opened(jsc_value_object_invoke_method(doc.get(), "open", G_TYPE_NONE));
    GObjectPtr<JSCValue> written(jsc_value_object_invoke_method(doc.get(), "write", G_TYPE_STRING,
                                                                html.c_str(), G_TYPE_NONE));
    GObjectPtr<JSCValue> closed(jsc_value_object_invoke_method(doc.get(), "close", G_TYPE_NONE));
  }
  jsc_context_clear_exception(ctx);
}

gboolean OnSendRequest(WebKitWebPage* page, WebKitURIRequest* request, WebKitURIResponse*,
                       gpointer) {
  std::string uri = webkit_uri_request_get_uri(request);
  SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(request);
  if (headers) soup_message_headers_remove(headers, kOriginalUrlHeader);
  // A page of another origin must not reach the program's pages through their page form: the
  // rewrite below comes after WebKit's isolation check of the scheme, so it would pass it.
  // Only a page whose main document is the program's own may use that form. Which frame
  // asks is not said here (the browser's content rule knows, but lets a frame's document
  // through on the top document's word); a referrer that names another site's document
  // is that frame's, and refused too. The program's documents send none.
  if (IsPageFormAddress(uri)) {
    RendererBrowser* b = FindPage(webkit_web_page_get_id(page));
    if (!b || !IsServedProgramPage(b->MainDocumentUrl())) return TRUE;  // cancelled
    const char* referrer = headers ? soup_message_headers_get_one(headers, "Referer") : nullptr;
    if (referrer && !IsServedProgramPage(referrer)) return TRUE;
  }
  // WebKit will not serve "http" itself: the program's pages (and the watched pages of the
  // web site) move to our own scheme here, before any request leaves the process.
  std::string target = RewriteAddress(uri, g_watched);
  if (target.empty()) return FALSE;
  webkit_uri_request_set_uri(request, target.c_str());
  if (headers)
    soup_message_headers_replace(headers, kOriginalUrlHeader, (g_secret + " " + uri).c_str());
  return FALSE;
}

RefPtr<ProcessMessage> ToMessage(WebKitUserMessage* message) {
  RefPtr<ProcessMessage> m = ProcessMessage::Create(webkit_user_message_get_name(message));
  *m->GetArgumentList() = VariantToList(webkit_user_message_get_parameters(message));
  return m;
}

gboolean OnPageMessage(WebKitWebPage* page, WebKitUserMessage* message, gpointer) {
  RendererBrowser* b = FindPage(webkit_web_page_get_id(page));
  if (!b) return FALSE;
  RefPtr<ProcessMessage> m = ToMessage(message);
  if (m->GetName() == kMsgLoadUrl || m->GetName() == kMsgLoadString) {
    RefPtr<Frame> f = b->GetFrame(g_ascii_strtoll(m->args().GetString(0).c_str(), nullptr, 10));
    if (f && m->GetName() == kMsgLoadUrl) f->LoadURL(m->args().GetString(1));
    if (f && m->GetName() == kMsgLoadString) f->LoadString(m->args().GetString(1), "");
    return TRUE;
  }
  CallGuarded("process message", [&] {
    if (g_handler) g_handler->OnProcessMessageReceived(RefPtr<Browser>(b), m);
  });
  return TRUE;
}

gboolean OnExtensionMessage(WebKitWebExtension*, WebKitUserMessage* message, gpointer) {
  RefPtr<ProcessMessage> m = ToMessage(message);
  if (m->GetName() == kMsgWatched) {
    g_watched.clear();
    for (size_t i = 0; i < m->args().GetSize(); ++i) g_watched.push_back(m->args().GetString(i));
    return TRUE;
  }
  CallGuarded("process message to all", [&] {
    if (g_handler) g_handler->OnProcessMessageReceived(nullptr, m);
  });
  return TRUE;
}

// Longer console texts are cut (never inside a character): a page cannot flood the log.
constexpr size_t kMaxConsoleText = 64 * 1024;

// What the page wrote to its console, as the web process saw it: the page cannot forge the
// source or line, nor hide a record by replacing its console object.
void OnConsoleMessageSent(WebKitWebPage* page, WebKitConsoleMessage* message, gpointer) {
  const char* text = webkit_console_message_get_text(message);
  const char* source = webkit_console_message_get_source_id(message);
  if (!source || !*source) source = webkit_web_page_get_uri(page);
  std::string cut = text ? text : "";
  if (cut.size() > kMaxConsoleText) {
    size_t end = kMaxConsoleText;
    while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80) --end;
    cut.resize(end);
  }
  RefPtr<ProcessMessage> m = ProcessMessage::Create(kMsgConsole);
  m->GetArgumentList()->SetString(0, cut);
  m->GetArgumentList()->SetString(1, source ? source : "");
  m->GetArgumentList()->SetInt(2, static_cast<int>(webkit_console_message_get_line(message)));
  webkit_web_page_send_message_to_view(
      page, webkit_user_message_new(kMsgConsole, ListToVariant(m->args())), nullptr, nullptr,
      nullptr);
}

void OnPageCreated(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  auto* b = new RendererBrowser(page);
  b->AddRef();  // held by the page table until the page goes
  Pages()[webkit_web_page_get_id(page)] = b;
  g_signal_connect(page, "send-request", G_CALLBACK(OnSendRequest), nullptr);
  g_signal_connect(page, "user-message-received", G_CALLBACK(OnPageMessage), nullptr);
  g_signal_connect(page, "console-message-sent", G_CALLBACK(OnConsoleMessageSent), nullptr);
  g_object_weak_ref(
      G_OBJECT(page),
      [](gpointer data, GObject*) {
        auto* b = static_cast<RendererBrowser*>(data);
        b->PageGone();
        Pages().erase(static_cast<guint64>(b->GetIdentifier()));
        CallGuarded("browser destroyed", [&] {
          if (g_handler) g_handler->OnBrowserDestroyed(RefPtr<Browser>(b));
        });
        b->Release();
      },
      b);
  CallGuarded("browser created", [&] {
    if (g_handler) g_handler->OnBrowserCreated(RefPtr<Browser>(b));
  });
}

// Where a new document of `frame` stands, asked of the document itself in a script world of
// our own (its scripts have not run yet, and cannot change what this world sees): its address
// and the top document's, when every frame above it is a frame of the same origin that no
// sandbox marks; "" for a document inside any other (downloaded pages are sandboxed in their
// program page, and another origin's frames hide their element).
std::string ProgramPlacement(WebKitFrame* frame) {
  static WebKitScriptWorld* world = webkit_script_world_new();  // lives with the process
  GObjectPtr<JSCContext> ctx(webkit_frame_get_js_context_for_script_world(frame, world));
  if (!ctx) return std::string();
  GObjectPtr<JSCValue> placed(jsc_context_evaluate(ctx.get(), R"((function() {
  try {
    var w = window;
    while (w !== w.top) {
      var e = w.frameElement;
      if (!e || e.hasAttribute('sandbox')) return '';
      w = w.parent;
    }
    return document.URL + '\n' + w.document.URL;
  } catch (x) { return ''; }
})())",
                                                   -1));
  jsc_context_clear_exception(ctx.get());
  if (!placed || !jsc_value_is_string(placed.get())) return std::string();
  GCharPtr text(jsc_value_to_string(placed.get()));
  return text ? text.get() : "";
}

// Whether the program put `frame`'s new document there itself; a program page that a
// downloaded page or another origin's page brought into a frame of its own is sent away
// before its scripts run, so it never shows inside them.
bool PlacedByProgram(WebKitFrame* frame) {
  const std::string placed = ProgramPlacement(frame);
  const size_t nl = placed.find('\n');
  const std::string doc = placed.substr(0, nl);
  const std::string top = nl == std::string::npos ? std::string() : placed.substr(nl + 1);
  if (IsServedProgramPage(doc) && IsServedProgramPage(top)) return true;
  const char* uri = webkit_frame_get_uri(frame);
  if (placed.empty() && uri && IsProgramPage(uri) && !webkit_frame_is_main_frame(frame)) {
    static WebKitScriptWorld* world = webkit_script_world_new();
    GObjectPtr<JSCContext> ctx(webkit_frame_get_js_context_for_script_world(frame, world));
    if (ctx) {
      GObjectPtr<JSCValue> r(
          jsc_context_evaluate(ctx.get(), "location.replace('about:blank')", -1));
      jsc_context_clear_exception(ctx.get());
    }
  }
  return false;
}

void OnWindowObjectCleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame,
                           gpointer) {
  RendererBrowser* b = FindPage(webkit_web_page_get_id(page));
  if (!b) return;
  RefPtr<RendererFrame> f = b->FrameFor(frame);
  // A new document in the frame: the old document's context is released first. A new main
  // document also ends every frame of the old one (WebKit may free those frame objects much
  // later, or keep them).
  if (webkit_frame_is_main_frame(frame)) b->DropFramesExcept(f->GetIdentifier());
  b->ReleaseContext(f);
  f->SetProgramFrame(PlacedByProgram(frame));
  GObjectPtr<JSCContext> jsc(webkit_frame_get_js_context_for_script_world(frame, world));
  // The context object holds its own reference.
  RefPtr<JsContextImpl> ctx(
      new JsContextImpl(jsc.get(), RefPtr<Browser>(b), RefPtr<Frame>(f.get())));
  f->context = ctx;
  ctx->InstallExtensions();
  {
    GObjectPtr<JSCValue> name(jsc_context_evaluate(ctx->jsc(), "window.name", -1));
    GCharPtr text(name ? jsc_value_to_string(name.get()) : nullptr);
    f->SetName(text ? text.get() : "");
    jsc_context_clear_exception(ctx->jsc());
  }
  if (webkit_frame_is_main_frame(frame)) {
    const guint64 page_id = webkit_web_page_get_id(page);
    InstallShellReports(
        frame, [page_id](const std::string& kind, bool editable, const std::string& regions) {
          RendererBrowser* owner = FindPage(page_id);
          if (!owner) return;
          RefPtr<ProcessMessage> r = ProcessMessage::Create(kMsgPageReport);
          r->GetArgumentList()->SetString(0, kind);
          r->GetArgumentList()->SetBool(1, editable);
          r->GetArgumentList()->SetString(2, regions);
          owner->SendProcessMessage(r);
        });
  }
  RefPtr<ProcessMessage> m = ProcessMessage::Create(kMsgFrame);
  m->GetArgumentList()->SetString(0, std::to_string(f->GetIdentifier()));
  m->GetArgumentList()->SetString(1, f->GetName());
  m->GetArgumentList()->SetString(2, f->GetURL());
  m->GetArgumentList()->SetBool(3, f->IsMain());
  b->SendProcessMessage(m);
  CallGuarded("context created", [&] {
    if (g_handler) g_handler->OnContextCreated(RefPtr<Browser>(b), RefPtr<Frame>(f.get()), ctx);
  });
}

}  // namespace
}  // namespace impl
}  // namespace engine
}  // namespace zavenko

using namespace zavenko::engine;
using namespace zavenko::engine::impl;

// The web process loads this module and calls here first: the renderer role starts.
extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(
    WebKitWebExtension* extension, GVariant* data) {
  InstallTaskBackend(ThreadId::RENDERER, false);
  std::string text;
  std::vector<RefPtr<ProcessMessage>> kept;
  if (data && g_variant_is_of_type(data, G_VARIANT_TYPE("(sassa(sav))"))) {
    const gchar* t = nullptr;
    const gchar* secret = nullptr;
    GVariantIter* it = nullptr;
    GVariantIter* messages = nullptr;
    g_variant_get(data, "(&sas&sa(sav))", &t, &it, &secret, &messages);
    GVariantIterPtr owned(it);
    GVariantIterPtr owned_messages(messages);
    text = t ? t : "";
    g_secret = secret ? secret : "";
    const gchar* w = nullptr;
    while (g_variant_iter_next(it, "&s", &w)) g_watched.push_back(w);
    const gchar* name = nullptr;
    GVariant* args = nullptr;
    while (g_variant_iter_next(messages, "(&s@av)", &name, &args)) {
      GVariantPtr owned_args(args);
      RefPtr<ProcessMessage> m = ProcessMessage::Create(name ? name : "");
      *m->GetArgumentList() = VariantToList(args);
      kept.push_back(m);
    }
  }
  if (!CallGuarded("renderer start", false, [&] {
        g_handler = CreateRenderProcessHandler(text);
        if (g_handler) g_handler->OnWebKitInitialized();
        return true;
      })) {
    g_handler = nullptr;
  }
  // Before the first page: what the browser keeps for every web process (who is signed in)
  // is known when the first script asks.
  for (const auto& m : kept) {
    CallGuarded("start message", [&] {
      if (g_handler) g_handler->OnProcessMessageReceived(nullptr, m);
    });
  }
  g_signal_connect(extension, "page-created", G_CALLBACK(OnPageCreated), nullptr);
  g_signal_connect(extension, "user-message-received", G_CALLBACK(OnExtensionMessage), nullptr);
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(OnWindowObjectCleared), nullptr);
}
