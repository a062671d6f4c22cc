// The browser-side client of the real-WebKit page tests: the program's delegate set answers
// first, then the test's own answers, and every other message (the pages' "Test." reports)
// is kept for the test to find. Lives on UI, where the engine delivers the messages.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/app.h"
#include "zavenko/bridge/zav_message_delegate_set.h"
#include "zavenko/bridge/zav_resource_manager.h"

namespace zavtest {

class ProgramClient : public zavenko::engine::ClientHandler {
 public:
  using Browser = zavenko::engine::Browser;
  using ProcessMessage = zavenko::engine::ProcessMessage;
  template <class T>
  using RefPtr = zavenko::engine::RefPtr<T>;
  // True when it answered the message itself.
  using Answer = std::function<bool(RefPtr<Browser>, RefPtr<ProcessMessage>)>;

  // Serves the program's pages from `app_dir`.
  explicit ProgramClient(const std::string& app_dir, Answer answer = nullptr)
      : answer_(std::move(answer)), manager_(new zavenko::engine::ResourceManager()) {
    zavenko::SetupResourceManager(manager_, app_dir);
  }

  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (set.OnProcessMessageReceived(browser, m)) return true;
    if (answer_ && answer_(browser, m)) return true;
    own.push_back(m);
    return true;
  }
  RefPtr<zavenko::engine::ResourceManager> GetResourceManager() override { return manager_; }

  // The first kept message of this name, or null.
  RefPtr<ProcessMessage> Find(const std::string& name) const {
    for (auto& m : own)
      if (m->GetName() == name) return m;
    return nullptr;
  }

  zavenko::MessageDelegateSet set;  // every handler file's delegate
  std::vector<RefPtr<ProcessMessage>> own;

 private:
  Answer answer_;
  RefPtr<zavenko::engine::ResourceManager> manager_;
};

}  // namespace zavtest
