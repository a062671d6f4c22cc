// The callbacks of one browser that the shell handles. UI thread.
#pragma once

#include <string>

#include "engine/browser.h"
#include "engine/process_message.h"
#include "engine/ref_counted.h"
#include "engine/resource.h"

namespace zavenko {
namespace engine {

class ClientHandler : public RefCounted {
 public:
  virtual void OnAfterCreated(RefPtr<Browser> browser) {}
  virtual void OnBeforeClose(RefPtr<Browser> browser) {}
  virtual void OnLoadStart(RefPtr<Browser> browser, RefPtr<Frame> frame) {}
  virtual void OnLoadEnd(RefPtr<Browser> browser, RefPtr<Frame> frame, int http_status_code) {}
  virtual void OnLoadError(RefPtr<Browser> browser, RefPtr<Frame> frame, int error_code,
                           const std::string& error_text, const std::string& failed_url) {}
  virtual void OnTitleChange(RefPtr<Browser> browser, const std::string& title) {}
  // A navigation to `url`. Asked first before any frame navigates, when the engine cannot yet
  // say which frame it is (`frame` null): true cancels it. Then reported with the frame that
  // navigates: the main frame when its load starts (true stops that load), a child frame when
  // its new document arrives (too late to cancel; the answer is ignored).
  virtual bool OnBeforeBrowse(RefPtr<Browser> browser, RefPtr<Frame> frame,
                              const std::string& url) {
    return false;
  }
  // A page asks for a new window; true cancels it (the layer opens none on its own).
  virtual bool OnBeforePopup(RefPtr<Browser> browser, const std::string& target_url) {
    return true;
  }
  virtual bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> message) {
    return false;
  }
  // Consulted for the program's pages; null serves them through the scheme handlers only.
  virtual RefPtr<ResourceManager> GetResourceManager() { return nullptr; }
};

}  // namespace engine
}  // namespace zavenko
