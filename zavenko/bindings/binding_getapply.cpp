// The exchange runs on FILE (the session key may first be recovered by a sign-in there).
#include "zavenko/bindings/binding_getapply.h"

#include <string>

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/net/settings_requests.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace binding_getapply {
namespace {

using namespace handler_frame;

const char kGetApply[] = "JsExt.GetApply";

class MessageRouterDelegate : public FileRequestDelegate<MessageRouterDelegate> {
 public:
  MessageRouterDelegate() { AcceptAnyArguments(kGetApply, &MessageRouterDelegate::On_GetApply); }

 private:
  std::optional<ListValue> On_GetApply(const RefPtr<Browser>&, const ListValue&) {
    bool ok = false;
    std::string text;
    if (ZavRunner* runner = ZavRunner::Get()) {
      GetApplyRequest request(runner->GetServerUrl());
      request.SetParam(std::to_string(runner->GetSessionKey()));
      if (request.ExecuteGet() && request.IsResultOk()) {
        ok = true;
        text = request.GetResponse();
      }
    }
    ListValue reply;
    reply.SetBool(0, ok);
    reply.SetString(1, text);
    return reply;
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_getapply
}  // namespace zavenko
