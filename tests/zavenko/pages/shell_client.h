// The browser side of a page test as the program wires it: the query router with the
// dispatcher's handlers behind it first, then every handler file's delegate; the harness's
// report ("Test.Done") is kept in `done`. A test may look at each message before the
// delegates do (`Saw`). UI thread only.
#pragma once

#include <string>

#include "engine/app.h"
#include "zavenko/bridge/zav_message_delegate_set.h"
#include "zavenko/bridge/zav_message_router.h"
#include "zavenko/bridge/zav_query_message.h"
#include "zavenko/bridge/zav_resource_manager.h"

namespace zavenko {

class ShellClient : public engine::ClientHandler {
 public:
  explicit ShellClient(const std::string& app_dir)
      : router_(MessageRouterBrowserSide::Create(MessageRouterConfig())),
        manager_(new engine::ResourceManager()) {
    CreateQueryMessageHandlers(&handlers_);
    for (auto& h : handlers_) router_->AddHandler(h.get(), false);
    SetupResourceManager(manager_, app_dir);
  }
  ~ShellClient() override {
    for (auto& h : handlers_) router_->RemoveHandler(h.get());
  }
  bool OnProcessMessageReceived(engine::RefPtr<engine::Browser> browser,
                                engine::RefPtr<engine::ProcessMessage> m) override {
    if (router_->OnProcessMessageReceived(browser, m)) return true;
    Saw(*m);
    if (set_.OnProcessMessageReceived(browser, m)) return true;
    if (m->GetName() == "Test.Done") done = m;
    return true;
  }
  bool OnBeforeBrowse(engine::RefPtr<engine::Browser> browser,
                      engine::RefPtr<engine::Frame> frame, const std::string&) override {
    router_->OnBeforeBrowse(browser, frame);
    return false;
  }
  engine::RefPtr<engine::ResourceManager> GetResourceManager() override { return manager_; }

  engine::RefPtr<engine::ProcessMessage> done;

 protected:
  virtual void Saw(const engine::ProcessMessage&) {}

 private:
  engine::RefPtr<MessageRouterBrowserSide> router_;
  QueryHandlerSet handlers_;
  MessageDelegateSet set_;
  engine::RefPtr<engine::ResourceManager> manager_;
};

}  // namespace zavenko
