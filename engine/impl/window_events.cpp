// The signals of a browser's window and view that the shell hears through WindowEvents:
// keys, the close button, window states, the rounded shape on resize, permissions, a web
// process that ended, the context menu, downloads and new-window requests. Every call into
// the shell goes through CallGuarded: GTK and WebKit are C and must never see an exception.
// UI thread only.
#include <cmath>
#include <string>

#include "engine/app.h"
#include "engine/call_guarded.h"
#include "engine/impl/glib_support.h"
#include "engine/impl/key_map.h"
#include "engine/impl/window_layer.h"

namespace zavenko {
namespace engine {
namespace impl {
namespace {

// Marks a web context whose downloads reach the shell already.
constexpr char kDownloadsHooked[] = "zav-downloads-hooked";

// Serves both key presses and releases. The shell's answer decides whether the key goes further:
// TRUE stops GTK's handling, while FALSE, also the result when the shell's handler throws, lets
// the key reach the page.
gboolean OnKey(GtkWidget* window, GdkEventKey* event, gpointer data) {
  Record* rec = FromData(data);
  if (!rec || !rec->attached || !rec->events.on_key) return FALSE;
  // Keys typed into our own controls (the address field) are not the page's.
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
  // The osr_area test for null matters: with no focus widget and no osr_area, comparing the two
  // nulls would otherwise count as a match and send the key to the shell.
  if (focus != GTK_WIDGET(rec->view) && (!rec->osr_area || focus != rec->osr_area)) return FALSE;
  KeyEvent k;
  k.type = event->type == GDK_KEY_RELEASE ? KeyEvent::kKeyUp : KeyEvent::kRawKeyDown;
  k.modifiers = ModifierFlags(event->state);
  // Runs after the modifiers are set, because it is handed them by pointer and may change them
  // along with working out the code.
  k.windows_key_code = WindowsKeyCode(event->keyval, &k.modifiers);
  k.focus_on_editable_field = rec->editable_focus;
  return CallGuarded("key event", false, [&] { return rec->events.on_key(k); }) ? TRUE : FALSE;
}

// Both paths return TRUE, so GTK never destroys the window by itself; closing goes through
// CloseBrowser. If there is no handler, or it throws, `kept` stays false and the browser is
// closed.
gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
  Record* rec = FromData(data);
  bool kept = false;
  if (rec && rec->attached && rec->events.on_close_requested)
    kept = CallGuarded("close request", false, [&] { return rec->events.on_close_requested(); });
  if (kept) return TRUE;
  // The browser is looked up by id after the shell has answered, not reached through `rec`, so one
  // that went away during the call is simply not found.
  if (RefPtr<Browser> b = GetBrowserById(GPOINTER_TO_INT(data))) b->CloseBrowser();
  return TRUE;
}

// Lets the page's drag region act as a title bar. Only a single press of the left button starts a
// move; GDK reports double and triple clicks as other event types, so these go on to the page, as
// does a press outside the region.
gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer data) {
  Record* rec = FromData(data);
  if (!rec || !rec->drag || event->type != GDK_BUTTON_PRESS || event->button != 1) return FALSE;
  if (!cairo_region_contains_point(rec->drag.get(), static_cast<int>(event->x),
                                   static_cast<int>(event->y)))
    return FALSE;
  // The region is tested in window coordinates, but the window manager needs the root ones to keep
  // the window under the pointer.
  gtk_window_begin_move_drag(GTK_WINDOW(rec->window), static_cast<gint>(event->button),
                             static_cast<gint>(event->x_root), static_cast<gint>(event->y_root),
                             event->time);
  return TRUE;
}

gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  Record* rec = FromData(data);
  if (!rec) return FALSE;
  GdkWindowState s = event->new_window_state;
  // Minimized is tested first because a window can carry both flags: a maximized window that is
  // then iconified counts as minimized.
  rec->state = (s & GDK_WINDOW_STATE_ICONIFIED)   ? ShowState::kMinimized
               : (s & GDK_WINDOW_STATE_MAXIMIZED) ? ShowState::kMaximized
                                                  : ShowState::kNormal;
  if (rec->attached && rec->events.on_window_state) {
    ShowState state = rec->state;
    CallGuarded("window state", [&] { rec->events.on_window_state(state); });
  }
  // FALSE lets the other handlers of the event run too.
  return FALSE;
}

// An ellipse of `e` x `e` at each corner, as scan lines.
RegionPtr RoundedRegion(int w, int h, int e) {
  cairo_rectangle_int_t whole = {0, 0, w, h};
  RegionPtr region(cairo_region_create_rectangle(&whole));
  double r = e / 2.0;
  // Walks the rows of the top half of the ellipse and mirrors each cut to the bottom; the test
  // against `h` stops the walk in a window lower than the radius.
  for (int y = 0; y < static_cast<int>(std::ceil(r)) && y < h; ++y) {
    double dy = r - (y + 0.5);
    // Measures the circle at the middle of the row and rounds the cut up to whole pixels. For e =
    // 8, r is 4: row 0 has dy = 3.5, a half width of about 1.94 and so an inset of 3; rows 1 to 3
    // each get 1.
    int inset = static_cast<int>(std::ceil(r - std::sqrt(std::max(0.0, r * r - dy * dy))));
    if (inset <= 0) continue;
    cairo_rectangle_int_t cuts[] = {{0, y, inset, 1},
                                    {w - inset, y, inset, 1},
                                    {0, h - 1 - y, inset, 1},
                                    {w - inset, h - 1 - y, inset, 1}};
    for (auto& c : cuts) cairo_region_subtract_rectangle(region.get(), &c);
  }
  return region;
}

// The window manager framed, placed or resized the window.
gboolean OnConfigure(GtkWidget*, GdkEvent* event, gpointer data) {
  Record* rec = FromData(data);
  if (!rec) return FALSE;
  // This handler serves the configure, map and unmap events; the mapped flag is brought up to date
  // before ContinueCentring runs.
  if (event->type == GDK_MAP) rec->x_mapped = true;
  if (event->type == GDK_UNMAP) rec->x_mapped = false;
  ContinueCentring(rec);
  return FALSE;
}

// The shape is cut for one exact size, so it has to be made anew whenever the window's allocation
// changes.
void OnSizeAllocate(GtkWidget*, GdkRectangle*, gpointer data) {
  if (Record* rec = FromData(data)) ApplyShape(rec);
}

// Denies unless the shell grants: a missing record, a missing handler or an exception all leave
// `grant` false. TRUE tells WebKit that the request has been decided here. The address given to
// the shell is the one the view shows now, or an empty string if it has none.
gboolean OnPermission(WebKitWebView* view, WebKitPermissionRequest* request, gpointer data) {
  Record* rec = FromData(data);
  bool grant = false;
  const char* uri = webkit_web_view_get_uri(view);
  if (rec && rec->attached && rec->events.on_permission_request)
    grant = CallGuarded("permission request", false,
                        [&] { return rec->events.on_permission_request(uri ? uri : ""); });
  if (grant)
    webkit_permission_request_allow(request);
  else
    webkit_permission_request_deny(request);
  return TRUE;
}

void OnProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  Record* rec = FromData(data);
  if (rec && rec->attached && rec->events.on_render_process_terminated)
    CallGuarded("web process ended", [&] { rec->events.on_render_process_terminated(); });
}

