// Dispatcher on UI; the sign-in runs on FILE (login_flow).
#include "zavenko/bindings/binding_netloginteacher.h"

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/bindings/login_flow.h"

namespace zavenko {
namespace binding_netloginteacher {
namespace {

using namespace handler_frame;

// Accepts one request with the same four-value layout as the user sign-in and passes it to the
// shared RunNetLogin, whose result is returned as the reply.
const char kNetLoginTeacher[] = "JsExt.NetLoginTeacher";

class MessageRouterDelegate : public FileRequestDelegate<MessageRouterDelegate> {
 public:
  MessageRouterDelegate() {
    Accept(kNetLoginTeacher,
           {ValueType::kString, ValueType::kString, ValueType::kBool, ValueType::kInt},
           &MessageRouterDelegate::On_NetLoginTeacher);
  }

 private:
  std::optional<ListValue> On_NetLoginTeacher(const RefPtr<Browser>& browser,
                                              const ListValue& args) {
    // Only kTeacher sets this call apart from the user one, so a change inside the shared flow can
    // affect both sign-ins.
    return RunNetLogin(LoginKind::kTeacher, browser, args);
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_netloginteacher
}  // namespace zavenko
