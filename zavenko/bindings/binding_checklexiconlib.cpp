#include "zavenko/bindings/binding_checklexiconlib.h"

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/bindings/library_check.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace binding_checklexiconlib {
namespace {

using namespace handler_frame;

const char kCheckLexiconLib[] = "JsExt.CheckLexiconLib";

class MessageRouterDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m || !Claims(m->GetName(), kCheckLexiconLib)) return false;
    On_CheckLexiconLib(browser, m);
    return true;
  }

  void On_CheckLexiconLib(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) {
    if (!OnFileThread(this, &MessageRouterDelegate::On_CheckLexiconLib, browser, m, Carry::kNone))
      return;
    CheckLibraryFiles(kLexiconLibKind,
                      {&ZavRunner::IsLexiconLibChecked, &ZavRunner::SetLexiconLibChecked});
    ListValue reply;
    reply.SetBool(0, false);
    Reply(browser, m->GetName(), reply);
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_checklexiconlib
}  // namespace zavenko
