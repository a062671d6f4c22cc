// The window operations of the layer over GTK 3 and WebKitGTK: attaching the shell's events,
// placement, shape, size limits, show states, drag areas, zoom and the developer tools. A
// browser's window is found through the layer's state (window_layer.h); every operation does
// nothing when the browser has none. UI thread only.
#include <gdk/gdkx.h>

#include <cmath>
#include <cstdlib>

#include "engine/app.h"
#include "engine/impl/window_layer.h"
#include "engine/window.h"

namespace zavenko {
namespace engine {
namespace {

using impl::Record;
using impl::WindowLayer;

Record* Lookup(const RefPtr<Browser>& browser) {
  if (!browser || browser->IsClosed()) return nullptr;
  return WindowLayer::Lookup(browser->GetIdentifier());
}

GdkWindow* NativeWindow(Record* rec) { return gtk_widget_get_window(rec->window); }

// The top-left corner that centres `outer_w` x `outer_h` on `area`, kept inside the area (the
// corner wins when the window is larger).
void CentredCorner(const Rect& area, int outer_w, int outer_h, int* x, int* y) {
  *x = area.x + (area.width - outer_w) / 2;
  *y = area.y + (area.height - outer_h) / 2;
  *x = std::max(std::min(*x, area.x + area.width - outer_w), area.x);
  *y = std::max(std::min(*y, area.y + area.height - outer_h), area.y);
}

// A window manager that keeps re-placing the window is given up on after this many moves.
constexpr int kMaxCentreMoves = 8;

}  // namespace

namespace impl {

void ContinueCentring(Record* rec) {
  if (!rec->centre_pending) return;
  GtkWindow* window = GTK_WINDOW(rec->window);
  Rect area = GetWorkArea(GetBrowserById(rec->id));
  GdkWindow* native = NativeWindow(rec);
  if (!native || !rec->x_mapped) {
    // Not framed yet (GTK may have asked for the map already, the window manager not granted
    // it): a first guess from the size asked for, so that the window appears near the middle
    // rather than jumping there later. The frame is known once the X server reports the map.
    int w = 0, h = 0, x = 0, y = 0;
    gtk_window_get_size(window, &w, &h);
    CentredCorner(area, w, h, &x, &y);
    gtk_window_move(window, x, y);
    return;
  }
  // Until the window has its size, the frame says nothing (GTK reports 1 x 1 before).
  if (gdk_window_get_width(native) <= 1 || gdk_window_get_height(native) <= 1) return;
  GdkRectangle frame;
  gdk_window_get_frame_extents(native, &frame);
  int x = 0, y = 0;
  CentredCorner(area, frame.width, frame.height, &x, &y);
  if (std::abs(frame.x - x) <= 1 && std::abs(frame.y - y) <= 1) {
    rec->centre_pending = false;
    return;
  }
  if (++rec->centre_moves > kMaxCentreMoves) {
    rec->centre_pending = false;
    return;
  }
  // The frame's top-left corner goes there (north-west gravity).
  gtk_window_move(window, x, y);
}

}  // namespace impl

namespace {

// The view's GDK window takes the cursor the page asks for; with changes disabled it goes
// straight back to the parent's (the desktop's) cursor.
void OnViewCursor(GObject* gdk_window, GParamSpec*, gpointer data) {
  Record* rec = impl::FromData(data);
  if (!rec || !rec->cursor_change_disabled) return;
  if (gdk_window_get_cursor(GDK_WINDOW(gdk_window)))
    gdk_window_set_cursor(GDK_WINDOW(gdk_window), nullptr);
}

void WatchViewCursor(Record* rec) {
  if (rec->cursor_watched) return;
  GdkWindow* view_window = gtk_widget_get_window(GTK_WIDGET(rec->view));
  if (!view_window) return;
  rec->cursor_watched = true;
  // The GDK window lives as long as the view is realized; the record (found by id) may go
  // first, which the handler checks.
  g_signal_connect(view_window, "notify::cursor", G_CALLBACK(OnViewCursor),
                   GINT_TO_POINTER(rec->id));
}

void OnViewRealize(GtkWidget*, gpointer data) {
  Record* rec = impl::FromData(data);
  if (!rec) return;
  rec->cursor_watched = false;
  WatchViewCursor(rec);
}

}  // namespace

bool AttachWindow(RefPtr<Browser> browser, WindowEvents events) {
  Record* rec = Lookup(browser);
  if (!rec) return false;
  impl::ConnectWindowSignals(rec);
  rec->events = std::move(events);
  rec->attached = true;
  return true;
}

void DetachWindow(RefPtr<Browser> browser) {
  if (!browser) return;
  if (Record* rec = WindowLayer::Find(browser->GetIdentifier())) rec->events = WindowEvents();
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
  impl::ConnectWindowSignals(rec);
  rec->centre_pending = true;
  rec->centre_moves = 0;
  impl::ContinueCentring(rec);
}

void SetRoundedShape(RefPtr<Browser> browser, int ellipse) {
  Record* rec = Lookup(browser);
  if (!rec) return;
  impl::ConnectWindowSignals(rec);
  rec->shape_ellipse = ellipse;
  impl::ApplyShape(rec);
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
  rec->drag.reset();
  if (regions.empty()) return;
  // Page pixels grow with the zoom; the press arrives in view pixels.
  double f = webkit_web_view_get_zoom_level(rec->view);
  impl::RegionPtr drag(cairo_region_create());
  for (const DraggableRegion& r : regions) {
    cairo_rectangle_int_t c = {static_cast<int>(std::floor(r.bounds.x * f)),
                               static_cast<int>(std::floor(r.bounds.y * f)),
                               static_cast<int>(std::ceil(r.bounds.width * f)),
                               static_cast<int>(std::ceil(r.bounds.height * f))};
    if (r.draggable)
      cairo_region_union_rectangle(drag.get(), &c);
    else
      cairo_region_subtract_rectangle(drag.get(), &c);
  }
  rec->drag = std::move(drag);
}

bool IsInDraggableRegion(RefPtr<Browser> browser, int x, int y) {
  Record* rec = Lookup(browser);
  return rec && rec->drag && cairo_region_contains_point(rec->drag.get(), x, y);
}

void SetBackgroundColor(RefPtr<Browser> browser, uint32_t argb) {
  Record* rec = Lookup(browser);
  if (!rec) return;
  GdkRGBA rgba = {((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                  (argb & 0xFF) / 255.0, 1.0};
  webkit_web_view_set_background_color(rec->view, &rgba);
}

void SetMouseCursorChangeDisabled(RefPtr<Browser> browser, bool disabled) {
  Record* rec = Lookup(browser);
  if (!rec) return;
  rec->cursor_change_disabled = disabled;
  if (!disabled) return;
  if (!g_signal_handler_find(rec->view, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                             reinterpret_cast<gpointer>(OnViewRealize), nullptr))
    g_signal_connect(rec->view, "realize", G_CALLBACK(OnViewRealize), GINT_TO_POINTER(rec->id));
  WatchViewCursor(rec);
  if (GdkWindow* w = gtk_widget_get_window(GTK_WIDGET(rec->view)))
    gdk_window_set_cursor(w, nullptr);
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

}  // namespace engine
}  // namespace zavenko