// Runs when an item added by OnContextMenu is chosen. The command number travels on the action
// itself, while `data` carries the browser id, so the record is looked up afresh.
void OnMenuAction(GSimpleAction* action, GVariant*, gpointer data) {
  int command = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(action), "zav-command"));
  Record* rec = FromData(data);
  if (rec && rec->attached && rec->events.on_context_menu_command)
    CallGuarded("menu command", [&] { rec->events.on_context_menu_command(command); });
}

// The return value works in reverse: TRUE suppresses the menu, FALSE lets WebKit show it. The
// shell's items are appended to those WebKit has already put in.
gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                       gpointer data) {
  Record* rec = FromData(data);
  bool show = false;
  if (rec && rec->attached && rec->events.on_context_menu)
    show = CallGuarded("context menu", false, [&] { return rec->events.on_context_menu(); });
  if (!show) return TRUE;  // no menu at all
  for (const ContextMenuItem& item : rec->menu_items) {
    // A command id of 0 stands for a separator, which is left out while the menu is still empty so
    // that it does not open with a line.
    if (item.command_id == 0) {
      if (webkit_context_menu_get_n_items(menu) > 0)
        webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
      continue;
    }
    std::string name = "zav-command-" + std::to_string(item.command_id);
    GObjectPtr<GSimpleAction> action(g_simple_action_new(name.c_str(), nullptr));
    g_object_set_data(G_OBJECT(action.get()), "zav-command", GINT_TO_POINTER(item.command_id));
    g_signal_connect(action.get(), "activate", G_CALLBACK(OnMenuAction), data);
    webkit_context_menu_append(menu, webkit_context_menu_item_new_from_gaction(
                                         G_ACTION(action.get()), item.label.c_str(), nullptr));
  }
  return FALSE;
}

