// The browser side of a page test wired as the shell wires it: the query router with one
// dispatcher behind it and the program's pages served from the test's folder. The harness's
// report ("Test.Done") is kept in `done`; every other message that the router does not take
// goes to OnMessage, where a test puts its stand-ins. UI thread only.
#pragma once

#include <string>

#include "engine/app.h"
#include "zavenko/bridge/zav_message_router.h"
#include "zavenko/bridge/zav_query_message.h"
#include "zavenko/bridge/zav_resource_manager.h"

namespace zavenko {

// A shower for the dispatcher that leaves the test's window as it is, so that a page's
// minimise or maximise request changes nothing under the display.
inline WindowShower IgnoreWindowRequests() {
  return [](engine::RefPtr<engine::Browser>, engine::ShowState) {};
}

class RouterClient : public engine::ClientHandler {
 public:
  // `shower` carries the dispatcher's window requests; none: to the real window.
  explicit RouterClient(const std::string& app_dir, WindowShower shower = WindowShower())
      : router_(MessageRouterBrowserSide::Create(MessageRouterConfig())),
        manager_(new engine::ResourceManager()) {
    CreateQueryMessageHandlers(&handlers_, std::move(shower));
    for (auto& h : handlers_) router_->AddHandler(h.get(), false);
    SetupResourceManager(manager_, app_dir);
  }
  ~RouterClient() override {
    for (auto& h : handlers_) router_->RemoveHandler(h.get());
  }
  bool OnProcessMessageReceived(engine::RefPtr<engine::Browser> browser,
                                engine::RefPtr<engine::ProcessMessage> m) override {
    if (router_->OnProcessMessageReceived(browser, m)) return true;
    if (m->GetName() == "Test.Done") {
      done = m;
      return true;
    }
    OnMessage(browser, m);
    return true;
  }
  bool OnBeforeBrowse(engine::RefPtr<engine::Browser> browser, engine::RefPtr<engine::Frame> frame,
                      const std::string&) override {
    router_->OnBeforeBrowse(browser, frame);
    return false;
  }
  engine::RefPtr<engine::ResourceManager> GetResourceManager() override { return manager_; }

  engine::RefPtr<engine::ProcessMessage> done;

 protected:
  // A message that neither the router nor the report took; left unanswered here.
  virtual void OnMessage(engine::RefPtr<engine::Browser>, engine::RefPtr<engine::ProcessMessage>) {}

  // Answers the request `name` with `args`.
  static void Reply(engine::RefPtr<engine::Browser> browser, const std::string& name,
                    const engine::ListValue& args) {
    engine::RefPtr<engine::ProcessMessage> reply = engine::ProcessMessage::Create(name);
    *reply->GetArgumentList() = args;
    browser->SendProcessMessage(reply);
  }

 private:
  engine::RefPtr<MessageRouterBrowserSide> router_;
  QueryHandlerSet handlers_;
  engine::RefPtr<engine::ResourceManager> manager_;
};

// The router's client whose window stays as it is, for the pages that need nothing else.
class FixedWindowClient : public RouterClient {
 public:
  explicit FixedWindowClient(const std::string& app_dir)
      : RouterClient(app_dir, IgnoreWindowRequests()) {}
};

}  // namespace zavenko
