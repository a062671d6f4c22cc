// The window operations of the layer over GTK 3 and WebKitGTK. A browser's top-level window
// and web view are found by the view's page id (the browser id), so this file needs nothing
// of the browser table. Page-side facts WebKit does not report (marked drag areas, console
// output, focus in editable fields) come from a script of ours injected into every page,
// which posts them to the "zavShell" message channel. UI thread only.
#include <gdk/gdkkeysyms.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "engine/app.h"
#include "engine/impl/protocol.h"
#include "engine/window.h"

namespace zavenko {
namespace engine {
namespace {

constexpr char kChannel[] = "zavShell";

// Runs in every frame before the page's own scripts.
constexpr char kPageScript[] = R"JS((function() {
  if (window.__zavShellInstalled) return;
  window.__zavShellInstalled = true;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.zavShell;
  if (!channel) return;
  function post(o) { try { channel.postMessage(o); } catch (e) {} }

  var con = window.console;
  ['log', 'info', 'warn', 'error', 'debug'].forEach(function(kind) {
    var original = con[kind];
    con[kind] = function() {
      var parts = [];
      for (var i = 0; i < arguments.length; i++) {
        try { parts.push(String(arguments[i])); } catch (e) { parts.push('?'); }
      }
      var source = location.href, line = 0;
      try {
        var frames = String(new Error().stack).split('\n');
        var m = /^(?:[^@]*@)?(.*):(\d+):\d+$/.exec(frames[1] || '');
        if (m) { source = m[1]; line = parseInt(m[2], 10); }
      } catch (e) {}
      post({kind: 'console', message: parts.join(' '), source: source, line: line});
      if (original) return original.apply(con, arguments);
    };
  });
  window.addEventListener('error', function(e) {
    post({kind: 'console', message: 'Uncaught ' + (e.message || ''),
          source: e.filename || location.href, line: e.lineno || 0});
  });

  var plainInputs = ['button', 'submit', 'reset', 'checkbox', 'radio', 'image', 'file',
                     'hidden', 'range', 'color'];
  function editable(el) {
    if (!el) return false;
    if (el.isContentEditable) return true;
    if (el.tagName === 'TEXTAREA') return true;
    if (el.tagName === 'INPUT')
      return plainInputs.indexOf(String(el.type || 'text').toLowerCase()) < 0;
    return false;
  }
  document.addEventListener('focusin', function(e) {
    post({kind: 'focus', editable: editable(e.target)});
  }, true);
  document.addEventListener('focusout', function() {
    post({kind: 'focus', editable: false});
  }, true);

  if (window.top !== window) return;
  var last = null, pending = false;
  function collect() {
    pending = false;
    var out = [];
    var marked = document.querySelectorAll('[data-app-region]');
    for (var i = 0; i < marked.length; i++) {
      var v = marked[i].getAttribute('data-app-region');
      if (v !== 'drag' && v !== 'no-drag') continue;
      var r = marked[i].getBoundingClientRect();
      if (r.width <= 0 || r.height <= 0) continue;
      out.push({x: Math.floor(r.left), y: Math.floor(r.top), w: Math.ceil(r.width),
                h: Math.ceil(r.height), drag: v === 'drag'});
    }
    var text = JSON.stringify(out);
    if (text === last) return;
    last = text;
    post({kind: 'drag', regions: out});
  }
  function schedule() {
    if (pending) return;
    pending = true;
    (window.requestAnimationFrame || setTimeout)(collect);
  }
  new MutationObserver(schedule).observe(document, {attributes: true, childList: true,
                                                    subtree: true, characterData: true});
  window.addEventListener('resize', schedule);
  window.addEventListener('scroll', schedule, true);
  window.addEventListener('load', schedule);
  document.addEventListener('DOMContentLoaded', schedule);
  document.addEventListener('transitionend', schedule, true);
})();)JS";

struct Record {
  int id = 0;
  GtkWidget* window = nullptr;  // not owned: the browser owns it
  WebKitWebView* view = nullptr;
  WindowEvents events;
  bool attached = false;   // the shell's events are set
  bool connected = false;  // our signal handlers are in place
  bool editable_focus = false;
  int shape_ellipse = 0;
  cairo_region_t* drag = nullptr;  // owned
  double zoom_level = 0;
  std::vector<ContextMenuItem> menu_items;
  ShowState state = ShowState::kNormal;
  GtkWidget* back = nullptr;
  GtkWidget* forward = nullptr;
  GtkWidget* reload = nullptr;
  GtkWidget* stop = nullptr;
  GtkWidget* address = nullptr;
  ~Record() {
    if (drag) cairo_region_destroy(drag);
  }
};

