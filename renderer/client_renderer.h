// The renderer delegate that owns the renderer half of the query router and reports to the
// browser whether the focused node is editable. RENDERER thread.
#pragma once

#include "renderer/client_app_renderer.h"
#include "zavenko/bridge/zav_focus_report.h"
#include "zavenko/bridge/zav_message_router.h"

namespace zavenko {

class ClientRenderer : public ClientAppRenderer::Delegate {
 public:
  ClientRenderer() = default;

  void OnWebKitInitialized(ClientAppRenderer* app) override;
  void OnContextCreated(ClientAppRenderer* app, engine::RefPtr<engine::Browser> browser,
                        engine::RefPtr<engine::Frame> frame,
                        engine::RefPtr<engine::JsContext> context) override;
  void OnContextReleased(ClientAppRenderer* app, engine::RefPtr<engine::Browser> browser,
                         engine::RefPtr<engine::Frame> frame,
                         engine::RefPtr<engine::JsContext> context) override;
  void OnFocusedNodeChanged(ClientAppRenderer* app, engine::RefPtr<engine::Browser> browser,
                            engine::RefPtr<engine::Frame> frame,
                            engine::RefPtr<DomNode> node) override;
  bool OnProcessMessageReceived(ClientAppRenderer* app, engine::RefPtr<engine::Browser> browser,
                                engine::RefPtr<engine::ProcessMessage> message) override;

  MessageRouterRendererSide* router() { return router_.get(); }

 private:
  // Lets the page's focus changes reach OnFocusedNodeChanged: the layer does not report them.
  void WatchFocus(ClientAppRenderer* app, engine::RefPtr<engine::JsContext> context);

  bool last_node_is_editable_ = false;
  engine::RefPtr<MessageRouterRendererSide> router_;
};

}  // namespace zavenko
