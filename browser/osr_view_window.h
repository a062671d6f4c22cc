// The off-screen mode's view window: shows the frames of an off-screen browser with the
// OsrRenderer in the layer's GL view window and turns the window's pointer, wheel, key,
// focus and drop events back into browser events (click counting, the popup's offset, the
// Shift-drag rotation gesture, view pixels). UI thread only; calls from elsewhere re-post
// themselves.
#pragma once

#include <string>

#include "browser/client_handler_osr.h"
#include "browser/osr_renderer.h"
#include "engine/offscreen.h"

namespace zavenko {

class OsrViewWindow : public engine::ViewWindowHandler, public ClientHandlerOsr::OsrDelegate {
 public:
  class Delegate {
   public:
    // The view window exists (its top-level's native id).
    virtual void OnOsrNativeWindowCreated(unsigned long window_id) = 0;

   protected:
    virtual ~Delegate() = default;
  };

  OsrViewWindow(Delegate* delegate, const OsrRenderer::Settings& settings);

  void CreateBrowser(const engine::WindowInfo& window, engine::RefPtr<ClientHandlerOsr> handler,
                     const std::string& startup_url,
                     const engine::BrowserSettings& settings = engine::BrowserSettings());
  void Show();
  void Hide();
  void SetBounds(int x, int y, int width, int height);
  void SetFocus();
  void SetDeviceScaleFactor(float factor);
  float device_scale_factor() const { return device_scale_factor_; }
  // Drops the delegate, which is going away.
  void DetachDelegate() { delegate_ = nullptr; }
  engine::RefPtr<engine::Browser> browser() const { return browser_; }
  const OsrRenderer& renderer() const { return renderer_; }
  int frames_presented() const { return frames_presented_; }

  // ClientHandlerOsr::OsrDelegate
  void OnAfterCreated(engine::RefPtr<engine::Browser> browser) override;
  void OnBeforeClose(engine::RefPtr<engine::Browser> browser) override;
  bool GetRootScreenRect(engine::RefPtr<engine::Browser> browser, engine::Rect* rect) override;
  bool GetViewRect(engine::RefPtr<engine::Browser> browser, engine::Rect* rect) override;
  bool GetScreenPoint(engine::RefPtr<engine::Browser> browser, int view_x, int view_y,
                      int* screen_x, int* screen_y) override;
  bool GetScreenInfo(engine::RefPtr<engine::Browser> browser, engine::ScreenInfo* info) override;
  void OnPopupShow(engine::RefPtr<engine::Browser> browser, bool show) override;
  void OnPopupSize(engine::RefPtr<engine::Browser> browser, const engine::Rect& rect) override;
  void OnPaint(engine::RefPtr<engine::Browser> browser, engine::PaintType type,
               const std::vector<engine::Rect>& dirty, const void* buffer, int width,
               int height) override;
  void OnCursorChange(engine::RefPtr<engine::Browser> browser,
                      engine::CursorHandle cursor) override;
  bool StartDragging(engine::RefPtr<engine::Browser> browser, const engine::DragData& data,
                     uint32_t allowed_operations, int x, int y) override;
  void UpdateDragCursor(engine::RefPtr<engine::Browser> browser, uint32_t operation) override;

  // engine::ViewWindowHandler
  void OnViewCreated(unsigned long window_id) override;
  void OnGlInitialize() override;
  void OnGlRender() override;
  void OnGlCleanup() override;
  void OnViewSize(int width, int height) override;
  void OnMouseButton(engine::MouseButton button, bool down, int x, int y, uint32_t modifiers,
                     double time_ms) override;
  void OnMouseMove(int x, int y, uint32_t modifiers, double time_ms) override;
  void OnMouseLeave(int x, int y, uint32_t modifiers, double time_ms) override;
  void OnMouseWheel(int x, int y, int delta_x, int delta_y, uint32_t modifiers) override;
  void OnKey(const engine::OsrKeyEvent& event) override;
  void OnFocus(bool focused) override;
  void OnCaptureLost() override;
  uint32_t OnDragEnter(const engine::DragData& data, const engine::MouseEvent& event,
                       uint32_t allowed_operations) override;
  uint32_t OnDragOver(const engine::MouseEvent& event, uint32_t allowed_operations) override;
  void OnDragLeave() override;
  uint32_t OnDrop(const engine::MouseEvent& event, uint32_t allowed_operations) override;

 private:
  // The previous click no longer counts towards a double click.
  bool IsClickCancelled(int x, int y, double time_ms) const;
  // Device pixels of the view window to the browser's view pixels, inside the popup's own
  // coordinates when over a displaced popup.
  engine::MouseEvent ToBrowser(int x, int y, uint32_t modifiers) const;
  bool IsOverPopup(int x, int y) const;
  void Invalidate();

  Delegate* delegate_;
  OsrRenderer renderer_;
  engine::RefPtr<engine::Browser> browser_;
  engine::RefPtr<ClientHandlerOsr> handler_;
  bool created_ = false;
  bool gl_ready_ = false;
  int client_width_ = 0, client_height_ = 0;  // device pixels
  float device_scale_factor_;
  uint32_t current_drag_op_ = engine::kDragNone;
  bool hidden_ = false;
  bool render_pending_ = false;
  bool painting_ = false;  // inside OnPaint: a nested popup paint leaves the render to it
  bool mouse_rotation_ = false;
  int last_mouse_x_ = 0, last_mouse_y_ = 0;
  int last_click_x_ = 0, last_click_y_ = 0;
  engine::MouseButton last_click_button_ = engine::MouseButton::kLeft;
  int last_click_count_ = 0;
  double last_click_time_ = 0;
  bool last_mouse_down_on_view_ = false;
  int frames_presented_ = 0;
};

}  // namespace zavenko
