// The renderer role: what a web process reports to the program's renderer application.
// RENDERER thread.
#pragma once

#include <string>

#include "engine/browser.h"
#include "engine/js.h"
#include "engine/process_message.h"
#include "engine/ref_counted.h"

namespace zavenko {
namespace engine {

class RenderProcessHandler : public RefCounted {
 public:
  // Before the first page: the place to register extensions.
  virtual void OnWebKitInitialized() {}
  virtual void OnBrowserCreated(RefPtr<Browser> browser) {}
  virtual void OnBrowserDestroyed(RefPtr<Browser> browser) {}
  // A frame got a new document (context created) or lost its old one, or went away with its
  // page (context released).
  virtual void OnContextCreated(RefPtr<Browser> browser, RefPtr<Frame> frame,
                                RefPtr<JsContext> context) {}
  virtual void OnContextReleased(RefPtr<Browser> browser, RefPtr<Frame> frame,
                                 RefPtr<JsContext> context) {}
  // `browser` is null for a message the browser process sent to every renderer.
  virtual bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> message) {
    return false;
  }
};

// Defined by the program that builds the web-process extension: called once when a web
// process loads it, with the text the browser process handed over at start-up.
RefPtr<RenderProcessHandler> CreateRenderProcessHandler(const std::string& initialization_data);

}  // namespace engine
}  // namespace zavenko
