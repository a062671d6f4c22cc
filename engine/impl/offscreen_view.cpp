// Off-screen browsers: the web view in a GtkOffscreenWindow whose drawn frames go to the
// render handler as BGRA pixels with their dirty rectangles, its size from the render
// handler's view rectangle, and the view window's operations. UI thread only.
#include "engine/impl/offscreen_view.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/call_guarded.h"
#include "engine/impl/browser_webkit.h"

namespace zavenko {
namespace engine {
namespace impl {
namespace {

std::map<int, std::unique_ptr<OffscreenView>>& Views() {
  static auto* views = new std::map<int, std::unique_ptr<OffscreenView>>();
  return *views;
}

constexpr char kHostKey[] = "zav-offscreen-host";

// The offscreen window's own pixels when they can be handed on as they are: the image surface
// of ours (OnCreateSurface) in the frame's size, rows packed as the render handler reads them.
const unsigned char* OwnPixels(cairo_surface_t* src, int w, int h) {
  if (cairo_surface_get_type(src) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(src) != CAIRO_FORMAT_ARGB32 ||
      cairo_image_surface_get_width(src) != w || cairo_image_surface_get_height(src) != h ||
      cairo_image_surface_get_stride(src) != w * 4)
    return nullptr;
  cairo_surface_flush(src);
  return cairo_image_surface_get_data(src);
}

// Hands on what the offscreen window drew with its damaged rectangles; a new size, or a
// frame asked for whole, reports the whole frame. The window's pixels go as they are; only a
// surface GDK made itself is first copied into the frame.
gboolean OnDamage(GtkWidget* widget, GdkEventExpose* event, gpointer data) {
  OffscreenView* osr = FindOffscreen(GPOINTER_TO_INT(data));
  if (!osr || !osr->render()) return FALSE;
  cairo_surface_t* src = gtk_offscreen_window_get_surface(GTK_OFFSCREEN_WINDOW(widget));
  if (!src) return FALSE;
  int scale = std::max(1, gtk_widget_get_scale_factor(widget));
  int lw = gtk_widget_get_allocated_width(widget);
  int lh = gtk_widget_get_allocated_height(widget);
  if (lw <= 0 || lh <= 0) return FALSE;
  int w = lw * scale, h = lh * scale;
  bool whole =
      osr->whole_frame_due || osr->frame_width != w || osr->frame_height != h || !event->region;
  std::vector<Rect> dirty;
  if (whole) {
    dirty.push_back({0, 0, w, h});
  } else {
    int n = cairo_region_num_rectangles(event->region);
    for (int i = 0; i < n; ++i) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(event->region, i, &r);
      int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
      int x1 = std::min(lw, r.x + r.width), y1 = std::min(lh, r.y + r.height);
      if (x1 <= x0 || y1 <= y0) continue;
      dirty.push_back({x0 * scale, y0 * scale, (x1 - x0) * scale, (y1 - y0) * scale});
    }
  }
  if (dirty.empty()) return FALSE;
  const unsigned char* pixels = OwnPixels(src, w, h);
  if (pixels) {
    osr->frame.reset();
  } else {
    if (!osr->frame || cairo_image_surface_get_width(osr->frame.get()) != w ||
        cairo_image_surface_get_height(osr->frame.get()) != h) {
      osr->frame.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
      if (cairo_surface_status(osr->frame.get()) != CAIRO_STATUS_SUCCESS) {
        osr->frame.reset();
        return FALSE;
      }
      cairo_surface_set_device_scale(osr->frame.get(), scale, scale);
      dirty.assign(1, {0, 0, w, h});
    }
    cairo_t* cr = cairo_create(osr->frame.get());
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, src, 0, 0);
    const double s = scale;
    for (const Rect& r : dirty) cairo_rectangle(cr, r.x / s, r.y / s, r.width / s, r.height / s);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(osr->frame.get());
    pixels = cairo_image_surface_get_data(osr->frame.get());
  }
  osr->whole_frame_due = false;
  osr->frame_width = w;
  osr->frame_height = h;
  RefPtr<Browser> browser = BrowserOf(osr);
  RenderHandler* render = osr->render();
  CallGuarded("off-screen paint",
              [&] { render->OnPaint(browser, PaintType::kView, dirty, pixels, w, h); });
  return FALSE;
}

// The offscreen window draws into memory of ours. GDK would make it an X pixmap of the display,
// and every frame would then be read back from the X server before it could be handed on: a
// round trip through a display that may itself be busy.
cairo_surface_t* OnCreateSurface(GdkWindow* window, gint width, gint height, gpointer) {
  const int scale = std::max(1, gdk_window_get_scale_factor(window));
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, width) * scale,
                                                  std::max(1, height) * scale);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;  // GDK makes its own
  }
  cairo_surface_set_device_scale(s, scale, scale);
  return s;
}

