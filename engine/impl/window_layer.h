// Private to the window layer: what it knows of each browser's window, kept in one state
// object. The object comes with the first window and lives on the program's web context (also
// for browsers of a context of their own), going with it at shutdown, so nothing of one
// start-up leaks into the next. UI thread only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/window.h"

namespace zavenko {
namespace engine {
namespace impl {

struct RegionDeleter {
  void operator()(cairo_region_t* r) const {
    if (r) cairo_region_destroy(r);
  }
};
using RegionPtr = std::unique_ptr<cairo_region_t, RegionDeleter>;

// One browser's top-level window. The widgets belong to the window (the browser owns it).
struct Record {
  int id = 0;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  // Off-screen browsers: the view window that has the keyboard focus instead of the view.
  GtkWidget* osr_area = nullptr;
  WindowEvents events;
  bool attached = false;   // the shell's events are set
  bool connected = false;  // our signal handlers are in place
  bool editable_focus = false;
  int shape_ellipse = 0;
  RegionPtr drag;
  double zoom_level = 0;
  std::vector<ContextMenuItem> menu_items;
  ShowState state = ShowState::kNormal;
  // CenterWindow waits for the window manager's frame; moves made so far.
  bool centre_pending = false;
  bool x_mapped = false;  // the X server reported the window mapped
  bool cursor_change_disabled = false;
  bool cursor_watched = false;  // the view's cursor is watched
  int centre_moves = 0;
  // The navigation bar, when the window has one.
  GtkWidget* back = nullptr;
  GtkWidget* forward = nullptr;
  GtkWidget* reload = nullptr;
  GtkWidget* stop = nullptr;
  GtkWidget* address = nullptr;
};

class WindowLayer {
 public:
  // The current state; null before the first window.
  static WindowLayer* Get();

  // The record of a browser's window, made when the window is first seen; null when the
  // browser has none.
  static Record* Lookup(int id);
  // Only windows already known.
  static Record* Find(int id);

 private:
  friend struct WindowLayerAccess;
  std::map<int, std::unique_ptr<Record>> records_;
};

// Signal data is the browser id; the record may be gone by the time a signal arrives.
inline Record* FromData(gpointer data) { return WindowLayer::Find(GPOINTER_TO_INT(data)); }

// Centres the window once the window manager has framed it (called again on its configure
// events until the frame sits in the middle).
void ContinueCentring(Record* rec);

// Applies the rounded shape to the window's current size.
void ApplyShape(Record* rec);

// A click of the user's on a link, as opposed to a script's request.
bool IsUserLinkClick(WebKitNavigationAction* action);
// Tells the shell of a new window that a page of `browser_id` asks for (the layer opens none).
void ReportNewWindow(int browser_id, const std::string& url, bool user_link);

// Adds the layer's signal handlers to the record's window and view (once).
void ConnectWindowSignals(Record* rec);

// Navigation bar (navigation_bar.cpp): the buttons' and the shell's view of the load state.
void UpdateNavigation(Record* rec);

}  // namespace impl
}  // namespace engine
}  // namespace zavenko
