// The layer's life in the browser process: Initialize makes its state (the web context with the
// "vidavo" scheme, the secret, the tables), Shutdown undoes it; the message loop, and what goes
// to every web process. UI thread, except State(), which answers on any thread.
#include <gtk/gtk.h>
#include <sys/random.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/impl/browser_webkit.h"
#include "engine/impl/glib_support.h"
#include "engine/impl/layer_state.h"
#include "engine/impl/protocol.h"
#include "engine/impl/scheme_requests_webkit.h"
#include "engine/renderer_start.h"
#include "engine/thread.h"

namespace zavenko {
namespace engine {
namespace impl {
namespace {

// Set and cleared on the UI thread by Initialize and Shutdown; read anywhere through State().
std::shared_ptr<LayerState> g_state;

GVariant* KeptMessagesVariant() {
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE("a(sav)"));
  for (const auto& m : KeptRendererMessages())
    g_variant_builder_add(&b, "(s@av)", m->GetName().c_str(), ListToVariant(m->args()));
  return g_variant_builder_end(&b);
}

void OnInitializeExtensions(WebKitWebContext* context, gpointer) {
  std::shared_ptr<LayerState> state = State();
  if (!state) return;
  // Every new web process learns the current watched addresses, the renderer's text and the
  // messages kept for every web process (who is signed in).
  webkit_web_context_set_web_extensions_initialization_user_data(
      context, MakeInitData(state->extension_init_data, WatchedAddresses(), state->secret,
                            KeptMessagesVariant()));
}

// 16 random bytes as hex; "" when the system gives none.
std::string NewSecret() {
  unsigned char random[16];
  if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return "";
  std::string secret;
  for (unsigned char c : random)
    secret += "0123456789abcdef"[c >> 4], secret += "0123456789abcdef"[c & 15];
  return secret;
}

// A context over its own data manager: cookies and storage in `data_path`, the HTTP cache in
// `cache_path`; both empty: WebKit's default folders.
WebKitWebContext* NewContext(const std::string& data_path, const std::string& cache_path) {
  if (data_path.empty() && cache_path.empty()) return webkit_web_context_new();
  GObjectPtr<WebKitWebsiteDataManager> dm(
      webkit_website_data_manager_new("base-cache-directory", cache_path.c_str(),
                                      "base-data-directory", data_path.c_str(), nullptr));
  return webkit_web_context_new_with_website_data_manager(dm.get());
}

// What every context needs before its first web process starts: each context starts web
// processes of its own, and each of them must load our extension with its start data and
// find the program's scheme as the pages of the program's context find it.
void PrepareContext(WebKitWebContext* context, const LayerState& state) {
  if (!state.locale.empty()) {
    const gchar* langs[] = {state.locale.c_str(), nullptr};
    webkit_web_context_set_preferred_languages(context, langs);
  }
  webkit_web_context_set_web_extensions_directory(context, state.extension_dir.c_str());
  g_signal_connect(context, "initialize-web-extensions", G_CALLBACK(OnInitializeExtensions),
                   nullptr);
  webkit_web_context_register_uri_scheme(context, kScheme, OnSchemeRequest, nullptr, nullptr);
  WebKitSecurityManager* sm = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(sm, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(sm, kScheme);
  // Only documents of the scheme itself may show its pages: no page of another origin can
  // load, frame or open a program page by its served address.
  webkit_security_manager_register_uri_scheme_as_display_isolated(sm, kScheme);
  // Not registered as local: WebKit gives every local document an origin of its own, so a
  // page could no longer script its own frames; and making local pages share origins would
  // let them read file: addresses too.
  // The downloaded pages' scheme: secure, so that a program page may frame it, but neither
  // isolated (the program's pages frame it) nor open to other origins' requests.
  webkit_web_context_register_uri_scheme(context, kDownloadedPageScheme, OnSchemeRequest, nullptr,
                                         nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(sm, kDownloadedPageScheme);
}

// The program's context and every browser's own, for what reaches all web processes.
std::vector<WebKitWebContext*> AllContexts(const LayerState& state) {
  std::vector<WebKitWebContext*> all;
  if (state.context) all.push_back(state.context.get());
  all.insert(all.end(), state.own_contexts.begin(), state.own_contexts.end());
  return all;
}

void ForgetOwnContext(gpointer, GObject* gone) {
  std::shared_ptr<LayerState> state = State();
  if (!state) return;
  auto& own = state->own_contexts;
  own.erase(std::remove(own.begin(), own.end(), reinterpret_cast<WebKitWebContext*>(gone)),
            own.end());
}

void SendToAllExtensions(const LayerState& state, const std::string& name, GVariant* args) {
  // One floating value for every context: it is sunk once and released after the last send.
  GVariantPtr held(g_variant_ref_sink(args));
  for (WebKitWebContext* context : AllContexts(state))
    webkit_web_context_send_message_to_all_extensions(
        context, webkit_user_message_new(name.c_str(), held.get()));
}

}  // namespace

std::shared_ptr<LayerState> State() { return std::atomic_load(&g_state); }

WebKitWebContext* NewBrowserContext(const RequestContextSettings& settings) {
  std::shared_ptr<LayerState> state = State();
  if (!state || !state->context) return nullptr;
  WebKitWebContext* context =
      settings.data_path.empty()
          ? webkit_web_context_new_ephemeral()
          : NewContext(settings.data_path,
                       settings.cache_path.empty() ? settings.data_path : settings.cache_path);
  PrepareContext(context, *state);
  state->own_contexts.push_back(context);
  g_object_weak_ref(G_OBJECT(context), ForgetOwnContext, nullptr);
  return context;
}

void PushWatchedAddresses() {
  PostTask(ThreadId::UI, [] {
    std::shared_ptr<LayerState> state = State();
    if (!state || !state->context) return;
    RefPtr<ProcessMessage> m = ProcessMessage::Create(kMsgWatched);
    auto watched = WatchedAddresses();
    for (size_t i = 0; i < watched.size(); ++i) m->GetArgumentList()->SetString(i, watched[i]);
    SendToAllExtensions(*state, kMsgWatched, ListToVariant(m->args()));
  });
}

}  // namespace impl

using namespace impl;

bool Initialize(int* argc, char*** argv, const Settings& settings) {
  if (State()) return true;
  if (!gtk_init_check(argc, argv)) return false;
  InstallTaskBackend(ThreadId::UI, true);
  auto state = std::make_shared<LayerState>();
  state->extension_init_data = settings.extension_init_data;
  state->secret = NewSecret();
  if (state->secret.empty()) return false;
  state->extension_dir = settings.extension_dir;
  state->locale = settings.locale;
  state->context.reset(settings.ephemeral ? webkit_web_context_new_ephemeral()
                                          : NewContext(settings.cache_path, settings.cache_path));
  PrepareContext(state->context.get(), *state);
  SetWatchedChangedHook(&PushWatchedAddresses);
  SetAllRenderersSender(&SendProcessMessageToAllRenderers);
  // The page form of the program's addresses is for the program's own documents only; the
  // rule lives beside the web context's data, or in the user's cache folder.
  state->page_form_filter = MakePageFormFilter(
      (settings.cache_path.empty() ? std::string(g_get_user_cache_dir()) + "/zavenko"
                                   : settings.cache_path) +
      "/content-rules");
  if (!state->page_form_filter) return false;
  std::atomic_store(&g_state, std::move(state));
  return true;
}

bool IsInitialized() { return State() != nullptr; }

void Shutdown() {
  std::shared_ptr<LayerState> state = State();
  if (!state) return;
  CloseAllBrowsers();
  SetAllRenderersSender(nullptr);
  StopWorkerThreads();
  {
    std::lock_guard<std::mutex> lock(state->routes_mutex);
    state->routes.clear();
  }
  // Let queued UI work (request finishes, unrefs) run before the context goes.
  RunMessageLoopUntil([] { return false; }, 50);
  state->context.reset();
  std::atomic_store(&g_state, std::shared_ptr<LayerState>());
}

void RunMessageLoop() { gtk_main(); }
void QuitMessageLoop() { gtk_main_quit(); }

bool RunMessageLoopUntil(const std::function<bool()>& done, int timeout_ms) {
  gint64 end = g_get_monotonic_time() + static_cast<gint64>(timeout_ms) * 1000;
  bool timed_out = false;
  guint timer = g_timeout_add(
      timeout_ms > 0 ? timeout_ms : 1,
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &timed_out);
  while (!done() && !timed_out && g_get_monotonic_time() < end)
    g_main_context_iteration(nullptr, TRUE);
  if (!timed_out) g_source_remove(timer);
  return done();
}

float GetScreenScaleFactor() {
  GdkScreen* screen = gdk_screen_get_default();
  double dpi = screen ? gdk_screen_get_resolution(screen) : -1.0;
  return dpi > 0 ? static_cast<float>(dpi / 96.0) : 1.0f;
}

bool SendProcessMessageToAllRenderers(RefPtr<ProcessMessage> message) {
  if (!message) return false;
  return PostTask(ThreadId::UI, [message] {
    std::shared_ptr<LayerState> state = State();
    if (!state || !state->context) return;
    SendToAllExtensions(*state, message->GetName(), ListToVariant(message->args()));
  });
}

bool DeleteAllCookies() {
  std::shared_ptr<LayerState> state = State();
  if (!state || !state->context) return false;
  for (WebKitWebContext* context : AllContexts(*state)) {
    WebKitWebsiteDataManager* dm = webkit_web_context_get_website_data_manager(context);
    // Time span 0: every cookie, whenever it was set.
    if (dm)
      webkit_website_data_manager_clear(dm, WEBKIT_WEBSITE_DATA_COOKIES, 0, nullptr, nullptr,
                                        nullptr);
  }
  return true;
}

}  // namespace engine
}  // namespace zavenko
