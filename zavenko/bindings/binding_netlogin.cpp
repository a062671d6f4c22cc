// Dispatcher on UI; the sign-in runs on FILE (login_flow).
#include "zavenko/bindings/binding_netlogin.h"

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/bindings/login_flow.h"

namespace zavenko {
namespace binding_netlogin {
namespace {

using namespace handler_frame;

// Accepts one request with a fixed layout of four values and hands it to the shared RunNetLogin,
// whose result is returned as the reply.
const char kNetLogin[] = "JsExt.NetLogin";

class MessageRouterDelegate : public FileRequestDelegate<MessageRouterDelegate> {
 public:
  MessageRouterDelegate() {
    Accept(kNetLogin, {ValueType::kString, ValueType::kString, ValueType::kBool, ValueType::kInt},
           &MessageRouterDelegate::On_NetLogin);
  }

 private:
  std::optional<ListValue> On_NetLogin(const RefPtr<Browser>& browser, const ListValue& args) {
    // kUser selects the user sign-in; the arguments go on unchanged, in the order accepted above.
    return RunNetLogin(LoginKind::kUser, browser, args);
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_netlogin
}  // namespace zavenko