void OnOffscreenRealize(GtkWidget* offscreen, gpointer) {
  if (GdkWindow* w = gtk_widget_get_window(offscreen))
    g_signal_connect(w, "create-surface", G_CALLBACK(OnCreateSurface), nullptr);
}

void OnTopDestroy(GtkWidget*, gpointer data) {
  auto it = Views().find(GPOINTER_TO_INT(data));
  if (it == Views().end()) return;
  std::unique_ptr<OffscreenView> osr = std::move(it->second);
  Views().erase(it);
  if (osr->offscreen) gtk_widget_destroy(osr->offscreen);
}

void OnViewCursor(GObject* window, GParamSpec*, gpointer data) {
  OffscreenView* osr = FindOffscreen(GPOINTER_TO_INT(data));
  if (!osr || !osr->render()) return;
  // The handle is the page's cursor itself; the view window shows it while it is current.
  CursorHandle cursor = gdk_window_get_cursor(GDK_WINDOW(window));
  RefPtr<Browser> browser = BrowserOf(osr);
  RenderHandler* render = osr->render();
  CallGuarded("cursor change", [&] { render->OnCursorChange(browser, cursor); });
}

void OnViewRealize(GtkWidget* view, gpointer data) {
  if (GdkWindow* w = gtk_widget_get_window(view))
    g_signal_connect(w, "notify::cursor", G_CALLBACK(OnViewCursor), data);
}

// The view's size from the render handler. WebKit scales the page by the display's pixels
// per inch itself, so the web view is given the size in device pixels: the page then lays out
// in view pixels, as the render handler expects.
void ApplyViewRect(OffscreenView* osr) {
  RenderHandler* render = osr->render();
  if (!render) return;
  RefPtr<Browser> browser = BrowserOf(osr);
  Rect rect;
  ScreenInfo info;
  bool ok =
      CallGuarded("view rectangle", false, [&] { return render->GetViewRect(browser, &rect); });
  if (CallGuarded("screen information", false,
                  [&] { return render->GetScreenInfo(browser, &info); }) &&
      info.device_scale_factor > 0)
    osr->scale = info.device_scale_factor;
  if (!ok || rect.width <= 0 || rect.height <= 0) return;
  int gdk_scale = std::max(1, gtk_widget_get_scale_factor(osr->offscreen));
  int w = std::max(1, static_cast<int>(std::lround(rect.width * osr->scale / gdk_scale)));
  int h = std::max(1, static_cast<int>(std::lround(rect.height * osr->scale / gdk_scale)));
  gtk_widget_set_size_request(GTK_WIDGET(osr->view), w, h);
  gtk_window_resize(GTK_WINDOW(osr->offscreen), w, h);
}

}  // namespace

OffscreenView* FindOffscreen(int id) {
  auto it = Views().find(id);
  return it == Views().end() ? nullptr : it->second.get();
}

OffscreenView* FindOffscreen(const RefPtr<Browser>& browser) {
  if (!browser || browser->IsClosed()) return nullptr;
  return FindOffscreen(browser->GetIdentifier());
}

RefPtr<Browser> BrowserOf(const OffscreenView* osr) { return GetBrowserById(osr->id); }

