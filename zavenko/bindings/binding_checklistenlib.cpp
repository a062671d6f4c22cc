#include "zavenko/bindings/binding_checklistenlib.h"

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/bindings/library_check.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace binding_checklistenlib {
namespace {

using namespace handler_frame;

const char kCheckListenLib[] = "JsExt.CheckListenLib";

class MessageRouterDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m || !Claims(m->GetName(), kCheckListenLib)) return false;
    On_CheckListenLib(browser, m);
    return true;
  }

  void On_CheckListenLib(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) {
    if (!OnFileThread(this, &MessageRouterDelegate::On_CheckListenLib, browser, m, Carry::kNone))
      return;
    CheckLibraryFiles(kListenLibKind,
                      {&ZavRunner::IsListenLibChecked, &ZavRunner::SetListenLibChecked});
    ListValue reply;
    reply.SetBool(0, false);
    Reply(browser, m->GetName(), reply);
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_checklistenlib
}  // namespace zavenko