std::map<int, std::unique_ptr<Record>>& Records() {
  static auto* records = new std::map<int, std::unique_ptr<Record>>();
  return *records;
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

void OnWindowDestroy(GtkWidget*, gpointer data);

Record* Lookup(int id) {
  auto it = Records().find(id);
  if (it != Records().end()) return it->second.get();
  GList* tops = gtk_window_list_toplevels();
  Record* rec = nullptr;
  for (GList* t = tops; t && !rec; t = t->next) {
    WebKitWebView* view = FindViewIn(GTK_WIDGET(t->data), id);
    if (!view) continue;
    auto r = std::make_unique<Record>();
    r->id = id;
    r->window = GTK_WIDGET(t->data);
    r->view = view;
    rec = r.get();
    Records()[id] = std::move(r);
    g_signal_connect(rec->window, "destroy", G_CALLBACK(OnWindowDestroy), GINT_TO_POINTER(id));
  }
  g_list_free(tops);
  return rec;
}

Record* Lookup(const RefPtr<Browser>& browser) {
  if (!browser || browser->IsClosed()) return nullptr;
  return Lookup(browser->GetIdentifier());
}

Record* FromData(gpointer data) {
  auto it = Records().find(GPOINTER_TO_INT(data));
  return it == Records().end() ? nullptr : it->second.get();
}

// Exceptions of the shell's handlers never cross GTK.
template <typename F>
void Guard(F&& f) {
  try {
    f();
  } catch (...) {
  }
}

void OnWindowDestroy(GtkWidget*, gpointer data) {
  auto it = Records().find(GPOINTER_TO_INT(data));
  if (it == Records().end()) return;
  std::unique_ptr<Record> rec = std::move(it->second);
  Records().erase(it);
  if (rec->attached && rec->events.on_destroyed) Guard([&] { rec->events.on_destroyed(); });
}

// GDK key values to the Windows key codes the shell's rules speak of.
int WindowsKeyCode(guint keyval, uint32_t* modifiers) {
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return 'A' + static_cast<int>(keyval - GDK_KEY_a);
  if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) return 'A' + static_cast<int>(keyval - GDK_KEY_A);
  if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return '0' + static_cast<int>(keyval - GDK_KEY_0);
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F24)
    return 0x70 + static_cast<int>(keyval - GDK_KEY_F1);
  if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9) {
    *modifiers |= 512;
    return 0x60 + static_cast<int>(keyval - GDK_KEY_KP_0);
  }
  switch (keyval) {
    case GDK_KEY_space:
      return 0x20;
    case GDK_KEY_BackSpace:
      return 0x08;
    case GDK_KEY_Tab:
      return 0x09;
    case GDK_KEY_Return:
      return 0x0D;
    case GDK_KEY_Escape:
      return 0x1B;
    case GDK_KEY_Delete:
      return 0x2E;
    case GDK_KEY_Left:
      return 0x25;
    case GDK_KEY_Up:
      return 0x26;
    case GDK_KEY_Right:
      return 0x27;
    case GDK_KEY_Down:
      return 0x28;
    case GDK_KEY_KP_Insert:
      *modifiers |= 512;
      return 0x60;  // key pad 0 without Num Lock
    case GDK_KEY_KP_Add:
      *modifiers |= 512;
      return 0x6B;
    case GDK_KEY_KP_Subtract:
      *modifiers |= 512;
      return 0x6D;
    case GDK_KEY_KP_Multiply:
      *modifiers |= 512;
      return 0x6A;
    case GDK_KEY_KP_Divide:
      *modifiers |= 512;
      return 0x6F;
    case GDK_KEY_KP_Enter:
      *modifiers |= 512;
      return 0x0D;
    default:
      return static_cast<int>(keyval & 0xFFFF);
  }
}

