// The window layer's state object and how a browser's window is found: by the web view's page
// id (the browser id), so the layer needs nothing of the browser table.
#include "engine/impl/window_layer.h"

#include "engine/call_guarded.h"
#include "engine/impl/layer_state.h"
#include "engine/impl/offscreen_view.h"

namespace zavenko {
namespace engine {
namespace impl {

struct WindowLayerAccess {
  static std::map<int, std::unique_ptr<Record>>& Records(WindowLayer* layer) {
    return layer->records_;
  }
};

namespace {

constexpr char kLayerKey[] = "zav-window-layer";
WindowLayer* g_layer = nullptr;  // the state of the current web context

void FreeLayer(gpointer data) {
  auto* layer = static_cast<WindowLayer*>(data);
  if (g_layer == layer) g_layer = nullptr;
  delete layer;
}

// The state lives on the program's web context, whichever context the view uses: every
// browser's window is found in one state, and a new context after a shutdown starts afresh.
WindowLayer* LayerFor(WebKitWebView* view) {
  std::shared_ptr<LayerState> state = State();
  GObject* context =
      G_OBJECT(state && state->context ? state->context.get() : webkit_web_view_get_context(view));
  auto* layer = static_cast<WindowLayer*>(g_object_get_data(context, kLayerKey));
  if (!layer) {
    layer = new WindowLayer();
    g_object_set_data_full(context, kLayerKey, layer, FreeLayer);
  }
  g_layer = layer;
  return layer;
}

WebKitWebView* FindViewIn(GtkWidget* widget, int id) {
  if (WEBKIT_IS_WEB_VIEW(widget)) {
    WebKitWebView* v = WEBKIT_WEB_VIEW(widget);
    return static_cast<int>(webkit_web_view_get_page_id(v)) == id ? v : nullptr;
  }
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  WebKitWebView* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* c = children; c && !found; c = c->next) found = FindViewIn(GTK_WIDGET(c->data), id);
  g_list_free(children);
  return found;
}

void OnWindowDestroy(GtkWidget*, gpointer data) {
  WindowLayer* layer = WindowLayer::Get();
  if (!layer) return;
  auto& records = WindowLayerAccess::Records(layer);
  auto it = records.find(GPOINTER_TO_INT(data));
  if (it == records.end()) return;
  std::unique_ptr<Record> rec = std::move(it->second);
  records.erase(it);
  if (rec->attached && rec->events.on_destroyed)
    CallGuarded("window destroyed", [&] { rec->events.on_destroyed(); });
}

}  // namespace

WindowLayer* WindowLayer::Get() { return g_layer; }

Record* WindowLayer::Find(int id) {
  if (!g_layer) return nullptr;
  auto& records = WindowLayerAccess::Records(g_layer);
  auto it = records.find(id);
  return it == records.end() ? nullptr : it->second.get();
}

Record* WindowLayer::Lookup(int id) {
  if (Record* known = Find(id)) return known;
  GList* tops = gtk_window_list_toplevels();
  Record* rec = nullptr;
  for (GList* t = tops; t && !rec; t = t->next) {
    GtkWidget* top = GTK_WIDGET(t->data);
    // An off-screen view's window is the visible one that shows it.
    GtkWidget* host = OffscreenHostOf(top);
    if (GTK_IS_OFFSCREEN_WINDOW(top) && !host) continue;
    WebKitWebView* view = FindViewIn(top, id);
    if (!view) continue;
    auto r = std::make_unique<Record>();
    r->id = id;
    r->window = host ? host : top;
    r->view = view;
    if (host) r->osr_area = OffscreenAreaOf(id);
    rec = r.get();
    WindowLayerAccess::Records(LayerFor(view))[id] = std::move(r);
    g_signal_connect(rec->window, "destroy", G_CALLBACK(OnWindowDestroy), GINT_TO_POINTER(id));
  }
  g_list_free(tops);
  return rec;
}

}  // namespace impl
}  // namespace engine
}  // namespace zavenko
