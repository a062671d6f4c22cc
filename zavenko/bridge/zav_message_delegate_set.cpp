// The delegate set and the claim rule shared by the request-handler files.
#include "zavenko/bridge/zav_message_delegate_set.h"

namespace zavenko {

bool ClaimsRequest(const std::string& message_name, const std::string& request_name,
                   bool exact_only) {
  // Without this an empty request name would claim a message that begins with "#".
  if (request_name.empty()) return false;
  if (message_name == request_name) return true;
  if (exact_only) return false;
  // For "JsExt.SyncTaskList", "JsExt.SyncTaskList#7" is claimed but "JsExt.SyncTaskListAll" is
  // not, since the next character must be "#". The strict size test keeps that character's index
  // inside the name.
  return message_name.size() > request_name.size() &&
         message_name.compare(0, request_name.size(), request_name) == 0 &&
         message_name[request_name.size()] == '#';
}

MessageDelegateSet::MessageDelegateSet() { registerAllBindings(this); }

MessageDelegateSet::~MessageDelegateSet() = default;

void MessageDelegateSet::Insert(engine::RefPtr<BrowserMessageDelegate> delegate) {
  if (delegate) delegates_.insert(delegate);
}

bool MessageDelegateSet::OnProcessMessageReceived(engine::RefPtr<engine::Browser> browser,
                                                  engine::RefPtr<engine::ProcessMessage> message) {
  if (!message) return false;
  // The set is sorted by object address, so this order is not the insertion order.
  for (const auto& d : delegates_)
    if (d->OnProcessMessageReceived(browser, message)) return true;
  return false;
}

}  // namespace zavenko
