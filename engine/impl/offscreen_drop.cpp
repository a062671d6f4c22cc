// Drags from other programs onto an off-screen view: the view window is the desktop's drop
// target; its drag events go to the view handler, and the host operations hand the same
// drag on to the web view, which reads the dragged data from the source itself and answers
// the source. UI thread only.
#include <algorithm>

#include "engine/call_guarded.h"
#include "engine/impl/offscreen_view.h"

namespace zavenko {
namespace engine {
namespace impl {
namespace {

DropState& StateOf(OffscreenView* osr) { return osr->drop; }

void SetContext(DropState& s, GdkDragContext* context) {
  if (s.context == context) return;
  if (s.context) g_object_unref(s.context);
  s.context = context ? GDK_DRAG_CONTEXT(g_object_ref(context)) : nullptr;
}

uint32_t OperationsOf(GdkDragAction actions) {
  uint32_t ops = kDragNone;
  if (actions & GDK_ACTION_COPY) ops |= kDragCopy;
  if (actions & GDK_ACTION_LINK) ops |= kDragLink;
  if (actions & GDK_ACTION_MOVE) ops |= kDragMove;
  return ops;
}

MouseEvent EventAt(GtkWidget* widget, int x, int y) {
  int s = std::max(1, gtk_widget_get_scale_factor(widget));
  MouseEvent e;
  e.x = x * s;
  e.y = y * s;
  return e;
}

gboolean OnMotion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                  gpointer data) {
  OffscreenView* osr = FindOffscreen(GPOINTER_TO_INT(data));
  if (!osr) return FALSE;
  DropState& s = StateOf(osr);
  if (s.leave_source) {  // GTK's leave before a drop or a re-entry: not a real leave
    g_source_remove(s.leave_source);
    s.leave_source = 0;
  }
  SetContext(s, context);
  s.time = time;
  uint32_t ops = OperationsOf(gdk_drag_context_get_actions(context));
  MouseEvent e = EventAt(widget, x, y);
  ViewWindowHandler* h = osr->handler.get();
  if (!osr->dragging_in) {
    osr->dragging_in = true;
    s.dropped = false;
    // The data comes from the source when the page asks for it.
    DragData drag;
    CallGuarded("drag enter", [&] { h->OnDragEnter(drag, e, ops); });
  } else {
    CallGuarded("drag over", [&] { h->OnDragOver(e, ops); });
  }
  return TRUE;
}

gboolean LeaveLater(gpointer data) {
  OffscreenView* osr = FindOffscreen(GPOINTER_TO_INT(data));
  if (!osr) return G_SOURCE_REMOVE;
  DropState& s = StateOf(osr);
  s.leave_source = 0;
  if (!osr->dragging_in) return G_SOURCE_REMOVE;
  osr->dragging_in = false;
  if (!s.dropped) CallGuarded("drag leave", [&] { osr->handler->OnDragLeave(); });
  SetContext(s, nullptr);
  return G_SOURCE_REMOVE;
}

void OnLeave(GtkWidget*, GdkDragContext*, guint, gpointer data) {
  OffscreenView* osr = FindOffscreen(GPOINTER_TO_INT(data));
  if (!osr) return;
  DropState& s = StateOf(osr);
  // GTK reports a leave just before a drop; only one that no drop follows is real.
  if (!s.leave_source) s.leave_source = g_idle_add(LeaveLater, data);
}

gboolean OnDrop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                gpointer data) {
  OffscreenView* osr = FindOffscreen(GPOINTER_TO_INT(data));
  if (!osr) return FALSE;
  DropState& s = StateOf(osr);
  SetContext(s, context);
  s.time = time;
  s.dropped = true;
  uint32_t ops = OperationsOf(gdk_drag_context_get_actions(context));
  MouseEvent e = EventAt(widget, x, y);
  CallGuarded("drop", [&] { osr->handler->OnDrop(e, ops); });
  return TRUE;
}

// Emits `signal` ("drag-motion" or "drag-drop") of the running drag at the event's point, in
// the view's own pixels.
void EmitAtEvent(OffscreenView* osr, const char* signal, const MouseEvent& event) {
  DropState& s = StateOf(osr);
  if (!s.context) return;
  gboolean handled = FALSE;
  int gdk_scale = std::max(1, gtk_widget_get_scale_factor(osr->offscreen));
  g_signal_emit_by_name(osr->view, signal, s.context,
                        static_cast<gint>(event.x * osr->scale / gdk_scale),
                        static_cast<gint>(event.y * osr->scale / gdk_scale), s.time, &handled);
}

}  // namespace

void ConnectDropTarget(OffscreenView* osr) {
  // No default handling: the web view answers the source.
  gtk_drag_dest_set(
      osr->area, static_cast<GtkDestDefaults>(0), nullptr, 0,
      static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK));
  gpointer data = GINT_TO_POINTER(osr->id);
  g_signal_connect(osr->area, "drag-motion", G_CALLBACK(OnMotion), data);
  g_signal_connect(osr->area, "drag-leave", G_CALLBACK(OnLeave), data);
  g_signal_connect(osr->area, "drag-drop", G_CALLBACK(OnDrop), data);
}

}  // namespace impl

using namespace impl;

void DragTargetDragEnter(RefPtr<Browser> browser, const DragData&, const MouseEvent& event,
                         uint32_t allowed_operations) {
  DragTargetDragOver(browser, event, allowed_operations);
}

void DragTargetDragOver(RefPtr<Browser> browser, const MouseEvent& event, uint32_t) {
  OffscreenView* osr = FindOffscreen(browser);
  if (!osr) return;
  EmitAtEvent(osr, "drag-motion", event);
}

void DragTargetDragLeave(RefPtr<Browser> browser) {
  OffscreenView* osr = FindOffscreen(browser);
  if (!osr) return;
  DropState& s = StateOf(osr);
  if (s.context) g_signal_emit_by_name(osr->view, "drag-leave", s.context, s.time);
}

void DragTargetDrop(RefPtr<Browser> browser, const MouseEvent& event) {
  OffscreenView* osr = FindOffscreen(browser);
  if (!osr) return;
  EmitAtEvent(osr, "drag-drop", event);
}

// Drags that the page starts are WebKit's own GTK drags from the off-screen window; they end
// without the shell's help.
void DragSourceEndedAt(RefPtr<Browser>, int, int, uint32_t) {}
void DragSourceSystemDragEnded(RefPtr<Browser>) {}

}  // namespace engine
}  // namespace zavenko