gboolean OnKey(GtkWidget* window, GdkEventKey* event, gpointer data) {
  Record* rec = FromData(data);
  if (!rec || !rec->attached || !rec->events.on_key) return FALSE;
  // Keys typed into our own controls (the address field) are not the page's.
  if (gtk_window_get_focus(GTK_WINDOW(window)) != GTK_WIDGET(rec->view)) return FALSE;
  KeyEvent k;
  k.type = event->type == GDK_KEY_RELEASE ? KeyEvent::kKeyUp : KeyEvent::kRawKeyDown;
  if (event->state & GDK_SHIFT_MASK) k.modifiers |= 2;
  if (event->state & GDK_CONTROL_MASK) k.modifiers |= 4;
  if (event->state & GDK_MOD1_MASK) k.modifiers |= 8;
  k.windows_key_code = WindowsKeyCode(event->keyval, &k.modifiers);
  k.focus_on_editable_field = rec->editable_focus;
  bool consumed = false;
  Guard([&] { consumed = rec->events.on_key(k); });
  return consumed ? TRUE : FALSE;
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
  Record* rec = FromData(data);
  bool kept = false;
  if (rec && rec->attached && rec->events.on_close_requested)
    Guard([&] { kept = rec->events.on_close_requested(); });
  if (kept) return TRUE;
  if (RefPtr<Browser> b = GetBrowserById(GPOINTER_TO_INT(data))) b->CloseBrowser();
  return TRUE;
}

gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer data) {
  Record* rec = FromData(data);
  if (!rec || !rec->drag || event->type != GDK_BUTTON_PRESS || event->button != 1) return FALSE;
  if (!cairo_region_contains_point(rec->drag, static_cast<int>(event->x),
                                   static_cast<int>(event->y)))
    return FALSE;
  gtk_window_begin_move_drag(GTK_WINDOW(rec->window), static_cast<gint>(event->button),
                             static_cast<gint>(event->x_root), static_cast<gint>(event->y_root),
                             event->time);
  return TRUE;
}

gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  Record* rec = FromData(data);
  if (!rec) return FALSE;
  GdkWindowState s = event->new_window_state;
  rec->state = (s & GDK_WINDOW_STATE_ICONIFIED)   ? ShowState::kMinimized
               : (s & GDK_WINDOW_STATE_MAXIMIZED) ? ShowState::kMaximized
                                                  : ShowState::kNormal;
  if (rec->attached && rec->events.on_window_state) {
    ShowState state = rec->state;
    Guard([&] { rec->events.on_window_state(state); });
  }
  return FALSE;
}

// An ellipse of `e` x `e` at each corner, as scan lines.
cairo_region_t* RoundedRegion(int w, int h, int e) {
  cairo_rectangle_int_t whole = {0, 0, w, h};
  cairo_region_t* region = cairo_region_create_rectangle(&whole);
  double r = e / 2.0;
  for (int y = 0; y < static_cast<int>(std::ceil(r)) && y < h; ++y) {
    double dy = r - (y + 0.5);
    int inset = static_cast<int>(std::ceil(r - std::sqrt(std::max(0.0, r * r - dy * dy))));
    if (inset <= 0) continue;
    cairo_rectangle_int_t cuts[] = {{0, y, inset, 1},
                                    {w - inset, y, inset, 1},
                                    {0, h - 1 - y, inset, 1},
                                    {w - inset, h - 1 - y, inset, 1}};
    for (auto& c : cuts) cairo_region_subtract_rectangle(region, &c);
  }
  return region;
}

void ApplyShape(Record* rec) {
  if (!gtk_widget_get_realized(rec->window)) return;
  if (rec->shape_ellipse <= 0) {
    gtk_widget_shape_combine_region(rec->window, nullptr);
    return;
  }
  int w = gtk_widget_get_allocated_width(rec->window);
  int h = gtk_widget_get_allocated_height(rec->window);
  cairo_region_t* region = RoundedRegion(w, h, rec->shape_ellipse);
  gtk_widget_shape_combine_region(rec->window, region);
  cairo_region_destroy(region);
}

void OnSizeAllocate(GtkWidget*, GdkRectangle*, gpointer data) {
  if (Record* rec = FromData(data)) ApplyShape(rec);
}

std::string PropString(JSCValue* object, const char* name) {
  JSCValue* v = jsc_value_object_get_property(object, name);
  std::string out;
  if (v && jsc_value_is_string(v)) {
    char* s = jsc_value_to_string(v);
    out = s ? s : "";
    g_free(s);
  }
  if (v) g_object_unref(v);
  return out;
}

