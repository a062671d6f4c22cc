// The browser side of a page test as the program wires it: the query router with the
// dispatcher's handlers behind it first, then every handler file's delegate; the harness's
// report ("Test.Done") is kept in `done`. A test may look at each message before the
// delegates do (`Saw`). UI thread only.
#pragma once

#include <string>

#include "engine/app.h"
#include "tests/zavenko/pages/router_client.h"
#include "zavenko/bridge/zav_message_delegate_set.h"

namespace zavenko {

class ShellClient : public RouterClient {
 public:
  explicit ShellClient(const std::string& app_dir) : RouterClient(app_dir) {}

 protected:
  virtual void Saw(const engine::ProcessMessage&) {}

 private:
  void OnMessage(engine::RefPtr<engine::Browser> browser,
                 engine::RefPtr<engine::ProcessMessage> m) override {
    Saw(*m);
    set_.OnProcessMessageReceived(browser, m);
  }

  MessageDelegateSet set_;
};

}  // namespace zavenko