GtkWidget* OffscreenHostOf(GtkWidget* toplevel) {
  return GTK_IS_OFFSCREEN_WINDOW(toplevel)
             ? static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(toplevel), kHostKey))
             : nullptr;
}

GtkWidget* OffscreenAreaOf(int id) {
  OffscreenView* osr = FindOffscreen(id);
  return osr ? osr->area : nullptr;
}

}  // namespace impl

using namespace impl;

RefPtr<Browser> CreateOffscreenBrowser(RefPtr<ClientHandler> client,
                                       RefPtr<ViewWindowHandler> view_handler,
                                       const WindowInfo& window, const std::string& url,
                                       const BrowserSettings& settings) {
  if (!client || !client->GetRenderHandler() || !view_handler) return nullptr;
  GtkWidget* view = NewWebView(settings.request_context);
  if (!view) return nullptr;
  auto osr = std::make_unique<OffscreenView>();
  osr->id = static_cast<int>(webkit_web_view_get_page_id(WEBKIT_WEB_VIEW(view)));
  osr->client = client;
  osr->handler = view_handler;
  osr->view = WEBKIT_WEB_VIEW(view);
  osr->top = NewTopLevel(window);
  osr->offscreen = gtk_offscreen_window_new();
  // Drawn straight into its surface: double-buffered, every frame would first be drawn into
  // a fresh cleared surface and then copied over, two more passes over every frame's pixels
  // on the UI thread. Nobody sees the offscreen window half-drawn; the frame goes on only when
  // its damage is reported.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_widget_set_double_buffered(osr->offscreen, FALSE);
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_object_set_data(G_OBJECT(osr->offscreen), kHostKey, osr->top);
  gtk_container_add(GTK_CONTAINER(osr->offscreen), view);
  gtk_widget_set_size_request(view, std::max(1, window.width), std::max(1, window.height));
  if (window.transparent) {
    GdkRGBA clear = {0, 0, 0, 0};
    webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(view), &clear);
  }
  gpointer data = GINT_TO_POINTER(osr->id);
  g_signal_connect_after(osr->offscreen, "realize", G_CALLBACK(OnOffscreenRealize), nullptr);
  g_signal_connect(osr->offscreen, "damage-event", G_CALLBACK(OnDamage), data);
  g_signal_connect(view, "realize", G_CALLBACK(OnViewRealize), data);
  g_signal_connect(osr->top, "destroy", G_CALLBACK(OnTopDestroy), data);
  OffscreenView* raw = osr.get();
  Views()[osr->id] = std::move(osr);
  raw->area = NewViewArea(raw);
  gtk_container_add(GTK_CONTAINER(raw->top), raw->area);
  ConnectOptionMenus(raw);
  ConnectDropTarget(raw);
  gtk_widget_show_all(raw->offscreen);
  gtk_widget_grab_focus(view);
  return AdoptBrowser(std::move(client), raw->top, view, url);
}

void WasResized(RefPtr<Browser> browser) {
  if (OffscreenView* osr = FindOffscreen(browser)) ApplyViewRect(osr);
}

void NotifyScreenInfoChanged(RefPtr<Browser> browser) {
  if (OffscreenView* osr = FindOffscreen(browser)) ApplyViewRect(osr);
}

void WasHidden(RefPtr<Browser> browser, bool hidden) {
  OffscreenView* osr = FindOffscreen(browser);
  if (!osr || osr->hidden == hidden) return;
  osr->hidden = hidden;
  // A hidden page stops its timers' rendering the way a minimised window would.
  if (hidden)
    gtk_widget_hide(GTK_WIDGET(osr->view));
  else
    gtk_widget_show(GTK_WIDGET(osr->view));
}