double PropNumber(JSCValue* object, const char* name) {
  JSCValue* v = jsc_value_object_get_property(object, name);
  double out = v && jsc_value_is_number(v) ? jsc_value_to_double(v) : 0;
  if (v) g_object_unref(v);
  return out;
}

bool PropBool(JSCValue* object, const char* name) {
  JSCValue* v = jsc_value_object_get_property(object, name);
  bool out = v && jsc_value_is_boolean(v) && jsc_value_to_boolean(v);
  if (v) g_object_unref(v);
  return out;
}

void OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  Record* rec = FromData(data);
  if (!rec || !rec->attached) return;
  JSCValue* msg = webkit_javascript_result_get_js_value(result);
  if (!msg || !jsc_value_is_object(msg)) return;
  std::string kind = PropString(msg, "kind");
  if (kind == "focus") {
    rec->editable_focus = PropBool(msg, "editable");
    bool editable = rec->editable_focus;
    if (rec->events.on_focus_changed) Guard([&] { rec->events.on_focus_changed(editable); });
  } else if (kind == "console") {
    ConsoleMessage m;
    m.message = PropString(msg, "message");
    m.source = PropString(msg, "source");
    m.line = static_cast<int>(PropNumber(msg, "line"));
    if (rec->events.on_console_message) Guard([&] { rec->events.on_console_message(m); });
  } else if (kind == "drag") {
    std::vector<DraggableRegion> regions;
    JSCValue* list = jsc_value_object_get_property(msg, "regions");
    if (list && jsc_value_is_array(list)) {
      int n = static_cast<int>(PropNumber(list, "length"));
      for (int i = 0; i < n && i < 10000; ++i) {
        JSCValue* r = jsc_value_object_get_property_at_index(list, static_cast<guint>(i));
        if (r && jsc_value_is_object(r)) {
          DraggableRegion d;
          d.bounds = {static_cast<int>(PropNumber(r, "x")), static_cast<int>(PropNumber(r, "y")),
                      static_cast<int>(PropNumber(r, "w")), static_cast<int>(PropNumber(r, "h"))};
          d.draggable = PropBool(r, "drag");
          regions.push_back(d);
        }
        if (r) g_object_unref(r);
      }
    }
    if (list) g_object_unref(list);
    if (rec->events.on_draggable_regions) Guard([&] { rec->events.on_draggable_regions(regions); });
  }
}

gboolean OnPermission(WebKitWebView* view, WebKitPermissionRequest* request, gpointer data) {
  Record* rec = FromData(data);
  bool grant = false;
  const char* uri = webkit_web_view_get_uri(view);
  if (rec && rec->attached && rec->events.on_permission_request)
    Guard([&] { grant = rec->events.on_permission_request(uri ? uri : ""); });
  if (grant)
    webkit_permission_request_allow(request);
  else
    webkit_permission_request_deny(request);
  return TRUE;
}

void OnProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  Record* rec = FromData(data);
  if (rec && rec->attached && rec->events.on_render_process_terminated)
    Guard([&] { rec->events.on_render_process_terminated(); });
}

void OnMenuAction(GSimpleAction* action, GVariant*, gpointer data) {
  int id = GPOINTER_TO_INT(data);
  int command = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(action), "zav-command"));
  Record* rec = FromData(GINT_TO_POINTER(id));
  if (rec && rec->attached && rec->events.on_context_menu_command)
    Guard([&] { rec->events.on_context_menu_command(command); });
}

gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                       gpointer data) {
  Record* rec = FromData(data);
  bool show = false;
  if (rec && rec->attached && rec->events.on_context_menu)
    Guard([&] { show = rec->events.on_context_menu(); });
  if (!show) return TRUE;  // no menu at all
  for (const ContextMenuItem& item : rec->menu_items) {
    if (item.command_id == 0) {
      if (webkit_context_menu_get_n_items(menu) > 0)
        webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
      continue;
    }
    std::string name = "zav-command-" + std::to_string(item.command_id);
    GSimpleAction* action = g_simple_action_new(name.c_str(), nullptr);
    g_object_set_data(G_OBJECT(action), "zav-command", GINT_TO_POINTER(item.command_id));
    g_signal_connect(action, "activate", G_CALLBACK(OnMenuAction), data);
    webkit_context_menu_append(menu, webkit_context_menu_item_new_from_gaction(
                                         G_ACTION(action), item.label.c_str(), nullptr));
    g_object_unref(action);
  }
  return FALSE;
}

