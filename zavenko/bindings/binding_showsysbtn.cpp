#include "zavenko/bindings/binding_showsysbtn.h"

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace binding_showsysbtn {
namespace {

using namespace handler_frame;

const char kShowSysBtn[] = "JsExt.ShowSysBtn";

class MessageRouterDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m || !Claims(m->GetName(), kShowSysBtn)) return false;
    if (HasLayout(m->args(), {ValueType::kBool})) On_ShowSysBtn(browser, m);
    return true;
  }

  void On_ShowSysBtn(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) {
    if (!OnFileThread(this, &MessageRouterDelegate::On_ShowSysBtn, browser, m, Carry::kArguments))
      return;
    ListValue reply;
    reply.SetBool(0, false);
    Reply(browser, m->GetName(), reply);
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_showsysbtn
}  // namespace zavenko
