// The native window of a browser and the desktop around it: placement, shape, size limits,
// page-marked drag areas, window states, keys and page events the shell decides on, message
// boxes, the save dialog and the desktop's address launcher. UI thread only.
//
// A browser made by CreateBrowser has one top-level window. AttachWindow hands the shell the
// events of that window; every other operation acts on the window of the given browser and
// does nothing when it has none (closed, or never had one).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/browser.h"

namespace zavenko {
namespace engine {

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool Contains(int px, int py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
  }
};

// A rectangle of the page (view pixels) that drags the window, or one cut out of such an area.
struct DraggableRegion {
  Rect bounds;
  bool draggable = true;
};

// Key events in the browser library's terms: Windows key codes and EVENTFLAG_* modifiers
// (Shift 2, Control 4, Alt 8, key pad 512).
struct KeyEvent {
  enum Type { kRawKeyDown, kKeyDown, kKeyUp, kChar };
  Type type = kRawKeyDown;
  int windows_key_code = 0;
  uint32_t modifiers = 0;
  bool focus_on_editable_field = false;
};

struct ConsoleMessage {
  std::string message;
  std::string source;
  int line = 0;
};

enum class ShowState { kNormal, kMinimized, kMaximized };

// What the shell hears from one window. Every member may be left empty.
struct WindowEvents {
  // Before the page sees the key; true consumes it.
  std::function<bool(const KeyEvent&)> on_key;
  // The user or the desktop asks the window to close; true: the shell takes care of it (the
  // window stays), false: the browser closes at once.
  std::function<bool()> on_close_requested;
  // The native window is gone (after the browser closed).
  std::function<void()> on_destroyed;
  // The page's focus moved into (true) or out of an editable field.
  std::function<void(bool editable)> on_focus_changed;
  // The page's marked drag areas changed (main frame, after layout).
  std::function<void(const std::vector<DraggableRegion>&)> on_draggable_regions;
  std::function<void(const ConsoleMessage&)> on_console_message;
  // A page asks for a permission (location, media...); true grants it.
  std::function<bool(const std::string& page_url)> on_permission_request;
  std::function<void()> on_render_process_terminated;
  // A context menu is about to open; false shows none, true shows the developer items.
  std::function<bool()> on_context_menu;
  std::function<void(int command_id)> on_context_menu_command;
  // A download starts: answers the destination path; "" cancels it.
  std::function<std::string(const std::string& suggested_name)> on_download;
  // A page asks for a new window; the layer opens none. `user_link` is true for a link the
  // user clicked that opens in a new window (target=_blank, a middle or Ctrl click on a
  // link), false for a page's own request (window.open, even from a click handler).
  std::function<void(const std::string& url, bool user_link)> on_popup;
  std::function<void(ShowState state)> on_window_state;
  std::function<void(const std::string& url)> on_address_changed;
  std::function<void(bool loading, bool can_go_back, bool can_go_forward)> on_loading_state;
};

// Context-menu items the shell adds when on_context_menu allows them.
struct ContextMenuItem {
  int command_id = 0;  // 0: a separator
  std::string label;
};
void SetContextMenuItems(RefPtr<Browser> browser, const std::vector<ContextMenuItem>& items);

// False when the browser has no window.
bool AttachWindow(RefPtr<Browser> browser, WindowEvents events);
// Drops the events; the window itself stays.
void DetachWindow(RefPtr<Browser> browser);

// Outer position and size on the screen.
Rect GetWindowBounds(RefPtr<Browser> browser);
void SetWindowBounds(RefPtr<Browser> browser, const Rect& bounds);
void MoveWindow(RefPtr<Browser> browser, int x, int y);
// The work area of the monitor the window is on (the primary one when unknown).
Rect GetWorkArea(RefPtr<Browser> browser);
// The whole screen.
Rect GetScreenBounds();
// Centres the window on its monitor's work area, keeping it inside that area.
void CenterWindow(RefPtr<Browser> browser);
// Rounds the corners with an ellipse of `ellipse` x `ellipse` pixels; 0 makes it square.
void SetRoundedShape(RefPtr<Browser> browser, int ellipse);
// The sizes the user and the desktop may give the window.
void SetSizeLimits(RefPtr<Browser> browser, int min_width, int min_height, int max_width,
                   int max_height);
void SetWindowTitle(RefPtr<Browser> browser, const std::string& title);
void ShowWindow(RefPtr<Browser> browser, ShowState state);
void HideWindow(RefPtr<Browser> browser);
ShowState GetShowState(RefPtr<Browser> browser);
// Restores a minimised window and brings it to the front.
void PresentWindow(RefPtr<Browser> browser);
// Asks the page whether it may close (its before-unload handler may refuse); when it may, the
// browser closes and then its window goes.
void RequestClose(RefPtr<Browser> browser);
// A button press inside the union of the draggable areas (minus the cut-outs) moves the window.
void SetDraggableRegions(RefPtr<Browser> browser, const std::vector<DraggableRegion>& regions);
bool IsInDraggableRegion(RefPtr<Browser> browser, int x, int y);
// Back, Forward, Reload and Stop buttons and an address field above the page.
void AddNavigationBar(RefPtr<Browser> browser);
// What shows where the page paints nothing (and before it paints), as ARGB; the window is
// not see-through, so the colour is taken as opaque.
void SetBackgroundColor(RefPtr<Browser> browser, uint32_t argb);
// With `disabled` the pointer keeps the desktop's cursor whatever the page asks for.
void SetMouseCursorChangeDisabled(RefPtr<Browser> browser, bool disabled);

// Zoom in the browser library's steps: 0 is the normal size, each unit 20 % more.
double GetZoomLevel(RefPtr<Browser> browser);
void SetZoomLevel(RefPtr<Browser> browser, double level);
void ShowDevTools(RefPtr<Browser> browser);
void CloseDevTools(RefPtr<Browser> browser);
void Reload(RefPtr<Browser> browser);

// The X window id of the browser's top-level window (0 when none); for tests and diagnostics.
unsigned long GetNativeWindowId(RefPtr<Browser> browser);

// A message box with an OK button and no owner; returns at once.
void ShowMessageBox(const std::string& caption, const std::string& text);
// Opens `uri` with the desktop's default application; false when nothing could open it.
bool LaunchUri(const std::string& uri);
// The save dialog, starting at `proposed_path`; the chosen path, "" when cancelled.
std::string RunSaveDialog(const std::string& title, const std::string& proposed_path);

}  // namespace engine
}  // namespace zavenko