gboolean OnDecideDestination(WebKitDownload* download, gchar* suggested, gpointer) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  Record* rec = view ? FromData(GINT_TO_POINTER(webkit_web_view_get_page_id(view))) : nullptr;
  std::string path;
  if (rec && rec->attached && rec->events.on_download)
    Guard([&] { path = rec->events.on_download(suggested ? suggested : ""); });
  if (path.empty()) {
    webkit_download_cancel(download);
    return TRUE;
  }
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (uri) {
    webkit_download_set_allow_overwrite(download, TRUE);  // the dialog asked already
    webkit_download_set_destination(download, uri);
    g_free(uri);
  } else {
    webkit_download_cancel(download);
  }
  return TRUE;
}

void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(OnDecideDestination), nullptr);
}

GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
  Record* rec = FromData(data);
  WebKitURIRequest* request = action ? webkit_navigation_action_get_request(action) : nullptr;
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  std::string url = uri ? uri : "";
  if (rec && rec->attached && rec->events.on_popup) Guard([&] { rec->events.on_popup(url); });
  return nullptr;
}

void UpdateNavigation(Record* rec) {
  if (!rec->view) return;
  bool loading = webkit_web_view_is_loading(rec->view);
  bool back = webkit_web_view_can_go_back(rec->view);
  bool fwd = webkit_web_view_can_go_forward(rec->view);
  if (rec->back) {
    gtk_widget_set_sensitive(rec->back, back);
    gtk_widget_set_sensitive(rec->forward, fwd);
    gtk_widget_set_sensitive(rec->reload, !loading);
    gtk_widget_set_sensitive(rec->stop, loading);
    gtk_widget_set_sensitive(rec->address, TRUE);
  }
  if (rec->attached && rec->events.on_loading_state)
    Guard([&] { rec->events.on_loading_state(loading, back, fwd); });
}

void OnLoadingNotify(GObject*, GParamSpec*, gpointer data) {
  if (Record* rec = FromData(data)) UpdateNavigation(rec);
}

void OnUriNotify(GObject*, GParamSpec*, gpointer data) {
  Record* rec = FromData(data);
  if (!rec || !rec->view) return;
  const char* uri = webkit_web_view_get_uri(rec->view);
  std::string url = uri ? uri : "";
  if (rec->address) gtk_entry_set_text(GTK_ENTRY(rec->address), url.c_str());
  if (rec->attached && rec->events.on_address_changed)
    Guard([&] { rec->events.on_address_changed(url); });
}

void ConnectOnce(Record* rec) {
  if (rec->connected) return;
  rec->connected = true;
  gpointer data = GINT_TO_POINTER(rec->id);
  // The close button asks the shell first; the layer's own handler would close at once.
  guint delete_id = g_signal_lookup("delete-event", GTK_TYPE_WIDGET);
  g_signal_handlers_block_matched(rec->window, G_SIGNAL_MATCH_ID, delete_id, 0, nullptr, nullptr,
                                  nullptr);
  g_signal_connect(rec->window, "delete-event", G_CALLBACK(OnDelete), data);
  g_signal_connect(rec->window, "key-press-event", G_CALLBACK(OnKey), data);
  g_signal_connect(rec->window, "key-release-event", G_CALLBACK(OnKey), data);
  g_signal_connect(rec->window, "window-state-event", G_CALLBACK(OnWindowState), data);
  g_signal_connect(rec->window, "size-allocate", G_CALLBACK(OnSizeAllocate), data);
  g_signal_connect(rec->view, "button-press-event", G_CALLBACK(OnButtonPress), data);
  g_signal_connect(rec->view, "permission-request", G_CALLBACK(OnPermission), data);
  g_signal_connect(rec->view, "web-process-terminated", G_CALLBACK(OnProcessTerminated), data);
  g_signal_connect(rec->view, "context-menu", G_CALLBACK(OnContextMenu), data);
  g_signal_connect(rec->view, "create", G_CALLBACK(OnCreate), data);
  g_signal_connect(rec->view, "notify::is-loading", G_CALLBACK(OnLoadingNotify), data);
  g_signal_connect(rec->view, "notify::uri", G_CALLBACK(OnUriNotify), data);

  WebKitUserContentManager* ucm = webkit_web_view_get_user_content_manager(rec->view);
  g_signal_connect(ucm, "script-message-received::zavShell", G_CALLBACK(OnScriptMessage), data);
  webkit_user_content_manager_register_script_message_handler(ucm, kChannel);
  WebKitUserScript* script =
      webkit_user_script_new(kPageScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(ucm, script);
  webkit_user_script_unref(script);

  static bool downloads_connected = false;
  if (!downloads_connected) {
    downloads_connected = true;
    g_signal_connect(webkit_web_view_get_context(rec->view), "download-started",
                     G_CALLBACK(OnDownloadStarted), nullptr);
  }
}

GdkWindow* NativeWindow(Record* rec) { return gtk_widget_get_window(rec->window); }

}  // namespace

