// Private to the layer: one off-screen browser's parts. The web view lives in a
// GtkOffscreenWindow; the top-level window the user sees holds the view window, a drawing area
// with a native window of its own and an OpenGL context drawing into it.
// The record comes with the browser and goes when its top-level window is destroyed. UI
// thread only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/impl/view_gl_context.h"
#include "engine/offscreen.h"

namespace zavenko {
namespace engine {
namespace impl {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const {
    if (s) cairo_surface_destroy(s);
  }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

struct OptionMenuDeleter {
  void operator()(WebKitOptionMenu* m) const {
    if (m) g_object_unref(m);
  }
};

// An open option menu, drawn by the layer and reported as the popup layer.
struct OffscreenPopup {
  std::unique_ptr<WebKitOptionMenu, OptionMenuDeleter> menu;
  Rect rect;  // web view coordinates
  int row_height = 0;
  int hovered = -1;
  SurfacePtr pixels;
};

// A drag from another program over the view window.
struct DropState {
  DropState() = default;
  DropState(const DropState&) = delete;
  DropState& operator=(const DropState&) = delete;
  ~DropState() {
    if (leave_source) g_source_remove(leave_source);
    if (context) g_object_unref(context);
  }
  GdkDragContext* context = nullptr;  // a reference, while the drag is over the window
  guint time = 0;
  bool dropped = false;
  guint leave_source = 0;  // a leave waiting to see whether a drop follows
};

struct OffscreenView {
  int id = 0;
  RefPtr<ClientHandler> client;
  RefPtr<ViewWindowHandler> handler;
  GtkWidget* top = nullptr;               // the visible top-level window
  GtkWidget* area = nullptr;              // the view window inside it
  std::unique_ptr<ViewGlContext> gl;      // while the view window is realized
  int area_width = -1, area_height = -1;  // device pixels, as last reported
  GtkWidget* offscreen = nullptr;         // owned here: destroyed with the top-level
  WebKitWebView* view = nullptr;
  // A copy of the page's pixels (BGRA, device pixels), kept only while GDK, not we, made the
  // offscreen window's surface.
  SurfacePtr frame;
  int frame_width = 0, frame_height = 0;  // of the last frame handed on
  bool whole_frame_due = true;            // the next frame goes whole
  float scale = 1.0f;                     // device pixels per view pixel, from the render handler
  bool hidden = false;
  bool dragging_in = false;  // a drag from another program is over the view window
  // Added to the time of every event sent to the web view, which counts clicks itself: a
  // press that the shell counts as a new click moves it on past the double-click time, so
  // that both count alike.
  guint32 time_offset = 0;
  OffscreenPopup popup;
  DropState drop;

  RenderHandler* render() const { return client ? client->GetRenderHandler() : nullptr; }
};

// Null when the browser is not an off-screen one (or has closed).
OffscreenView* FindOffscreen(int id);
OffscreenView* FindOffscreen(const RefPtr<Browser>& browser);
RefPtr<Browser> BrowserOf(const OffscreenView* osr);
// For the window layer: the visible top-level window of an off-screen window (null for any
// other window), and the view window of a browser (null when windowed).
GtkWidget* OffscreenHostOf(GtkWidget* toplevel);
GtkWidget* OffscreenAreaOf(int id);

// offscreen_area.cpp: the view window's signals, to the view handler.
GtkWidget* NewViewArea(OffscreenView* osr);
// Renders the view window now (the view handler's OnGlRender, then the swap); false while it
// cannot be shown.
bool RenderViewNow(OffscreenView* osr);
// offscreen_popup.cpp: option menus of the view.
void ConnectOptionMenus(OffscreenView* osr);
// Pointer events (web view coordinates) inside the open popup; true when the popup took the
// event.
bool PopupMouseClick(OffscreenView* osr, double x, double y, bool up);
bool PopupMouseMove(OffscreenView* osr, double x, double y);
void ClosePopup(OffscreenView* osr);
// offscreen_drop.cpp: drags from other programs onto the view window.
void ConnectDropTarget(OffscreenView* osr);

// GDK modifier state of the browser library's event flags, and back.
unsigned GdkStateOf(uint32_t flags);
uint32_t FlagsOf(unsigned gdk_state);

}  // namespace impl
}  // namespace engine
}  // namespace zavenko
