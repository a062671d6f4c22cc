// Input of an off-screen browser: the host operations turn mouse, wheel, key and focus
// events in view pixels into GDK events for the off-screen web view, as GTK would have
// delivered them to a visible one. Root coordinates are where the point shows on the screen,
// so that the window layer's drag areas move the visible window. UI thread only.
#include <cmath>

#include "engine/impl/offscreen_view.h"

namespace zavenko {
namespace engine {
namespace impl {
namespace {

struct EventDeleter {
  void operator()(GdkEvent* e) const { gdk_event_free(e); }
};
using EventPtr = std::unique_ptr<GdkEvent, EventDeleter>;

GdkSeat* Seat() { return gdk_display_get_default_seat(gdk_display_get_default()); }

// The real event's time while one is being handled, as GTK would stamp it.
guint32 EventTime(const OffscreenView* osr) {
  return gtk_get_current_event_time() + osr->time_offset;
}

EventPtr NewPointerEvent(OffscreenView* osr, GdkEventType type) {
  GdkWindow* w = gtk_widget_get_window(GTK_WIDGET(osr->view));
  if (!w) return nullptr;
  EventPtr e(gdk_event_new(type));
  // gdk_event_free drops this reference.
  e->any.window = GDK_WINDOW(g_object_ref(w));
  e->any.send_event = FALSE;
  gdk_event_set_device(e.get(), gdk_seat_get_pointer(Seat()));
  return e;
}

// A point in view pixels as the web view's own coordinates (see ApplyViewRect).
double ToView(const OffscreenView* osr, int v) {
  return v * osr->scale / std::max(1, gtk_widget_get_scale_factor(osr->offscreen));
}

void RootPoint(OffscreenView* osr, int x, int y, double* rx, double* ry) {
  int ox = 0, oy = 0;
  if (GdkWindow* w = gtk_widget_get_window(osr->area)) gdk_window_get_origin(w, &ox, &oy);
  int s = std::max(1, gtk_widget_get_scale_factor(osr->area));
  *rx = ox + x * osr->scale / s;
  *ry = oy + y * osr->scale / s;
}

void Deliver(OffscreenView* osr, GdkEvent* e) {
  // The view handles it as its own; the layer's handlers on the view see it too.
  gtk_widget_event(GTK_WIDGET(osr->view), e);
}

}  // namespace
}  // namespace impl

using namespace impl;

void SendMouseClickEvent(RefPtr<Browser> browser, const MouseEvent& event, MouseButton button,
                         bool mouse_up, int click_count) {
  OffscreenView* osr = FindOffscreen(browser);
  if (!osr) return;
  double vx = ToView(osr, event.x), vy = ToView(osr, event.y);
  if (button == MouseButton::kLeft && PopupMouseClick(osr, vx, vy, mouse_up)) return;
  GdkEventType type = mouse_up ? GDK_BUTTON_RELEASE : GDK_BUTTON_PRESS;
  if (!mouse_up && click_count == 1) {
    int time_ms = 0, distance = 0;
    GetDoubleClickSettings(&time_ms, &distance);
    osr->time_offset += static_cast<guint32>(time_ms) + 1;
  }
  EventPtr e = NewPointerEvent(osr, type);
  if (!e) return;
  e->button.time = EventTime(osr);
  e->button.x = vx;
  e->button.y = vy;
  RootPoint(osr, event.x, event.y, &e->button.x_root, &e->button.y_root);
  e->button.state = GdkStateOf(event.modifiers);
  e->button.button = button == MouseButton::kLeft ? 1 : button == MouseButton::kMiddle ? 2 : 3;
  Deliver(osr, e.get());
}

void SendMouseMoveEvent(RefPtr<Browser> browser, const MouseEvent& event, bool mouse_leave) {
  OffscreenView* osr = FindOffscreen(browser);
  if (!osr) return;
  double vx = ToView(osr, event.x), vy = ToView(osr, event.y);
  if (!mouse_leave && PopupMouseMove(osr, vx, vy)) return;
  if (mouse_leave) {
    EventPtr e = NewPointerEvent(osr, GDK_LEAVE_NOTIFY);
    if (!e) return;
    e->crossing.time = EventTime(osr);
    e->crossing.x = vx;
    e->crossing.y = vy;
    RootPoint(osr, event.x, event.y, &e->crossing.x_root, &e->crossing.y_root);
    e->crossing.mode = GDK_CROSSING_NORMAL;
    e->crossing.detail = GDK_NOTIFY_ANCESTOR;
    e->crossing.state = GdkStateOf(event.modifiers);
    Deliver(osr, e.get());
    return;
  }
  EventPtr e = NewPointerEvent(osr, GDK_MOTION_NOTIFY);
  if (!e) return;
  e->motion.time = EventTime(osr);
  e->motion.x = vx;
  e->motion.y = vy;
  RootPoint(osr, event.x, event.y, &e->motion.x_root, &e->motion.y_root);
  e->motion.state = GdkStateOf(event.modifiers);
  Deliver(osr, e.get());
}

void SendMouseWheelEvent(RefPtr<Browser> browser, const MouseEvent& event, int delta_x,
                         int delta_y) {
  OffscreenView* osr = FindOffscreen(browser);
  if (!osr || (delta_x == 0 && delta_y == 0)) return;
  EventPtr e = NewPointerEvent(osr, GDK_SCROLL);
  if (!e) return;
  e->scroll.time = EventTime(osr);
  e->scroll.x = ToView(osr, event.x);
  e->scroll.y = ToView(osr, event.y);
  RootPoint(osr, event.x, event.y, &e->scroll.x_root, &e->scroll.y_root);
  e->scroll.state = GdkStateOf(event.modifiers);
  // 120 is one notch; positive is up and left.
  e->scroll.direction = GDK_SCROLL_SMOOTH;
  e->scroll.delta_x = -delta_x / 120.0;
  e->scroll.delta_y = -delta_y / 120.0;
  Deliver(osr, e.get());
}

void SendKeyEvent(RefPtr<Browser> browser, const OsrKeyEvent& event) {
  OffscreenView* osr = FindOffscreen(browser);
  GdkWindow* w = osr ? gtk_widget_get_window(osr->offscreen) : nullptr;
  if (!w) return;
  EventPtr e(gdk_event_new(event.type == OsrKeyEvent::kKeyUp ? GDK_KEY_RELEASE : GDK_KEY_PRESS));
  e->key.window = GDK_WINDOW(g_object_ref(w));
  e->key.time = EventTime(osr);
  e->key.state = GdkStateOf(event.modifiers);
  e->key.keyval = event.keyval;
  e->key.hardware_keycode = static_cast<guint16>(event.native_key_code);
  if (e->key.hardware_keycode == 0 && event.keyval) {
    GdkKeymapKey* keys = nullptr;
    gint n = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_window_get_display(w)),
                                          event.keyval, &keys, &n) &&
        n > 0)
      e->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    g_free(keys);
  }
  gdk_event_set_device(e.get(), gdk_seat_get_keyboard(Seat()));
  // The off-screen window passes it to its focus widget, the web view.
  gtk_widget_event(osr->offscreen, e.get());
}