bool AttachWindow(RefPtr<Browser> browser, WindowEvents events) {
  Record* rec = Lookup(browser);
  if (!rec) return false;
  ConnectOnce(rec);
  rec->events = std::move(events);
  rec->attached = true;
  return true;
}

void DetachWindow(RefPtr<Browser> browser) {
  if (!browser) return;
  auto it = Records().find(browser->GetIdentifier());
  if (it != Records().end()) it->second->events = WindowEvents();
}

void SetContextMenuItems(RefPtr<Browser> browser, const std::vector<ContextMenuItem>& items) {
  if (Record* rec = Lookup(browser)) rec->menu_items = items;
}

Rect GetWindowBounds(RefPtr<Browser> browser) {
  Rect r;
  Record* rec = Lookup(browser);
  if (!rec) return r;
  GdkWindow* w = NativeWindow(rec);
  if (w && gtk_widget_get_mapped(rec->window)) {
    GdkRectangle frame;
    gdk_window_get_frame_extents(w, &frame);
    return {frame.x, frame.y, frame.width, frame.height};
  }
  gtk_window_get_position(GTK_WINDOW(rec->window), &r.x, &r.y);
  gtk_window_get_size(GTK_WINDOW(rec->window), &r.width, &r.height);
  return r;
}

void SetWindowBounds(RefPtr<Browser> browser, const Rect& b) {
  Record* rec = Lookup(browser);
  if (!rec) return;
  gtk_window_move(GTK_WINDOW(rec->window), b.x, b.y);
  gtk_window_resize(GTK_WINDOW(rec->window), std::max(1, b.width), std::max(1, b.height));
}

void MoveWindow(RefPtr<Browser> browser, int x, int y) {
  if (Record* rec = Lookup(browser)) gtk_window_move(GTK_WINDOW(rec->window), x, y);
}

Rect GetWorkArea(RefPtr<Browser> browser) {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return Rect();
  Record* rec = Lookup(browser);
  GdkMonitor* monitor = nullptr;
  if (rec && NativeWindow(rec))
    monitor = gdk_display_get_monitor_at_window(display, NativeWindow(rec));
  if (!monitor) monitor = gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return Rect();
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  return {area.x, area.y, area.width, area.height};
}

Rect GetScreenBounds() {
  GdkScreen* screen = gdk_screen_get_default();
  if (!screen) return Rect();
  GdkWindow* root = gdk_screen_get_root_window(screen);
  return {0, 0, gdk_window_get_width(root), gdk_window_get_height(root)};
}

void CenterWindow(RefPtr<Browser> browser) {
  Record* rec = Lookup(browser);
  if (!rec) return;
  Rect area = GetWorkArea(browser);
  Rect outer = GetWindowBounds(browser);
  int x = area.x + (area.width - outer.width) / 2;
  int y = area.y + (area.height - outer.height) / 2;
  // Keep the window inside the area; its top-left corner wins.
  x = std::min(x, area.x + area.width - outer.width);
  y = std::min(y, area.y + area.height - outer.height);
  x = std::max(x, area.x);
  y = std::max(y, area.y);
  gtk_window_move(GTK_WINDOW(rec->window), x, y);
}

void SetRoundedShape(RefPtr<Browser> browser, int ellipse) {
  Record* rec = Lookup(browser);
  if (!rec) return;
  ConnectOnce(rec);
  rec->shape_ellipse = ellipse;
  ApplyShape(rec);
}

