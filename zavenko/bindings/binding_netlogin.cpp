// Dispatcher on UI; the sign-in runs on FILE (login_flow).
#include "zavenko/bindings/binding_netlogin.h"

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/bindings/login_flow.h"

namespace zavenko {
namespace binding_netlogin {
namespace {

using namespace handler_frame;

const char kNetLogin[] = "JsExt.NetLogin";

class MessageRouterDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m || !Claims(m->GetName(), kNetLogin)) return false;
    On_NetLogin(browser, m);
    return true;
  }

  void On_NetLogin(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) {
    if (!HasLayout(m->args(),
                   {ValueType::kString, ValueType::kString, ValueType::kBool, ValueType::kInt}))
      return;
    if (!OnFileThread(this, &MessageRouterDelegate::On_NetLogin, browser, m, Carry::kArguments))
      return;
    Reply(browser, m->GetName(), RunNetLogin(LoginKind::kUser, browser, m->args()));
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_netlogin
}  // namespace zavenko
