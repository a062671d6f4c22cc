// The program's renderer application in each web process: it receives every render-process
// event of the embedding layer and relays it to a fixed set of delegates, and it owns the
// process's own ZavRunner (which never opens a database).
//
// Threads: RENDERER only. The delegate set is built in the constructor and never changed.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "engine/browser.h"
#include "engine/js.h"
#include "engine/process_message.h"
#include "engine/ref_counted.h"
#include "engine/render_handler.h"
#include "engine/values.h"

namespace zavenko {

class ZavRunner;

// A focused DOM node as the focus report sees it.
class DomNode : public engine::RefCounted {
 public:
  virtual bool IsEditable() const = 0;
};

class ClientAppRenderer : public engine::RenderProcessHandler {
 public:
  // Each operation receives the application first; the defaults do nothing, give no load
  // handler or answer false.
  class Delegate : public engine::RefCounted {
   public:
    virtual void OnRenderThreadCreated(ClientAppRenderer* app, const engine::ListValue& extra) {}
    virtual void OnWebKitInitialized(ClientAppRenderer* app) {}
    virtual void OnBrowserCreated(ClientAppRenderer* app, engine::RefPtr<engine::Browser> browser) {
    }
    virtual void OnBrowserDestroyed(ClientAppRenderer* app,
                                    engine::RefPtr<engine::Browser> browser) {}
    virtual engine::RefPtr<engine::RefCounted> GetLoadHandler(ClientAppRenderer* app) {
      return nullptr;
    }
    // True cancels the navigation.
    virtual bool OnBeforeNavigation(ClientAppRenderer* app, engine::RefPtr<engine::Browser> browser,
                                    engine::RefPtr<engine::Frame> frame, const std::string& url,
                                    int navigation_type, bool is_redirect) {
      return false;
    }
    virtual void OnContextCreated(ClientAppRenderer* app, engine::RefPtr<engine::Browser> browser,
                                  engine::RefPtr<engine::Frame> frame,
                                  engine::RefPtr<engine::JsContext> context) {}
    virtual void OnContextReleased(ClientAppRenderer* app, engine::RefPtr<engine::Browser> browser,
                                   engine::RefPtr<engine::Frame> frame,
                                   engine::RefPtr<engine::JsContext> context) {}
    virtual void OnUncaughtException(ClientAppRenderer* app,
                                     engine::RefPtr<engine::Browser> browser,
                                     engine::RefPtr<engine::Frame> frame,
                                     engine::RefPtr<engine::JsContext> context,
                                     const std::string& exception, const std::string& stack) {}
    // `node` is null when focus left every node.
    virtual void OnFocusedNodeChanged(ClientAppRenderer* app,
                                      engine::RefPtr<engine::Browser> browser,
                                      engine::RefPtr<engine::Frame> frame,
                                      engine::RefPtr<DomNode> node) {}
    virtual bool OnProcessMessageReceived(ClientAppRenderer* app,
                                          engine::RefPtr<engine::Browser> browser,
                                          engine::RefPtr<engine::ProcessMessage> message) {
      return false;
    }
  };

  struct ByIdentity {
    bool operator()(const engine::RefPtr<Delegate>& a, const engine::RefPtr<Delegate>& b) const {
      return std::less<Delegate*>()(a.get(), b.get());
    }
  };
  // Ordered by object identity: each delegate once; the claimed messages never overlap, so
  // the visiting order decides nothing.
  using DelegateSet = std::set<engine::RefPtr<Delegate>, ByIdentity>;

  // Builds the delegates, then sets up the runner with the program folder (ending in "/")
  // and the server addresses and starts it as a renderer runner.
  explicit ClientAppRenderer(const std::string& program_folder);
  ~ClientAppRenderer() override;

  ZavRunner* runner() { return runner_.get(); }
  const DelegateSet& delegates() const { return delegates_; }

  // Events of the layer, each relayed to the delegates.
  void OnWebKitInitialized() override;
  void OnBrowserCreated(engine::RefPtr<engine::Browser> browser) override;
  void OnBrowserDestroyed(engine::RefPtr<engine::Browser> browser) override;
  void OnContextCreated(engine::RefPtr<engine::Browser> browser,
                        engine::RefPtr<engine::Frame> frame,
                        engine::RefPtr<engine::JsContext> context) override;
  void OnContextReleased(engine::RefPtr<engine::Browser> browser,
                         engine::RefPtr<engine::Frame> frame,
                         engine::RefPtr<engine::JsContext> context) override;
  bool OnProcessMessageReceived(engine::RefPtr<engine::Browser> browser,
                                engine::RefPtr<engine::ProcessMessage> message) override;

  // Relays of the events that the layer does not report by itself; the focus watch of the
  // page reports focus changes through OnFocusedNodeChanged.
  void OnRenderThreadCreated(const engine::ListValue& extra);
  engine::RefPtr<engine::RefCounted> GetLoadHandler();
  bool OnBeforeNavigation(engine::RefPtr<engine::Browser> browser,
                          engine::RefPtr<engine::Frame> frame, const std::string& url,
                          int navigation_type, bool is_redirect);
  void OnUncaughtException(engine::RefPtr<engine::Browser> browser,
                           engine::RefPtr<engine::Frame> frame,
                           engine::RefPtr<engine::JsContext> context, const std::string& exception,
                           const std::string& stack);
  void OnFocusedNodeChanged(engine::RefPtr<engine::Browser> browser,
                            engine::RefPtr<engine::Frame> frame, engine::RefPtr<DomNode> node);

  static void CreateDelegates(DelegateSet& delegates);

 private:
  DelegateSet delegates_;
  std::unique_ptr<ZavRunner> runner_;
};

}  // namespace zavenko
