// Dispatcher on UI; the sign-in runs on FILE (login_flow).
#include "zavenko/bindings/binding_netloginteacher.h"

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/bindings/login_flow.h"

namespace zavenko {
namespace binding_netloginteacher {
namespace {

using namespace handler_frame;

const char kNetLoginTeacher[] = "JsExt.NetLoginTeacher";

class MessageRouterDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m || !Claims(m->GetName(), kNetLoginTeacher)) return false;
    On_NetLoginTeacher(browser, m);
    return true;
  }

  void On_NetLoginTeacher(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) {
    if (!HasLayout(m->args(),
                   {ValueType::kString, ValueType::kString, ValueType::kBool, ValueType::kInt}))
      return;
    if (!OnFileThread(this, &MessageRouterDelegate::On_NetLoginTeacher, browser, m,
                      Carry::kArguments))
      return;
    Reply(browser, m->GetName(), RunNetLogin(LoginKind::kTeacher, browser, m->args()));
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_netloginteacher
}  // namespace zavenko
