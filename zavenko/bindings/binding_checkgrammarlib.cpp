#include "zavenko/bindings/binding_checkgrammarlib.h"

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/bindings/library_check.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace binding_checkgrammarlib {
namespace {

using namespace handler_frame;

const char kCheckGrammarLib[] = "JsExt.CheckGrammarLib";

class MessageRouterDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m || !Claims(m->GetName(), kCheckGrammarLib)) return false;
    On_CheckGrammarLib(browser, m);
    return true;
  }

  void On_CheckGrammarLib(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) {
    if (!OnFileThread(this, &MessageRouterDelegate::On_CheckGrammarLib, browser, m, Carry::kNone))
      return;
    CheckLibraryFiles(kGrammarLibKind,
                      {&ZavRunner::IsGrammarLibChecked, &ZavRunner::SetGrammarLibChecked});
    ListValue reply;
    reply.SetBool(0, false);
    Reply(browser, m->GetName(), reply);
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_checkgrammarlib
}  // namespace zavenko
