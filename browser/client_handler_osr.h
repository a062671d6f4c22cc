// The client handler of an off-screen browser: the shell's rules of ClientHandler plus the
// render handler, whose questions and paints go to the view window (the OSR delegate) while
// one is attached. UI thread.
#pragma once

#include <string>
#include <vector>

#include "browser/client_handler.h"
#include "engine/offscreen.h"

namespace zavenko {

// Being client handler and render handler in one object gives both roles one lifetime and one
// delegate pointer. Detaching the delegate silences only the rendering part; the ClientHandler
// part carries on.
class ClientHandlerOsr : public ClientHandler, public engine::RenderHandler {
 public:
  // Implemented by the view side to supply geometry and take paints. The outer class hands over
  // the engine's arguments unchanged and returns the bool results as they are.
  class OsrDelegate {
   public:
    virtual void OnAfterCreated(engine::RefPtr<engine::Browser> browser) = 0;
    virtual void OnBeforeClose(engine::RefPtr<engine::Browser> browser) = 0;
    virtual bool GetRootScreenRect(engine::RefPtr<engine::Browser> browser, engine::Rect* rect) = 0;
    // A false answer looks the same to the engine as having no delegate attached.
    virtual bool GetViewRect(engine::RefPtr<engine::Browser> browser, engine::Rect* rect) = 0;
    virtual bool GetScreenPoint(engine::RefPtr<engine::Browser> browser, int view_x, int view_y,
                                int* screen_x, int* screen_y) = 0;
    virtual bool GetScreenInfo(engine::RefPtr<engine::Browser> browser,
                               engine::ScreenInfo* info) = 0;
    virtual void OnPopupShow(engine::RefPtr<engine::Browser> browser, bool show) = 0;
    // Has to come before the popup's paints: OsrRenderer drops a popup paint while it holds no
    // popup rectangle.
    virtual void OnPopupSize(engine::RefPtr<engine::Browser> browser, const engine::Rect& rect) = 0;
    // `buffer` spans the whole `width` x `height` even when `dirty` lists only parts of it. For a
    // dirty rectangle at 10,20 of size 30 x 40, OsrRenderer skips 20 rows and 10 pixels, then
    // uploads 30 x 40.
    virtual void OnPaint(engine::RefPtr<engine::Browser> browser, engine::PaintType type,
                         const std::vector<engine::Rect>& dirty, const void* buffer, int width,
                         int height) = 0;
    virtual void OnCursorChange(engine::RefPtr<engine::Browser> browser,
                                engine::CursorHandle cursor) = 0;
    virtual bool StartDragging(engine::RefPtr<engine::Browser> browser,
                               const engine::DragData& data, uint32_t allowed_operations, int x,
                               int y) = 0;
    virtual void UpdateDragCursor(engine::RefPtr<engine::Browser> browser, uint32_t operation) = 0;

   protected:
    // Protected, so nobody can delete an implementer through this interface; its lifetime stays
    // with its owner.
    virtual ~OsrDelegate() = default;
  };

  // `osr_delegate` is stored without ownership, so it must be detached before it is destroyed.
  ClientHandlerOsr(Delegate* delegate, OsrDelegate* osr_delegate, const std::string& startup_url);

  // Any thread; takes effect on the UI thread.
  void DetachOsrDelegate();

  // Answers the same object, so the pointer is good only as long as this handler lives.
  engine::RenderHandler* GetRenderHandler() override { return this; }
  void OnAfterCreated(engine::RefPtr<engine::Browser> browser) override;
  void OnBeforeClose(engine::RefPtr<engine::Browser> browser) override;

  // engine::RenderHandler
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

 private:
  // Not owned; null once detached.
  OsrDelegate* osr_delegate_;
};

}  // namespace zavenko