void SetSizeLimits(RefPtr<Browser> browser, int min_width, int min_height, int max_width,
                   int max_height) {
  Record* rec = Lookup(browser);
  if (!rec) return;
  GdkGeometry g{};
  g.min_width = min_width;
  g.min_height = min_height;
  g.max_width = max_width;
  g.max_height = max_height;
  gtk_window_set_geometry_hints(GTK_WINDOW(rec->window), nullptr, &g,
                                static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
  int w = 0, h = 0;
  gtk_window_get_size(GTK_WINDOW(rec->window), &w, &h);
  int nw = std::min(std::max(w, min_width), max_width);
  int nh = std::min(std::max(h, min_height), max_height);
  if (nw != w || nh != h) gtk_window_resize(GTK_WINDOW(rec->window), nw, nh);
}

void SetWindowTitle(RefPtr<Browser> browser, const std::string& title) {
  if (Record* rec = Lookup(browser)) gtk_window_set_title(GTK_WINDOW(rec->window), title.c_str());
}

void ShowWindow(RefPtr<Browser> browser, ShowState state) {
  Record* rec = Lookup(browser);
  if (!rec) return;
  GtkWindow* w = GTK_WINDOW(rec->window);
  gtk_widget_show(rec->window);
  switch (state) {
    case ShowState::kMinimized:
      gtk_window_iconify(w);
      break;
    case ShowState::kMaximized:
      gtk_window_deiconify(w), gtk_window_maximize(w);
      break;
    case ShowState::kNormal:
      gtk_window_deiconify(w), gtk_window_unmaximize(w);
      break;
  }
}

void HideWindow(RefPtr<Browser> browser) {
  if (Record* rec = Lookup(browser)) gtk_widget_hide(rec->window);
}

ShowState GetShowState(RefPtr<Browser> browser) {
  Record* rec = Lookup(browser);
  return rec ? rec->state : ShowState::kNormal;
}

void PresentWindow(RefPtr<Browser> browser) {
  Record* rec = Lookup(browser);
  if (!rec) return;
  gtk_window_deiconify(GTK_WINDOW(rec->window));
  gtk_window_present(GTK_WINDOW(rec->window));
}

void RequestClose(RefPtr<Browser> browser) {
  Record* rec = Lookup(browser);
  if (!rec) return;
  // Runs the page's before-unload handler; "close" follows when the page lets it go, and
  // the layer then closes the browser and its window.
  webkit_web_view_try_close(rec->view);
}

void SetDraggableRegions(RefPtr<Browser> browser, const std::vector<DraggableRegion>& regions) {
  Record* rec = Lookup(browser);
  if (!rec) return;
  if (rec->drag) cairo_region_destroy(rec->drag), rec->drag = nullptr;
  if (regions.empty()) return;
  // Page pixels grow with the zoom; the press arrives in view pixels.
  double f = webkit_web_view_get_zoom_level(rec->view);
  rec->drag = cairo_region_create();
  for (const DraggableRegion& r : regions) {
    cairo_rectangle_int_t c = {static_cast<int>(std::floor(r.bounds.x * f)),
                               static_cast<int>(std::floor(r.bounds.y * f)),
                               static_cast<int>(std::ceil(r.bounds.width * f)),
                               static_cast<int>(std::ceil(r.bounds.height * f))};
    if (r.draggable)
      cairo_region_union_rectangle(rec->drag, &c);
    else
      cairo_region_subtract_rectangle(rec->drag, &c);
  }
}

bool IsInDraggableRegion(RefPtr<Browser> browser, int x, int y) {
  Record* rec = Lookup(browser);
  return rec && rec->drag && cairo_region_contains_point(rec->drag, x, y);
}

namespace {
void OnBack(GtkButton*, gpointer data) {
  if (Record* r = FromData(data)) webkit_web_view_go_back(r->view);
}
void OnForward(GtkButton*, gpointer data) {
  if (Record* r = FromData(data)) webkit_web_view_go_forward(r->view);
}
void OnReload(GtkButton*, gpointer data) {
  if (Record* r = FromData(data)) webkit_web_view_reload(r->view);
}
void OnStop(GtkButton*, gpointer data) {
  if (Record* r = FromData(data)) webkit_web_view_stop_loading(r->view);
}
void OnAddressEnter(GtkEntry* entry, gpointer data) {
  Record* r = FromData(data);
  const char* text = gtk_entry_get_text(entry);
  if (r && text && *text) webkit_web_view_load_uri(r->view, impl::EngineLoadAddress(text).c_str());
}
}  // namespace

void AddNavigationBar(RefPtr<Browser> browser) {
  Record* rec = Lookup(browser);
  if (!rec || rec->back) return;
  gpointer data = GINT_TO_POINTER(rec->id);
  GtkWidget* view = GTK_WIDGET(rec->view);
  GtkWidget* parent = gtk_widget_get_parent(view);
  if (!parent) return;
  g_object_ref(view);
  gtk_container_remove(GTK_CONTAINER(parent), view);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget* bar = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  struct {
    const char* label;
    GtkWidget** slot;
    GCallback cb;
  } buttons[] = {{"Back", &rec->back, G_CALLBACK(OnBack)},
                 {"Forward", &rec->forward, G_CALLBACK(OnForward)},
                 {"Reload", &rec->reload, G_CALLBACK(OnReload)},
                 {"Stop", &rec->stop, G_CALLBACK(OnStop)}};
  for (auto& b : buttons) {
    *b.slot = gtk_button_new_with_label(b.label);
    gtk_widget_set_sensitive(*b.slot, FALSE);
    g_signal_connect(*b.slot, "clicked", b.cb, data);
    gtk_box_pack_start(GTK_BOX(bar), *b.slot, FALSE, FALSE, 0);
  }
  rec->address = gtk_entry_new();
  gtk_widget_set_sensitive(rec->address, FALSE);
  g_signal_connect(rec->address, "activate", G_CALLBACK(OnAddressEnter), data);
  gtk_box_pack_start(GTK_BOX(bar), rec->address, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(box), bar, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), view, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(parent), box);
  g_object_unref(view);
  gtk_widget_show_all(box);
  gtk_widget_grab_focus(view);
  UpdateNavigation(rec);
}