// Asks the shell where to save. An empty path, a path that cannot be turned into a URI, a download
// without a known view or an exception in the shell all end in a cancelled download.
gboolean OnDecideDestination(WebKitDownload* download, gchar* suggested, gpointer) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  // The signal carries no browser id, so the record is found through the view's page id, which
  // serves as the browser id.
  Record* rec = view ? FromData(GINT_TO_POINTER(webkit_web_view_get_page_id(view))) : nullptr;
  std::string path;
  if (rec && rec->attached && rec->events.on_download)
    path = CallGuarded("download destination", std::string(),
                       [&] { return rec->events.on_download(suggested ? suggested : ""); });
  GCharPtr uri(path.empty() ? nullptr : g_filename_to_uri(path.c_str(), nullptr, nullptr));
  if (!uri) {
    webkit_download_cancel(download);
    return TRUE;
  }
  webkit_download_set_allow_overwrite(download, TRUE);  // the dialog asked already
  webkit_download_set_destination(download, uri.get());
  return TRUE;
}

// The context's signal names no browser; the owner is worked out later, when the destination is
// decided.
void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(OnDecideDestination), nullptr);
}

// Returning null makes WebKit open no view of its own; the shell only hears the address and
// whether the user clicked a link, and decides what follows.
GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
  WebKitURIRequest* request = action ? webkit_navigation_action_get_request(action) : nullptr;
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  ReportNewWindow(GPOINTER_TO_INT(data), uri ? uri : "", action && IsUserLinkClick(action));
  return nullptr;
}

void OnLoadingNotify(GObject*, GParamSpec*, gpointer data) {
  if (Record* rec = FromData(data)) UpdateNavigation(rec);
}

void OnUriNotify(GObject*, GParamSpec*, gpointer data) {
  Record* rec = FromData(data);
  if (!rec || !rec->view) return;
  const char* uri = webkit_web_view_get_uri(rec->view);
  std::string url = uri ? uri : "";
  // The address field follows the view even when no shell is attached; only the report below needs
  // one.
  if (rec->address) gtk_entry_set_text(GTK_ENTRY(rec->address), url.c_str());
  if (rec->attached && rec->events.on_address_changed)
    CallGuarded("address changed", [&] { rec->events.on_address_changed(url); });
}

}  // namespace

bool IsUserLinkClick(WebKitNavigationAction* action) {
  // Only a real click on a link counts as the user's: a page's script can neither click with
  // a user gesture nor make window.open a link.
  return webkit_navigation_action_get_navigation_type(action) ==
             WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
         webkit_navigation_action_is_user_gesture(action);
}

