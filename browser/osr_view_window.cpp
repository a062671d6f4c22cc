#include "browser/osr_view_window.h"

#include <cassert>
#include <cmath>
#include <cstdlib>

#include "browser/window_util.h"
#include "engine/thread.h"

namespace zavenko {
namespace {

// A render asked for by the rotation gesture waits this long, so moves are drawn together.
constexpr int kRenderDelayMs = 33;

}  // namespace

OsrViewWindow::OsrViewWindow(Delegate* delegate, const OsrRenderer::Settings& settings)
    : delegate_(delegate), renderer_(settings), device_scale_factor_(GetDisplayScaleFactor()) {}

void OsrViewWindow::CreateBrowser(const engine::WindowInfo& window,
                                  engine::RefPtr<ClientHandlerOsr> handler,
                                  const std::string& startup_url,
                                  const engine::BrowserSettings& settings) {
  if (!engine::CurrentlyOn(engine::ThreadId::UI)) {
    engine::RefPtr<OsrViewWindow> self(this);
    engine::PostTask(engine::ThreadId::UI, [self, window, handler, startup_url, settings] {
      self->CreateBrowser(window, handler, startup_url, settings);
    });
    return;
  }
  assert(!created_ && window.width > 0 && window.height > 0);
  created_ = true;
  handler_ = handler;
  client_width_ = window.width;
  client_height_ = window.height;
  engine::CreateOffscreenBrowser(handler, engine::RefPtr<engine::ViewWindowHandler>(this), window,
                                 startup_url, settings);
}

// The window's operations belong to the UI thread; a call from elsewhere goes there.
#define ZAV_ON_UI_THREAD(call)                                   \
  if (!engine::CurrentlyOn(engine::ThreadId::UI)) {              \
    engine::RefPtr<OsrViewWindow> self(this);                    \
    engine::PostTask(engine::ThreadId::UI, [=] { self->call; }); \
    return;                                                      \
  }

void OsrViewWindow::Show() {
  ZAV_ON_UI_THREAD(Show());
  if (!browser_) return;
  if (hidden_) {
    engine::WasHidden(browser_, false);
    hidden_ = false;
  }
  engine::SendFocusEvent(browser_, true);
}

void OsrViewWindow::Hide() {
  ZAV_ON_UI_THREAD(Hide());
  if (!browser_) return;
  engine::SendFocusEvent(browser_, false);
  if (!hidden_) {
    engine::WasHidden(browser_, true);
    hidden_ = true;
  }
}

void OsrViewWindow::SetBounds(int x, int y, int width, int height) {
  ZAV_ON_UI_THREAD(SetBounds(x, y, width, height));
  if (browser_) engine::SetViewBounds(browser_, {x, y, width, height});
}

void OsrViewWindow::SetFocus() {
  ZAV_ON_UI_THREAD(SetFocus());
  if (browser_) engine::FocusViewWindow(browser_);
}

void OsrViewWindow::SetDeviceScaleFactor(float factor) {
  ZAV_ON_UI_THREAD(SetDeviceScaleFactor(factor));
  if (factor == device_scale_factor_) return;
  device_scale_factor_ = factor;
  if (browser_) {
    engine::NotifyScreenInfoChanged(browser_);
    engine::WasResized(browser_);
  }
}

#undef ZAV_ON_UI_THREAD

void OsrViewWindow::OnAfterCreated(engine::RefPtr<engine::Browser> browser) {
  browser_ = browser;
  engine::WasResized(browser_);
}

void OsrViewWindow::OnBeforeClose(engine::RefPtr<engine::Browser> browser) {
  // The handler may outlive this window: no later callback may reach it.
  if (handler_) handler_->DetachOsrDelegate();
  handler_ = nullptr;
  browser_ = nullptr;
}

bool OsrViewWindow::GetRootScreenRect(engine::RefPtr<engine::Browser>, engine::Rect*) {
  return false;
}

bool OsrViewWindow::GetViewRect(engine::RefPtr<engine::Browser>, engine::Rect* rect) {
  rect->x = rect->y = 0;
  rect->width = std::max(1, DeviceToLogical(client_width_, device_scale_factor_));
  rect->height = std::max(1, DeviceToLogical(client_height_, device_scale_factor_));
  return true;
}

bool OsrViewWindow::GetScreenPoint(engine::RefPtr<engine::Browser> browser, int view_x, int view_y,
                                   int* screen_x, int* screen_y) {
  if (!browser_) return false;
  return engine::ViewToScreen(browser_, LogicalToDevice(view_x, device_scale_factor_),
                              LogicalToDevice(view_y, device_scale_factor_), screen_x, screen_y);
}

bool OsrViewWindow::GetScreenInfo(engine::RefPtr<engine::Browser> browser,
                                  engine::ScreenInfo* info) {
  if (!browser_) return false;
  engine::Rect view;
  GetViewRect(browser, &view);
  info->device_scale_factor = device_scale_factor_;
  info->rect = view;
  info->available_rect = view;
  return true;
}

void OsrViewWindow::OnPopupShow(engine::RefPtr<engine::Browser> browser, bool show) {
  if (!show) {
    renderer_.ClearPopupRects();
    engine::Invalidate(browser, engine::PaintType::kView);
  }
  renderer_.OnPopupShow(show);
}

void OsrViewWindow::OnPopupSize(engine::RefPtr<engine::Browser>, const engine::Rect& rect) {
  PixelRect device =
      LogicalToDevice(PixelRect{rect.x, rect.y, rect.width, rect.height}, device_scale_factor_);
  renderer_.OnPopupSize({device.x, device.y, device.width, device.height});
}

void OsrViewWindow::OnPaint(engine::RefPtr<engine::Browser> browser, engine::PaintType type,
                            const std::vector<engine::Rect>& dirty, const void* buffer, int width,
                            int height) {
  if (!browser_ || !engine::MakeViewContextCurrent(browser_)) return;
  if (!gl_ready_) {
    renderer_.Initialize();
    gl_ready_ = true;
  }
  renderer_.OnPaint(type, dirty, buffer, width, height);
  // The view's new pixels cover the popup: it is painted again on top (a nested paint).
  bool outermost = !painting_;
  painting_ = true;
  if (type == engine::PaintType::kView && renderer_.popup_rect().width > 0 &&
      renderer_.popup_rect().height > 0)
    engine::Invalidate(browser, engine::PaintType::kPopup);
  painting_ = !outermost;
  // One render for the page and its popup together.
  if (outermost && browser_) engine::QueueViewRender(browser_);
}

void OsrViewWindow::OnCursorChange(engine::RefPtr<engine::Browser>, engine::CursorHandle cursor) {
  if (browser_) engine::SetViewCursor(browser_, cursor);
}

bool OsrViewWindow::StartDragging(engine::RefPtr<engine::Browser>, const engine::DragData&,
                                  uint32_t, int, int) {
  // The page's own drags stay inside the layer's web view.
  return false;
}

void OsrViewWindow::UpdateDragCursor(engine::RefPtr<engine::Browser>, uint32_t operation) {
  current_drag_op_ = operation;
}

void OsrViewWindow::OnViewCreated(unsigned long window_id) {
  if (delegate_) delegate_->OnOsrNativeWindowCreated(window_id);
}

void OsrViewWindow::OnGlInitialize() {
  renderer_.Initialize();
  gl_ready_ = true;
  // A new context has no page yet.
  if (browser_) engine::Invalidate(browser_, engine::PaintType::kView);
}

void OsrViewWindow::OnGlRender() {
  render_pending_ = false;
  if (!gl_ready_) {
    renderer_.Initialize();
    gl_ready_ = true;
  }
  renderer_.Render(client_width_, client_height_);
  ++frames_presented_;
}

void OsrViewWindow::OnGlCleanup() {
  renderer_.Cleanup();
  gl_ready_ = false;
}

void OsrViewWindow::OnViewSize(int width, int height) {
  client_width_ = width;
  client_height_ = height;
  if (browser_) engine::WasResized(browser_);
}

bool OsrViewWindow::IsClickCancelled(int x, int y, double time_ms) const {
  int time = 0, distance = 0;
  engine::GetDoubleClickSettings(&time, &distance);
  return std::abs(last_click_x_ - x) > distance / 2 || std::abs(last_click_y_ - y) > distance / 2 ||
         time_ms - last_click_time_ > time;
}

bool OsrViewWindow::IsOverPopup(int x, int y) const {
  const engine::Rect& r = renderer_.popup_rect();
  return r.width > 0 && r.Contains(x, y);
}

engine::MouseEvent OsrViewWindow::ToBrowser(int x, int y, uint32_t modifiers) const {
  // Over a popup that was moved to fit the view, the browser wants its own coordinates.
  if (IsOverPopup(x, y)) {
    x += renderer_.original_popup_rect().x - renderer_.popup_rect().x;
    y += renderer_.original_popup_rect().y - renderer_.popup_rect().y;
  }
  engine::MouseEvent e;
  e.x = DeviceToLogical(x, device_scale_factor_);
  e.y = DeviceToLogical(y, device_scale_factor_);
  e.modifiers = modifiers;
  return e;
}

void OsrViewWindow::Invalidate() {
  if (render_pending_) return;
  render_pending_ = true;
  engine::RefPtr<OsrViewWindow> self(this);
  engine::PostDelayedTask(
      engine::ThreadId::UI,
      [self] {
        self->render_pending_ = false;
        if (self->browser_) engine::QueueViewRender(self->browser_);
      },
      kRenderDelayMs);
}

void OsrViewWindow::OnMouseButton(engine::MouseButton button, bool down, int x, int y,
                                  uint32_t modifiers, double time_ms) {
  if (down) {
    bool cancelled = IsClickCancelled(x, y, time_ms);
    if (modifiers & engine::kEventShift) {
      // The rotation gesture: the picture tilts with the pointer; the page hears nothing.
      last_mouse_x_ = x;
      last_mouse_y_ = y;
      mouse_rotation_ = true;
      return;
    }
    if (!cancelled && button == last_click_button_) {
      ++last_click_count_;
    } else {
      last_click_count_ = 1;
      last_click_x_ = x;
      last_click_y_ = y;
    }
    last_click_time_ = time_ms;
    last_click_button_ = button;
    if (browser_) {
      last_mouse_down_on_view_ = !IsOverPopup(x, y);
      engine::SendMouseClickEvent(browser_, ToBrowser(x, y, modifiers), button, false,
                                  last_click_count_);
    }
    return;
  }
  if (mouse_rotation_) {
    mouse_rotation_ = false;
    renderer_.SetSpin(0, 0);
    Invalidate();
    return;
  }
  if (!browser_) return;
  const engine::Rect& r = renderer_.popup_rect();
  const engine::Rect& o = renderer_.original_popup_rect();
  bool displaced = r.x != o.x || r.y != o.y;
  // A press on the page released over a moved popup would pick an item nobody aimed at.
  if (last_mouse_down_on_view_ && IsOverPopup(x, y) && displaced) return;
  engine::SendMouseClickEvent(browser_, ToBrowser(x, y, modifiers), button, true,
                              last_click_count_);
}

void OsrViewWindow::OnMouseMove(int x, int y, uint32_t modifiers, double time_ms) {
  if (last_click_count_ > 0 && IsClickCancelled(x, y, time_ms)) {
    last_click_count_ = 0;
    last_click_x_ = last_click_y_ = 0;
    last_click_time_ = 0;
  }
  if (mouse_rotation_) {
    renderer_.IncrementSpin(static_cast<float>(x - last_mouse_x_),
                            static_cast<float>(y - last_mouse_y_));
    last_mouse_x_ = x;
    last_mouse_y_ = y;
    Invalidate();
    return;
  }
  if (browser_) engine::SendMouseMoveEvent(browser_, ToBrowser(x, y, modifiers), false);
}

void OsrViewWindow::OnMouseLeave(int x, int y, uint32_t modifiers, double time_ms) {
  if (last_click_count_ > 0 && IsClickCancelled(x, y, time_ms)) {
    last_click_count_ = 0;
    last_click_x_ = last_click_y_ = 0;
    last_click_time_ = 0;
  }
  if (browser_) engine::SendMouseMoveEvent(browser_, ToBrowser(x, y, modifiers), true);
}

void OsrViewWindow::OnMouseWheel(int x, int y, int delta_x, int delta_y, uint32_t modifiers) {
  if (!browser_) return;
  // Shift turns the vertical wheel sideways.
  if ((modifiers & engine::kEventShift) && delta_x == 0) {
    delta_x = delta_y;
    delta_y = 0;
  }
  engine::SendMouseWheelEvent(browser_, ToBrowser(x, y, modifiers), delta_x, delta_y);
}

void OsrViewWindow::OnKey(const engine::OsrKeyEvent& event) {
  if (browser_) engine::SendKeyEvent(browser_, event);
}

void OsrViewWindow::OnFocus(bool focused) {
  if (browser_) engine::SendFocusEvent(browser_, focused);
}

void OsrViewWindow::OnCaptureLost() {
  if (!mouse_rotation_ && browser_) engine::SendCaptureLostEvent(browser_);
}

uint32_t OsrViewWindow::OnDragEnter(const engine::DragData& data, const engine::MouseEvent& event,
                                    uint32_t allowed_operations) {
  if (browser_) {
    engine::MouseEvent e = ToBrowser(event.x, event.y, event.modifiers);
    engine::DragTargetDragEnter(browser_, data, e, allowed_operations);
    engine::DragTargetDragOver(browser_, e, allowed_operations);
  }
  return current_drag_op_;
}

uint32_t OsrViewWindow::OnDragOver(const engine::MouseEvent& event, uint32_t allowed_operations) {
  if (browser_)
    engine::DragTargetDragOver(browser_, ToBrowser(event.x, event.y, event.modifiers),
                               allowed_operations);
  return current_drag_op_;
}

void OsrViewWindow::OnDragLeave() {
  if (browser_) engine::DragTargetDragLeave(browser_);
}

uint32_t OsrViewWindow::OnDrop(const engine::MouseEvent& event, uint32_t allowed_operations) {
  if (browser_) {
    engine::MouseEvent e = ToBrowser(event.x, event.y, event.modifiers);
    engine::DragTargetDragOver(browser_, e, allowed_operations);
    engine::DragTargetDrop(browser_, e);
  }
  return current_drag_op_;
}

}  // namespace zavenko
