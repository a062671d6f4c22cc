// Off-screen browsers: the page is rendered into memory and the program shows the frames
// itself, in a view window (a GL drawing area inside the browser's top-level window), and
// sends the view's input back. UI thread only.
//
// A browser is made off-screen by CreateOffscreenBrowser with a client whose
// GetRenderHandler answers a handler, and a view handler the layer holds until the browser
// has closed. The render handler answers the page's geometry
// questions and receives its paints; the view handler receives the view window's own events
// (its GL context, size, pointer, keys, focus and drags from other programs). Coordinates
// are view pixels (logical) for the host operations below and device pixels for the view
// window's events; the scale factor between them is the render handler's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/browser.h"
#include "engine/client.h"
#include "engine/ref_counted.h"
#include "engine/window.h"

namespace zavenko {
namespace engine {

// Event flags of the browser library: caps lock 1, shift 2, control 4, alt 8, left button 16,
// middle 32, right 64, num lock 256, key pad 512, left-hand key 1024, right-hand key 2048;
// mouse leave is carried in the mouse event itself.
enum EventFlags : uint32_t {
  kEventCapsLock = 1,
  kEventShift = 2,
  kEventControl = 4,
  kEventAlt = 8,
  kEventLeftButton = 16,
  kEventMiddleButton = 32,
  kEventRightButton = 64,
  kEventNumLock = 256,
  kEventKeyPad = 512,
  kEventLeftKey = 1024,
  kEventRightKey = 2048,
};

// Drag operations of the browser library.
enum DragOperation : uint32_t {
  kDragNone = 0,
  kDragCopy = 1,
  kDragLink = 2,
  kDragMove = 16,
  kDragEvery = 0xFFFFFFFF,
};

enum class PaintType { kView, kPopup };
enum class MouseButton { kLeft = 0, kMiddle = 1, kRight = 2 };
// The page's pointer shape, valid while it is the current one; null is the arrow.
using CursorHandle = const void*;

struct MouseEvent {
  int x = 0, y = 0;
  uint32_t modifiers = 0;
};

struct ScreenInfo {
  float device_scale_factor = 1.0f;
  Rect rect;
  Rect available_rect;
};

// What is dragged: texts of the page or of another program, or files.
struct DragData {
  std::string fragment_text;
  std::string fragment_html;
  std::string fragment_base_url;
  std::string link_url;
  std::string link_title;
  std::vector<std::string> file_paths;  // local files (dropped from another program)
  bool is_link() const { return !link_url.empty(); }
};

// A key of the view window: the GDK key value and hardware code travel with it, so that the
// page gets the key exactly as typed (text, dead keys); the Windows code and flags are what
// the shell's rules read.
struct OsrKeyEvent {
  enum Type { kRawKeyDown, kKeyUp };
  Type type = kRawKeyDown;
  int windows_key_code = 0;
  int native_key_code = 0;  // hardware key code
  unsigned keyval = 0;
  uint32_t modifiers = 0;
  bool is_system_key = false;  // with Alt held
};

// The browser's questions and paints, asked of the client (ClientHandler::GetRenderHandler,
// which lives as long as the client). Answers default to "not provided".
class RenderHandler {
 public:
  virtual ~RenderHandler() = default;
  virtual bool GetRootScreenRect(RefPtr<Browser> browser, Rect* rect) { return false; }
  // The page's area in view pixels; the answer must be true.
  virtual bool GetViewRect(RefPtr<Browser> browser, Rect* rect) = 0;
  virtual bool GetScreenPoint(RefPtr<Browser> browser, int view_x, int view_y, int* screen_x,
                              int* screen_y) {
    return false;
  }
  virtual bool GetScreenInfo(RefPtr<Browser> browser, ScreenInfo* info) { return false; }
  // An option menu (select box) opens or closes; its rectangle is in view pixels.
  virtual void OnPopupShow(RefPtr<Browser> browser, bool show) {}
  virtual void OnPopupSize(RefPtr<Browser> browser, const Rect& rect) {}
  // BGRA pixels, rows top to bottom, `width` x `height` device pixels, readable only during
  // the call (they are the page's own drawing surface); the dirty rectangles are device
  // pixels of the buffer.
  virtual void OnPaint(RefPtr<Browser> browser, PaintType type, const std::vector<Rect>& dirty,
                       const void* buffer, int width, int height) {}
  virtual void OnCursorChange(RefPtr<Browser> browser, CursorHandle cursor) {}
  // The page starts dragging; false: the layer cancels the drag at once.
  virtual bool StartDragging(RefPtr<Browser> browser, const DragData& data,
                             uint32_t allowed_operations, int x, int y) {
    return false;
  }
  virtual void UpdateDragCursor(RefPtr<Browser> browser, uint32_t operation) {}
};

// The events of the view window. The GL calls come with the window's GL context current (an
// OpenGL 3.2 core context); everything else is in device pixels of the view window.
class ViewWindowHandler : public RefCounted {
 public:
  // The window exists; `window_id` names it for the shell (the top-level's X window id).
  virtual void OnViewCreated(unsigned long window_id) {}
  virtual void OnGlInitialize() {}
  // Draws the current frame; the layer presents it.
  virtual void OnGlRender() {}
  virtual void OnGlCleanup() {}
  virtual void OnViewSize(int width, int height) {}
  virtual void OnMouseButton(MouseButton button, bool down, int x, int y, uint32_t modifiers,
                             double time_ms) {}
  virtual void OnMouseMove(int x, int y, uint32_t modifiers, double time_ms) {}
  virtual void OnMouseLeave(int x, int y, uint32_t modifiers, double time_ms) {}
  // Deltas in the browser library's units: 120 per wheel notch.
  virtual void OnMouseWheel(int x, int y, int delta_x, int delta_y, uint32_t modifiers) {}
  virtual void OnKey(const OsrKeyEvent& event) {}
  virtual void OnFocus(bool focused) {}
  virtual void OnCaptureLost() {}
  // Drags from other programs (or the page's own, while it runs); answers the operation.
  virtual uint32_t OnDragEnter(const DragData& data, const MouseEvent& event,
                               uint32_t allowed_operations) {
    return kDragNone;
  }
  virtual uint32_t OnDragOver(const MouseEvent& event, uint32_t allowed_operations) {
    return kDragNone;
  }
  virtual void OnDragLeave() {}
  virtual uint32_t OnDrop(const MouseEvent& event, uint32_t allowed_operations) {
    return kDragNone;
  }
};

// Opens a top-level window described by `window` whose content is the view window, with the
// page rendered off screen on `url`.
RefPtr<Browser> CreateOffscreenBrowser(RefPtr<ClientHandler> client,
                                       RefPtr<ViewWindowHandler> view_handler,
                                       const WindowInfo& window, const std::string& url,
                                       const BrowserSettings& settings = BrowserSettings());

// Host operations of an off-screen browser; each does nothing for a windowed or closed one.
void SendMouseClickEvent(RefPtr<Browser> browser, const MouseEvent& event, MouseButton button,
                         bool mouse_up, int click_count);
void SendMouseMoveEvent(RefPtr<Browser> browser, const MouseEvent& event, bool mouse_leave);
void SendMouseWheelEvent(RefPtr<Browser> browser, const MouseEvent& event, int delta_x,
                         int delta_y);
void SendKeyEvent(RefPtr<Browser> browser, const OsrKeyEvent& event);
void SendFocusEvent(RefPtr<Browser> browser, bool focus);
void SendCaptureLostEvent(RefPtr<Browser> browser);
// The view rectangle or the screen information changed: the layer asks the render handler.
void WasResized(RefPtr<Browser> browser);
void NotifyScreenInfoChanged(RefPtr<Browser> browser);
void WasHidden(RefPtr<Browser> browser, bool hidden);
// Asks for a new paint of the layer, whole.
void Invalidate(RefPtr<Browser> browser, PaintType type);
void DragTargetDragEnter(RefPtr<Browser> browser, const DragData& data, const MouseEvent& event,
                         uint32_t allowed_operations);
void DragTargetDragOver(RefPtr<Browser> browser, const MouseEvent& event,
                        uint32_t allowed_operations);
void DragTargetDragLeave(RefPtr<Browser> browser);
void DragTargetDrop(RefPtr<Browser> browser, const MouseEvent& event);
void DragSourceEndedAt(RefPtr<Browser> browser, int x, int y, uint32_t operation);
void DragSourceSystemDragEnded(RefPtr<Browser> browser);

// The view window: asks for a render (the view handler's OnGlRender follows, at once while
// the window is shown and not held back by the window manager), gives it the keyboard focus,
// sets its pointer shape, moves it inside its top-level window.
void QueueViewRender(RefPtr<Browser> browser);
// Makes the view window's GL context current outside a render (for texture uploads); false
// while the window has no context.
bool MakeViewContextCurrent(RefPtr<Browser> browser);
void FocusViewWindow(RefPtr<Browser> browser);
void SetViewCursor(RefPtr<Browser> browser, CursorHandle cursor);
void SetViewBounds(RefPtr<Browser> browser, const Rect& bounds);
// The view window's pointer position in its own device pixels; false when it has none.
bool GetViewPointer(RefPtr<Browser> browser, int* x, int* y);
// The view window's point in screen coordinates.
bool ViewToScreen(RefPtr<Browser> browser, int x, int y, int* screen_x, int* screen_y);
// Double-click time (ms) and distance (device pixels) of the desktop.
void GetDoubleClickSettings(int* time_ms, int* distance);

}  // namespace engine
}  // namespace zavenko