double GetZoomLevel(RefPtr<Browser> browser) {
  Record* rec = Lookup(browser);
  return rec ? rec->zoom_level : 0;
}

void SetZoomLevel(RefPtr<Browser> browser, double level) {
  Record* rec = Lookup(browser);
  if (!rec) return;
  rec->zoom_level = level;
  webkit_web_view_set_zoom_level(rec->view, std::pow(1.2, level));
}

void ShowDevTools(RefPtr<Browser> browser) {
  Record* rec = Lookup(browser);
  if (!rec) return;
  webkit_settings_set_enable_developer_extras(webkit_web_view_get_settings(rec->view), TRUE);
  webkit_web_inspector_show(webkit_web_view_get_inspector(rec->view));
}

void CloseDevTools(RefPtr<Browser> browser) {
  if (Record* rec = Lookup(browser))
    webkit_web_inspector_close(webkit_web_view_get_inspector(rec->view));
}

void Reload(RefPtr<Browser> browser) {
  if (Record* rec = Lookup(browser)) webkit_web_view_reload(rec->view);
}

unsigned long GetNativeWindowId(RefPtr<Browser> browser) {
  Record* rec = Lookup(browser);
  if (!rec || !NativeWindow(rec) || !GDK_IS_X11_WINDOW(NativeWindow(rec))) return 0;
  return gdk_x11_window_get_xid(NativeWindow(rec));
}

void ShowMessageBox(const std::string& caption, const std::string& text) {
  if (!gdk_display_get_default()) return;
  GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_INFO,
                                          GTK_BUTTONS_OK, "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(box), caption.c_str());
  g_signal_connect(box, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(box);
}

bool LaunchUri(const std::string& uri) {
  GError* error = nullptr;
  gboolean ok = g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error);
  if (error) g_error_free(error);
  return ok;
}

std::string RunSaveDialog(const std::string& title, const std::string& proposed_path) {
  if (!gdk_display_get_default()) return std::string();
  GtkWidget* dialog =
      gtk_file_chooser_dialog_new(title.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                  GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  if (!proposed_path.empty()) {
    gchar* dir = g_path_get_dirname(proposed_path.c_str());
    gchar* name = g_path_get_basename(proposed_path.c_str());
    gtk_file_chooser_set_current_folder(chooser, dir);
    gtk_file_chooser_set_current_name(chooser, name);
    g_free(dir);
    g_free(name);
  }
  std::string chosen;
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    gchar* f = gtk_file_chooser_get_filename(chooser);
    if (f) chosen = f;
    g_free(f);
  }
  gtk_widget_destroy(dialog);
  return chosen;
}

}  // namespace engine
}  // namespace zavenko