// Does nothing if the browser is gone, not attached or has no popup handler, in which case the new
// window is simply dropped.
void ReportNewWindow(int browser_id, const std::string& url, bool user_link) {
  Record* rec = WindowLayer::Find(browser_id);
  if (rec && rec->attached && rec->events.on_popup)
    CallGuarded("new window", [&] { rec->events.on_popup(url, user_link); });
}

// Needs the window's X counterpart, so it does nothing before the window is realized. The region
// comes from the current allocation, which is why OnSizeAllocate calls it again.
void ApplyShape(Record* rec) {
  if (!gtk_widget_get_realized(rec->window)) return;
  // A null region takes away an earlier shape and makes the window a plain rectangle again.
  if (rec->shape_ellipse <= 0) {
    gtk_widget_shape_combine_region(rec->window, nullptr);
    return;
  }
  int w = gtk_widget_get_allocated_width(rec->window);
  int h = gtk_widget_get_allocated_height(rec->window);
  RegionPtr region = RoundedRegion(w, h, rec->shape_ellipse);
  gtk_widget_shape_combine_region(rec->window, region.get());
}

// Hooks up the handlers above once per record; a second call would otherwise connect each of them
// twice and report every event double. They receive the browser id packed into the pointer, not
// the record's address, so a signal that arrives after the record is gone finds null instead of
// freed memory.
void ConnectWindowSignals(Record* rec) {
  if (rec->connected) return;
  rec->connected = true;
  gpointer data = GINT_TO_POINTER(rec->id);
  // The close button asks the shell first; the layer's own handler would close at once.
  guint delete_id = g_signal_lookup("delete-event", GTK_TYPE_WIDGET);
  // Matching by signal id alone blocks every delete-event handler connected so far, so OnDelete
  // has to be connected after this call or it would be blocked too.
  g_signal_handlers_block_matched(rec->window, G_SIGNAL_MATCH_ID, delete_id, 0, nullptr, nullptr,
                                  nullptr);
  g_signal_connect(rec->window, "delete-event", G_CALLBACK(OnDelete), data);
  g_signal_connect(rec->window, "key-press-event", G_CALLBACK(OnKey), data);
  g_signal_connect(rec->window, "key-release-event", G_CALLBACK(OnKey), data);
  g_signal_connect(rec->window, "window-state-event", G_CALLBACK(OnWindowState), data);
  g_signal_connect(rec->window, "size-allocate", G_CALLBACK(OnSizeAllocate), data);
  g_signal_connect(rec->window, "configure-event", G_CALLBACK(OnConfigure), data);
  g_signal_connect(rec->window, "map-event", G_CALLBACK(OnConfigure), data);
  g_signal_connect(rec->window, "unmap-event", G_CALLBACK(OnConfigure), data);
  g_signal_connect(rec->view, "button-press-event", G_CALLBACK(OnButtonPress), data);
  g_signal_connect(rec->view, "permission-request", G_CALLBACK(OnPermission), data);
  g_signal_connect(rec->view, "web-process-terminated", G_CALLBACK(OnProcessTerminated), data);
  g_signal_connect(rec->view, "context-menu", G_CALLBACK(OnContextMenu), data);
  g_signal_connect(rec->view, "create", G_CALLBACK(OnCreate), data);
  g_signal_connect(rec->view, "notify::is-loading", G_CALLBACK(OnLoadingNotify), data);
  g_signal_connect(rec->view, "notify::uri", G_CALLBACK(OnUriNotify), data);

  // Once per web context: a browser of its own context has its own downloads.
  GObject* context = G_OBJECT(webkit_web_view_get_context(rec->view));
  // The mark sits on the context because several views can share one; without it each further view
  // would connect OnDownloadStarted again, and the shell would be asked more than once about the
  // same download.
  if (!g_object_get_data(context, kDownloadsHooked)) {
    g_object_set_data(context, kDownloadsHooked, GINT_TO_POINTER(1));
    g_signal_connect(context, "download-started", G_CALLBACK(OnDownloadStarted), nullptr);
  }
}

}  // namespace impl
}  // namespace engine
}  // namespace zavenko