void Invalidate(RefPtr<Browser> browser, PaintType type) {
  OffscreenView* osr = FindOffscreen(browser);
  if (!osr) return;
  if (type == PaintType::kPopup) {
    if (osr->popup.menu && osr->popup.pixels && osr->render()) {
      cairo_surface_t* s = osr->popup.pixels.get();
      int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
      RenderHandler* render = osr->render();
      const unsigned char* pixels = cairo_image_surface_get_data(s);
      CallGuarded("popup paint", [&] {
        render->OnPaint(browser, PaintType::kPopup, {{0, 0, w, h}}, pixels, w, h);
      });
    }
    return;
  }
  // The whole frame again: the next damage reports all of it.
  osr->whole_frame_due = true;
  gtk_widget_queue_draw(GTK_WIDGET(osr->view));
}

void QueueViewRender(RefPtr<Browser> browser) {
  OffscreenView* osr = FindOffscreen(browser);
  if (!osr) return;
  // Drawn now rather than at the window's next frame tick: the page's frame has already
  // waited for the offscreen window's own tick, and on a busy machine a second wait for the
  // main loop adds a frame or more to every key's way to the screen. A window not shown yet
  // draws when it is exposed.
  RenderViewNow(osr);
}

bool MakeViewContextCurrent(RefPtr<Browser> browser) {
  OffscreenView* osr = FindOffscreen(browser);
  return osr && osr->gl && osr->gl->MakeCurrent();
}

void FocusViewWindow(RefPtr<Browser> browser) {
  OffscreenView* osr = FindOffscreen(browser);
  if (!osr) return;
  gtk_widget_grab_focus(osr->area);
  gtk_window_present(GTK_WINDOW(osr->top));
}

void SetViewCursor(RefPtr<Browser> browser, CursorHandle cursor) {
  OffscreenView* osr = FindOffscreen(browser);
  GdkWindow* w = osr ? gtk_widget_get_window(osr->area) : nullptr;
  if (!w) return;
  GdkCursor* c = static_cast<GdkCursor*>(const_cast<void*>(cursor));
  gdk_window_set_cursor(w, c && GDK_IS_CURSOR(c) ? c : nullptr);
}

void SetViewBounds(RefPtr<Browser> browser, const Rect& bounds) {
  OffscreenView* osr = FindOffscreen(browser);
  if (!osr) return;
  // The view window fills its top-level window, which takes the bounds.
  gtk_window_move(GTK_WINDOW(osr->top), bounds.x, bounds.y);
  if (bounds.width > 0 && bounds.height > 0)
    gtk_window_resize(GTK_WINDOW(osr->top), bounds.width, bounds.height);
}

bool GetViewPointer(RefPtr<Browser> browser, int* x, int* y) {
  OffscreenView* osr = FindOffscreen(browser);
  GdkWindow* w = osr ? gtk_widget_get_window(osr->area) : nullptr;
  if (!w) return false;
  GdkDevice* pointer =
      gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(w)));
  double px = 0, py = 0;
  gdk_window_get_device_position_double(w, pointer, &px, &py, nullptr);
  int scale = gtk_widget_get_scale_factor(osr->area);
  *x = static_cast<int>(std::floor(px * scale));
  *y = static_cast<int>(std::floor(py * scale));
  return true;
}

bool ViewToScreen(RefPtr<Browser> browser, int x, int y, int* screen_x, int* screen_y) {
  OffscreenView* osr = FindOffscreen(browser);
  GdkWindow* w = osr ? gtk_widget_get_window(osr->area) : nullptr;
  if (!w) return false;
  int ox = 0, oy = 0;
  gdk_window_get_origin(w, &ox, &oy);
  int scale = std::max(1, gtk_widget_get_scale_factor(osr->area));
  *screen_x = ox + x / scale;
  *screen_y = oy + y / scale;
  return true;
}

void GetDoubleClickSettings(int* time_ms, int* distance) {
  gint t = 400, d = 5;
  if (GtkSettings* s = gtk_settings_get_default())
    g_object_get(s, "gtk-double-click-time", &t, "gtk-double-click-distance", &d, nullptr);
  *time_ms = t;
  *distance = d;
}

}  // namespace engine
}  // namespace zavenko