void SendFocusEvent(RefPtr<Browser> browser, bool focus) {
  OffscreenView* osr = FindOffscreen(browser);
  GdkWindow* w = osr ? gtk_widget_get_window(osr->offscreen) : nullptr;
  if (!w) return;
  if (focus) gtk_widget_grab_focus(GTK_WIDGET(osr->view));
  EventPtr e(gdk_event_new(GDK_FOCUS_CHANGE));
  e->focus_change.window = GDK_WINDOW(g_object_ref(w));
  e->focus_change.in = focus ? TRUE : FALSE;
  gdk_event_set_device(e.get(), gdk_seat_get_keyboard(Seat()));
  // To the view itself: the off-screen window's own focus handling would act on a native
  // window it does not have.
  gtk_widget_send_focus_change(GTK_WIDGET(osr->view), e.get());
}

void SendCaptureLostEvent(RefPtr<Browser> browser) {
  OffscreenView* osr = FindOffscreen(browser);
  if (!osr) return;
  // A press whose release never comes: WebKit ends it as a release outside the view.
  EventPtr e = NewPointerEvent(osr, GDK_GRAB_BROKEN);
  if (!e) return;
  e->grab_broken.keyboard = FALSE;
  Deliver(osr, e.get());
}

}  // namespace engine
}  // namespace zavenko
