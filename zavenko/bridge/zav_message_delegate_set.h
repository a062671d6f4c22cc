// The browser side of the "JsExt." requests: every request-handler file contributes one
// delegate, and a message from a page goes to the first delegate that claims it. A delegate
// claims a message whose name equals one of its request names, or, unless that request is
// exact-only, begins with the request name followed by "#" and a key.
//
// Threads: process messages arrive on UI; the set is filled when it is built and never
// changed afterwards, so it needs no lock.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "engine/browser.h"
#include "engine/process_message.h"
#include "engine/ref_counted.h"

namespace zavenko {

class BrowserMessageDelegate : public engine::RefCounted {
 public:
  // True when the delegate claims the message (and answers the page by itself).
  virtual bool OnProcessMessageReceived(engine::RefPtr<engine::Browser> browser,
                                        engine::RefPtr<engine::ProcessMessage> message) {
    return false;
  }
};

// The claim rule for one request name such as "JsExt.SyncTaskList".
bool ClaimsRequest(const std::string& message_name, const std::string& request_name,
                   bool exact_only);

class MessageDelegateSet {
 public:
  // Creates every handler file's delegate (registerAllBindings).
  MessageDelegateSet();
  virtual ~MessageDelegateSet();
  MessageDelegateSet(const MessageDelegateSet&) = delete;
  MessageDelegateSet& operator=(const MessageDelegateSet&) = delete;

  // Used by the create functions; a delegate is held once.
  void Insert(engine::RefPtr<BrowserMessageDelegate> delegate);
  size_t size() const { return delegates_.size(); }

  // Offers the message to the delegates in the set's order until one claims it.
  bool OnProcessMessageReceived(engine::RefPtr<engine::Browser> browser,
                                engine::RefPtr<engine::ProcessMessage> message);

 protected:
  // For tests that fill a set of their own.
  struct Empty {};
  explicit MessageDelegateSet(Empty) {}

 private:
  struct ByIdentity {
    bool operator()(const engine::RefPtr<BrowserMessageDelegate>& a,
                    const engine::RefPtr<BrowserMessageDelegate>& b) const {
      return std::less<BrowserMessageDelegate*>()(a.get(), b.get());
    }
  };
  std::set<engine::RefPtr<BrowserMessageDelegate>, ByIdentity> delegates_;
};

// Fills the set with the delegates of all request-handler files, in their fixed order.
void registerAllBindings(MessageDelegateSet* set);

}  // namespace zavenko
