// The view window of an off-screen browser: a drawing area filling the top-level window, with
// a native window of its own and an OpenGL 3.2 core context drawing into it. Its signals go to
// the view handler in device pixels; drawing happens in the handler's OnGlRender. UI thread
// only.
#include <gdk/gdkx.h>

#include <cmath>
#include <memory>

#include "engine/call_guarded.h"
#include "engine/impl/key_map.h"
#include "engine/impl/offscreen_view.h"

namespace zavenko {
namespace engine {
namespace impl {
namespace {

// Null when the view is gone or has no handler; the signal callbacks treat both alike.
ViewWindowHandler* HandlerOf(gpointer data) {
  OffscreenView* osr = FindOffscreen(GPOINTER_TO_INT(data));
  return osr ? osr->handler.get() : nullptr;
}

int Scale(GtkWidget* w) { return std::max(1, gtk_widget_get_scale_factor(w)); }

// Tells the handler the area's size in device pixels, and only when it has changed: 800 by 600 at
// scale 2 is reported as 1600 by 1200. The new size is stored before the call, so a nested report
// of the same size stops at the comparison.
void ReportSize(OffscreenView* osr) {
  GtkWidget* area = osr->area;
  int s = Scale(area);
  int w = gtk_widget_get_allocated_width(area) * s, h = gtk_widget_get_allocated_height(area) * s;
  if (w == osr->area_width && h == osr->area_height) return;
  osr->area_width = w;
  osr->area_height = h;
  if (ViewWindowHandler* handler = osr->handler.get())
    CallGuarded("view size", [&] { handler->OnViewSize(w, h); });
}

// Sets the view up in a fixed order: native window, GL context, OnViewCreated, OnGlInitialize,
// then the first OnViewSize. The context is current before the handler hears anything, so
// OnGlInitialize can make GL calls at once.
void OnRealize(GtkWidget* widget, gpointer data) {
  OffscreenView* osr = FindOffscreen(GPOINTER_TO_INT(data));
  if (!osr) return;
  GdkWindow* window = gtk_widget_get_window(widget);
  // The context draws into an X window of the view's own, which nothing else paints over.
  if (window) {
    gdk_window_ensure_native(window);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gdk_window_set_background_pattern(window, nullptr);
    G_GNUC_END_IGNORE_DEPRECATIONS
  }
  std::string error;
  osr->gl = ViewGlContext::Create(window, &error);
  if (!osr->gl || !osr->gl->MakeCurrent()) {
    // Without a context the handler is told nothing. The null gl also makes RenderViewNow return
    // false and OnUnrealize skip the GL cleanup.
    osr->gl.reset();
    if (error.empty()) error = "its OpenGL context cannot be made current";
    ReportCaught("view window", error.c_str());
    return;
  }
  ViewWindowHandler* h = osr->handler.get();
  if (!h) return;
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  GdkWindow* w = top ? gtk_widget_get_window(top) : nullptr;
  // The id is that of the top-level window, not of the area; it is 0 when there is no such window
  // or the display is not X11.
  unsigned long xid = w && GDK_IS_X11_WINDOW(w) ? gdk_x11_window_get_xid(w) : 0;
  CallGuarded("view window created", [&] { h->OnViewCreated(xid); });
  CallGuarded("GL initialise", [&] { h->OnGlInitialize(); });
  // No real size equals -1, so ReportSize reports once after each realize, even if the size is the
  // same as before an unrealize.
  osr->area_width = osr->area_height = -1;
  ReportSize(osr);
}

// Runs before GTK's own unrealize step destroys the window. The handler frees its GL objects while
// their context is current, and only then is the context dropped; when it cannot be made current,
// OnGlCleanup is not called.
void OnUnrealize(GtkWidget*, gpointer data) {
  OffscreenView* osr = FindOffscreen(GPOINTER_TO_INT(data));
  if (!osr || !osr->gl) return;
  if (osr->gl->MakeCurrent())
    if (ViewWindowHandler* h = osr->handler.get())
      CallGuarded("GL cleanup", [&] { h->OnGlCleanup(); });
  osr->gl.reset();
}

// The cairo context is ignored because the frame goes straight to the window through GL. TRUE
// stops further drawing of the widget.
gboolean OnDraw(GtkWidget*, cairo_t*, gpointer data) {
  if (OffscreenView* osr = FindOffscreen(GPOINTER_TO_INT(data))) RenderViewNow(osr);
  return TRUE;
}

void OnSizeAllocate(GtkWidget* widget, GdkRectangle*, gpointer data) {
  OffscreenView* osr = FindOffscreen(GPOINTER_TO_INT(data));
  // Before realize there is no GL context to size for; OnRealize reports the size itself.
  if (osr && gtk_widget_get_realized(widget)) ReportSize(osr);
}

gboolean OnButton(GtkWidget* widget, GdkEventButton* event, gpointer data) {
  // GTK follows the second and third press of a multiple click with a double or triple press
  // event. WebKit drops a press that such an event follows (it waits for that one), so the
  // press goes on when its follower arrives: one press per click either way, and the
  // handler counts them.
  bool press = event->type != GDK_BUTTON_RELEASE;
  if (event->type == GDK_BUTTON_PRESS) {
    // The peeked event is a copy that must be freed. A double click arrives as press, release,
    // press, double press, release: the second plain press stops here and the double press passes
    // as a press, so the handler sees two presses and two releases.
    std::unique_ptr<GdkEvent, decltype(&gdk_event_free)> next(gdk_event_peek(), &gdk_event_free);
    if (next && (next->type == GDK_2BUTTON_PRESS || next->type == GDK_3BUTTON_PRESS)) return TRUE;
  }
  ViewWindowHandler* h = HandlerOf(data);
  // Buttons above 3, such as the side buttons 8 and 9, are left unhandled.
  if (!h || event->button < 1 || event->button > 3) return FALSE;
  if (press) gtk_widget_grab_focus(widget);
  MouseButton b = event->button == 1   ? MouseButton::kLeft
                  : event->button == 2 ? MouseButton::kMiddle
                                       : MouseButton::kRight;
  int s = Scale(widget);
  // Scaling comes before rounding, so 10.6 at scale 2 gives 21, not 20. During a drag the pointer
  // can be left of or above the area, and floor keeps -0.5 at -1 where a plain cast would put it
  // inside at 0.
  int x = static_cast<int>(std::floor(event->x * s)),
      y = static_cast<int>(std::floor(event->y * s));
  // GDK's state is the one just before the event: a left press does not yet carry the left button
  // flag, while its release still does.
  uint32_t flags = FlagsOf(event->state);
  CallGuarded("view mouse button", [&] { h->OnMouseButton(b, press, x, y, flags, event->time); });
  return TRUE;
}

gboolean OnMotion(GtkWidget* widget, GdkEventMotion* event, gpointer data) {
  ViewWindowHandler* h = HandlerOf(data);
  if (!h) return FALSE;
  int s = Scale(widget);
  int x = static_cast<int>(std::floor(event->x * s)),
      y = static_cast<int>(std::floor(event->y * s));
  uint32_t flags = FlagsOf(event->state);
  CallGuarded("view mouse move", [&] { h->OnMouseMove(x, y, flags, event->time); });
  return TRUE;
}

gboolean OnLeave(GtkWidget* widget, GdkEventCrossing* event, gpointer data) {
  ViewWindowHandler* h = HandlerOf(data);
  // A grab moving elsewhere is not the pointer leaving.
  if (!h || event->mode != GDK_CROSSING_NORMAL) return FALSE;
  int s = Scale(widget);
  int x = static_cast<int>(std::floor(event->x * s)),
      y = static_cast<int>(std::floor(event->y * s));
  uint32_t flags = FlagsOf(event->state);
  CallGuarded("view mouse leave", [&] { h->OnMouseLeave(x, y, flags, event->time); });
  return TRUE;
}

gboolean OnScroll(GtkWidget* widget, GdkEventScroll* event, gpointer data) {
  ViewWindowHandler* h = HandlerOf(data);
  if (!h) return FALSE;
  // Windows' units: 120 per notch, positive up and left.
  int dx = 0, dy = 0;
  switch (event->direction) {
    case GDK_SCROLL_UP:
      dy = 120;
      break;
    case GDK_SCROLL_DOWN:
      dy = -120;
      break;
    case GDK_SCROLL_LEFT:
      dx = 120;
      break;
    case GDK_SCROLL_RIGHT:
      dx = -120;
      break;
    // Smooth scrolling gives fractions of a notch, positive down and right, hence the minus signs:
    // a vertical delta of 0.5 becomes -60.
    default: {
      double sx = 0, sy = 0;
      gdk_event_get_scroll_deltas(reinterpret_cast<GdkEvent*>(event), &sx, &sy);
      dx = static_cast<int>(std::lround(-sx * 120));
      dy = static_cast<int>(std::lround(-sy * 120));
    }
  }
  // A delta too small to round to one unit, such as 0.004 (0.48 units), is consumed without a
  // call.
  if (dx == 0 && dy == 0) return TRUE;
  int s = Scale(widget);
  int x = static_cast<int>(std::floor(event->x * s)),
      y = static_cast<int>(std::floor(event->y * s));
  uint32_t flags = FlagsOf(event->state);
  CallGuarded("view wheel", [&] { h->OnMouseWheel(x, y, dx, dy, flags); });
  return TRUE;
}

gboolean OnKeyEvent(GtkWidget*, GdkEventKey* event, gpointer data) {
  ViewWindowHandler* h = HandlerOf(data);
  if (!h) return FALSE;
  OsrKeyEvent k;
  k.type = event->type == GDK_KEY_RELEASE ? OsrKeyEvent::kKeyUp : OsrKeyEvent::kRawKeyDown;
  k.modifiers = FlagsOf(event->state);
  // The modifiers must be set first: WindowsKeyCode adds the key pad flag to them, and a later
  // assignment would wipe it out.
  k.windows_key_code = WindowsKeyCode(event->keyval, &k.modifiers);
  k.native_key_code = event->hardware_keycode;
  k.keyval = event->keyval;
  k.is_system_key = (event->state & GDK_MOD1_MASK) != 0;
  CallGuarded("view key", [&] { h->OnKey(k); });
  // TRUE keeps GTK from using the key itself, for example Tab to move the focus to another widget.
  return TRUE;
}

// Serves both focus-in and focus-out; event->in tells them apart. FALSE lets GTK's own focus
// handling go on.
gboolean OnFocus(GtkWidget*, GdkEventFocus* event, gpointer data) {
  if (ViewWindowHandler* h = HandlerOf(data))
    CallGuarded("view focus", [&] { h->OnFocus(event->in != 0); });
  return FALSE;
}

gboolean OnGrabBroken(GtkWidget*, GdkEvent*, gpointer data) {
  if (ViewWindowHandler* h = HandlerOf(data))
    CallGuarded("capture lost", [&] { h->OnCaptureLost(); });
  return FALSE;
}

}  // namespace

// Keeps only the eight states listed and drops other GDK bits. Num Lock is read from MOD2, its
// usual place on X11. Shift held with the left button down gives kEventShift | kEventLeftButton.
uint32_t FlagsOf(unsigned state) {
  uint32_t f = 0;
  if (state & GDK_SHIFT_MASK) f |= kEventShift;
  if (state & GDK_CONTROL_MASK) f |= kEventControl;
  if (state & GDK_MOD1_MASK) f |= kEventAlt;
  if (state & GDK_LOCK_MASK) f |= kEventCapsLock;
  if (state & GDK_MOD2_MASK) f |= kEventNumLock;
  if (state & GDK_BUTTON1_MASK) f |= kEventLeftButton;
  if (state & GDK_BUTTON2_MASK) f |= kEventMiddleButton;
  if (state & GDK_BUTTON3_MASK) f |= kEventRightButton;
  return f;
}

// The reverse of FlagsOf over the same eight flags, so a change to one mapping needs the same
// change in the other. Flags outside them, such as the key pad's, are lost.
unsigned GdkStateOf(uint32_t flags) {
  unsigned s = 0;
  if (flags & kEventShift) s |= GDK_SHIFT_MASK;
  if (flags & kEventControl) s |= GDK_CONTROL_MASK;
  if (flags & kEventAlt) s |= GDK_MOD1_MASK;
  if (flags & kEventCapsLock) s |= GDK_LOCK_MASK;
  if (flags & kEventNumLock) s |= GDK_MOD2_MASK;
  if (flags & kEventLeftButton) s |= GDK_BUTTON1_MASK;
  if (flags & kEventMiddleButton) s |= GDK_BUTTON2_MASK;
  if (flags & kEventRightButton) s |= GDK_BUTTON3_MASK;
  return s;
}

// Draws and shows one frame at once, for OnDraw and for direct callers; false means that nothing
// was drawn. The context must outlive OnGlRender, because Swap uses it straight afterwards.
bool RenderViewNow(OffscreenView* osr) {
  if (!osr->gl || !gtk_widget_get_mapped(osr->area) || !osr->gl->MakeCurrent()) return false;
  ViewWindowHandler* h = osr->handler.get();
  if (!h) return false;
  CallGuarded("GL render", [&] { h->OnGlRender(); });
  osr->gl->Swap();
  return true;
}

// Returns the area without storing it. ReportSize and RenderViewNow read osr->area, so the caller
// must set that field before the area is realized.
GtkWidget* NewViewArea(OffscreenView* osr) {
  GtkWidget* area = gtk_drawing_area_new();
  // Its frames come from the context alone: GTK neither clears the window nor draws into a
  // buffer of its own that would then cover them.
  gtk_widget_set_app_paintable(area, TRUE);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_widget_set_double_buffered(area, FALSE);
  G_GNUC_END_IGNORE_DEPRECATIONS
  gtk_widget_set_can_focus(area, TRUE);
  // A drawing area receives no input events unless it asks for them. With the smooth scroll mask,
  // devices that support it send deltas, which OnScroll reads in its default case.
  gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                  GDK_POINTER_MOTION_MASK | GDK_LEAVE_NOTIFY_MASK |
                                  GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK | GDK_KEY_PRESS_MASK |
                                  GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK);
  // The callbacks get the id and look the view up on each signal, so one that arrives after the
  // view is gone finds nothing instead of a dangling pointer.
  gpointer data = GINT_TO_POINTER(osr->id);
  g_signal_connect_after(area, "realize", G_CALLBACK(OnRealize), data);
  g_signal_connect(area, "unrealize", G_CALLBACK(OnUnrealize), data);
  g_signal_connect(area, "draw", G_CALLBACK(OnDraw), data);
  g_signal_connect_after(area, "size-allocate", G_CALLBACK(OnSizeAllocate), data);
  // Double and triple presses come through this signal too, which OnButton relies on.
  g_signal_connect(area, "button-press-event", G_CALLBACK(OnButton), data);
  g_signal_connect(area, "button-release-event", G_CALLBACK(OnButton), data);
  g_signal_connect(area, "motion-notify-event", G_CALLBACK(OnMotion), data);
  g_signal_connect(area, "leave-notify-event", G_CALLBACK(OnLeave), data);
  g_signal_connect(area, "scroll-event", G_CALLBACK(OnScroll), data);
  g_signal_connect(area, "key-press-event", G_CALLBACK(OnKeyEvent), data);
  g_signal_connect(area, "key-release-event", G_CALLBACK(OnKeyEvent), data);
  g_signal_connect(area, "focus-in-event", G_CALLBACK(OnFocus), data);
  g_signal_connect(area, "focus-out-event", G_CALLBACK(OnFocus), data);
  g_signal_connect(area, "grab-broken-event", G_CALLBACK(OnGrabBroken), data);
  return area;
}

}  // namespace impl
}  // namespace engine
}  // namespace zavenko
