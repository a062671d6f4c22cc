// The renderer delegate behind the page's `app` object: it registers the extension, keeps
// the page callbacks of `app.setMessageCallback` and hands the browser's replies to them, and
// stores the signed-in user that "Process.LoginInfo" describes in the renderer's runner, and
// forgets that user again on "Process.Logout".
//
// Threads: RENDERER only; the callback map has no lock.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "renderer/client_app_renderer.h"
#include "zavenko/bridge/zav_app_extension.h"

namespace zavenko {

class ZavRendererDelegate : public ClientAppRenderer::Delegate, public MessageCallbackRegistry {
 public:
  ZavRendererDelegate() = default;

  void OnWebKitInitialized(ClientAppRenderer* app) override;
  void OnContextCreated(ClientAppRenderer* app, engine::RefPtr<engine::Browser> browser,
                        engine::RefPtr<engine::Frame> frame,
                        engine::RefPtr<engine::JsContext> context) override;
  void OnContextReleased(ClientAppRenderer* app, engine::RefPtr<engine::Browser> browser,
                         engine::RefPtr<engine::Frame> frame,
                         engine::RefPtr<engine::JsContext> context) override;
  bool OnProcessMessageReceived(ClientAppRenderer* app, engine::RefPtr<engine::Browser> browser,
                                engine::RefPtr<engine::ProcessMessage> message) override;

  std::string SetMessageCallback(const std::string& name, int browser_id,
                                 engine::RefPtr<engine::JsContext> context,
                                 engine::RefPtr<engine::JsValue> function) override;
  bool RemoveMessageCallback(const std::string& key, int browser_id) override;

  // Stores the user fields of the login JSON text in the runner; an unreadable text
  // changes nothing.
  void ReadLoginInfo(const std::string& json);

  size_t callback_count() const { return callbacks_.size(); }

 private:
  using Key = std::pair<std::string, int>;  // callback key, browser id
  using Entry = std::pair<engine::RefPtr<engine::JsContext>, engine::RefPtr<engine::JsValue>>;
  std::map<Key, Entry> callbacks_;
};

extern const char kLoginInfoMessage[];

namespace zav_renderer_delegate {
void createRenderDelegates(ClientAppRenderer::DelegateSet& delegates);
}  // namespace zav_renderer_delegate

}  // namespace zavenko
