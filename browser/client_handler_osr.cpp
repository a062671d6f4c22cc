/*
 * Passes the engine's creation, closing and rendering callbacks for an off-screen browser on to
 * the OSR delegate while one is attached. The forwarding methods test osr_delegate_ first, so
 * after DetachOsrDelegate the rendering notifications do nothing and the questions answer false.
 * Creation and closing also go on to ClientHandler, whether or not a delegate remains. The pointer
 * is cleared only on the UI thread, so callbacks running there can read it without a lock.
 */
#include "browser/client_handler_osr.h"

#include "engine/thread.h"

namespace zavenko {

ClientHandlerOsr::ClientHandlerOsr(Delegate* delegate, OsrDelegate* osr_delegate,
                                   const std::string& startup_url)
    : ClientHandler(delegate, true, startup_url), osr_delegate_(osr_delegate) {}

void ClientHandlerOsr::DetachOsrDelegate() {
  if (!engine::CurrentlyOn(engine::ThreadId::UI)) {
    // The task holds its own reference, so the handler cannot be destroyed before the detach has
    // run, even if the caller drops the last other one.
    engine::RefPtr<ClientHandlerOsr> self(this);
    // The caller gets control back before the pointer is cleared. Callbacks may still reach the
    // delegate until this task runs, so the delegate has to outlive it.
    engine::PostTask(engine::ThreadId::UI, [self] { self->DetachOsrDelegate(); });
    return;
  }
  osr_delegate_ = nullptr;
}

void ClientHandlerOsr::OnAfterCreated(engine::RefPtr<engine::Browser> browser) {
  // The delegate hears of the browser before the base class does its own work; OnBeforeClose keeps
  // the same order.
  if (osr_delegate_) osr_delegate_->OnAfterCreated(browser);
  ClientHandler::OnAfterCreated(browser);
}

void ClientHandlerOsr::OnBeforeClose(engine::RefPtr<engine::Browser> browser) {
  if (osr_delegate_) osr_delegate_->OnBeforeClose(browser);
  ClientHandler::OnBeforeClose(browser);
}

bool ClientHandlerOsr::GetRootScreenRect(engine::RefPtr<engine::Browser> browser,
                                         engine::Rect* rect) {
  // With no delegate the && stops before the call, so `rect` keeps whatever the caller put there.
  return osr_delegate_ && osr_delegate_->GetRootScreenRect(browser, rect);
}

bool ClientHandlerOsr::GetViewRect(engine::RefPtr<engine::Browser> browser, engine::Rect* rect) {
  return osr_delegate_ && osr_delegate_->GetViewRect(browser, rect);
}

bool ClientHandlerOsr::GetScreenPoint(engine::RefPtr<engine::Browser> browser, int view_x,
                                      int view_y, int* screen_x, int* screen_y) {
  return osr_delegate_ &&
         osr_delegate_->GetScreenPoint(browser, view_x, view_y, screen_x, screen_y);
}

bool ClientHandlerOsr::GetScreenInfo(engine::RefPtr<engine::Browser> browser,
                                     engine::ScreenInfo* info) {
  return osr_delegate_ && osr_delegate_->GetScreenInfo(browser, info);
}

void ClientHandlerOsr::OnPopupShow(engine::RefPtr<engine::Browser> browser, bool show) {
  if (osr_delegate_) osr_delegate_->OnPopupShow(browser, show);
}

void ClientHandlerOsr::OnPopupSize(engine::RefPtr<engine::Browser> browser,
                                   const engine::Rect& rect) {
  if (osr_delegate_) osr_delegate_->OnPopupSize(browser, rect);
}

void ClientHandlerOsr::OnPaint(engine::RefPtr<engine::Browser> browser, engine::PaintType type,
                               const std::vector<engine::Rect>& dirty, const void* buffer,
                               int width, int height) {
  // `buffer` goes on as the bare pointer, with no copy made here.
  if (osr_delegate_) osr_delegate_->OnPaint(browser, type, dirty, buffer, width, height);
}

void ClientHandlerOsr::OnCursorChange(engine::RefPtr<engine::Browser> browser,
                                      engine::CursorHandle cursor) {
  if (osr_delegate_) osr_delegate_->OnCursorChange(browser, cursor);
}

bool ClientHandlerOsr::StartDragging(engine::RefPtr<engine::Browser> browser,
                                     const engine::DragData& data, uint32_t allowed_operations,
                                     int x, int y) {
  return osr_delegate_ && osr_delegate_->StartDragging(browser, data, allowed_operations, x, y);
}

void ClientHandlerOsr::UpdateDragCursor(engine::RefPtr<engine::Browser> browser,
                                        uint32_t operation) {
  if (osr_delegate_) osr_delegate_->UpdateDragCursor(browser, operation);
}

}  // namespace zavenko
