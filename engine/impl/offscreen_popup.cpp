// Option menus (select boxes) of an off-screen view: WebKit asks for the menu with its
// rectangle and items; the layer draws the list itself and reports it as the popup layer,
// and pointer events over it choose an item. UI thread only.
#include <algorithm>

#include "engine/call_guarded.h"
#include "engine/impl/offscreen_view.h"

namespace zavenko {
namespace engine {
namespace impl {
namespace {

constexpr int kRowHeight = 20;
constexpr int kMinWidth = 80;
constexpr size_t kMaxRows = 500;  // a longer list is cut: the popup stays a bounded picture

void Draw(OffscreenView* osr) {
  OffscreenPopup& p = osr->popup;
  int w = std::max(1, p.rect.width), h = std::max(1, p.rect.height);
  p.pixels.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  cairo_t* cr = cairo_create(p.pixels.get());
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 13);
  guint n = std::min<guint>(webkit_option_menu_get_n_items(p.menu.get()), kMaxRows);
  for (guint i = 0; i < n; ++i) {
    WebKitOptionMenuItem* item = webkit_option_menu_get_item(p.menu.get(), i);
    bool selected = webkit_option_menu_item_is_selected(item);
    bool hovered = static_cast<int>(i) == p.hovered;
    if (hovered || selected) {
      cairo_set_source_rgb(cr, hovered ? 0.2 : 0.85, hovered ? 0.45 : 0.85, hovered ? 0.85 : 0.85);
      cairo_rectangle(cr, 0, i * p.row_height, w, p.row_height);
      cairo_fill(cr);
    }
    double grey = webkit_option_menu_item_is_enabled(item) ? 0 : 0.6;
    if (hovered) grey = 1;
    cairo_set_source_rgb(cr, grey, grey, grey);
    cairo_move_to(cr, 4, i * p.row_height + p.row_height - 5);
    const gchar* label = webkit_option_menu_item_get_label(item);
    cairo_show_text(cr, label ? label : "");
  }
  cairo_set_source_rgb(cr, 0.4, 0.4, 0.4);
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
  cairo_stroke(cr);
  cairo_destroy(cr);
  cairo_surface_flush(p.pixels.get());
}

void Repaint(OffscreenView* osr) {
  Draw(osr);
  Invalidate(BrowserOf(osr), PaintType::kPopup);
}

void Report(OffscreenView* osr, bool show) {
  RenderHandler* render = osr->render();
  if (!render) return;
  RefPtr<Browser> browser = BrowserOf(osr);
  // The render handler speaks view pixels; the menu was placed in the web view's.
  const Rect& p = osr->popup.rect;
  float f = osr->scale > 0 ? osr->scale : 1.0f;
  Rect rect{static_cast<int>(p.x / f), static_cast<int>(p.y / f), static_cast<int>(p.width / f),
            static_cast<int>(p.height / f)};
  CallGuarded("popup", [&] {
    render->OnPopupShow(browser, show);
    if (show) render->OnPopupSize(browser, rect);
  });
}

void OnMenuClose(WebKitOptionMenu* menu, gpointer data) {
  OffscreenView* osr = FindOffscreen(GPOINTER_TO_INT(data));
  if (!osr || osr->popup.menu.get() != menu) return;
  g_signal_handlers_disconnect_by_data(menu, data);
  osr->popup = OffscreenPopup();
  Report(osr, false);
}

gboolean OnShowOptionMenu(WebKitWebView*, WebKitOptionMenu* menu, GdkEvent*, GdkRectangle* rect,
                          gpointer data) {
  OffscreenView* osr = FindOffscreen(GPOINTER_TO_INT(data));
  if (!osr) return FALSE;
  ClosePopup(osr);
  OffscreenPopup& p = osr->popup;
  p.menu.reset(WEBKIT_OPTION_MENU(g_object_ref(menu)));
  p.row_height = kRowHeight;
  guint n = std::min<guint>(webkit_option_menu_get_n_items(menu), kMaxRows);
  // Below the select box, at least as wide as it.
  p.rect = {rect->x, rect->y + rect->height, std::max(rect->width, kMinWidth),
            std::max<int>(1, static_cast<int>(n)) * kRowHeight};
  g_signal_connect(menu, "close", G_CALLBACK(OnMenuClose), data);
  Draw(osr);
  Report(osr, true);
  Invalidate(BrowserOf(osr), PaintType::kPopup);
  return TRUE;
}

int RowAt(OffscreenView* osr, double dx, double dy) {
  int x = static_cast<int>(dx), y = static_cast<int>(dy);
  const OffscreenPopup& p = osr->popup;
  if (!p.menu || !p.rect.Contains(x, y) || p.row_height <= 0) return -2;
  int row = (y - p.rect.y) / p.row_height;
  return row < static_cast<int>(webkit_option_menu_get_n_items(p.menu.get())) ? row : -1;
}

}  // namespace

void ConnectOptionMenus(OffscreenView* osr) {
  g_signal_connect(osr->view, "show-option-menu", G_CALLBACK(OnShowOptionMenu),
                   GINT_TO_POINTER(osr->id));
}

bool PopupMouseClick(OffscreenView* osr, double x, double y, bool up) {
  if (!osr->popup.menu) return false;
  int row = RowAt(osr, x, y);
  if (row == -2) {
    // A press outside closes the menu, and the press goes on to the page.
    if (!up) ClosePopup(osr);
    return false;
  }
  if (up && row >= 0) {
    WebKitOptionMenuItem* item = webkit_option_menu_get_item(osr->popup.menu.get(), row);
    if (webkit_option_menu_item_is_enabled(item)) {
      engine::RefPtr<Browser> keep = BrowserOf(osr);
      webkit_option_menu_activate_item(osr->popup.menu.get(), row);
      ClosePopup(osr);
    }
  }
  return true;
}

bool PopupMouseMove(OffscreenView* osr, double x, double y) {
  if (!osr->popup.menu) return false;
  int row = RowAt(osr, x, y);
  if (row == -2) return false;
  if (row != osr->popup.hovered) {
    osr->popup.hovered = row;
    Repaint(osr);
  }
  return true;
}

void ClosePopup(OffscreenView* osr) {
  if (!osr->popup.menu) return;
  // "close" arrives from WebKit and clears the popup.
  webkit_option_menu_close(osr->popup.menu.get());
  if (osr->popup.menu) {
    g_signal_handlers_disconnect_by_data(osr->popup.menu.get(), GINT_TO_POINTER(osr->id));
    osr->popup = OffscreenPopup();
    Report(osr, false);
  }
}

}  // namespace impl
}  // namespace engine
}  // namespace zavenko
