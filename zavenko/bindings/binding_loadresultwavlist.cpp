#include "zavenko/bindings/binding_loadresultwavlist.h"

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace binding_loadresultwavlist {
namespace {

using namespace handler_frame;

const char kLoadResultWavList[] = "JsExt.LoadResultWavList";

class MessageRouterDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m || !Claims(m->GetName(), kLoadResultWavList)) return false;
    On_LoadResultWavList(browser, m);
    return true;
  }

  void On_LoadResultWavList(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) {
    if (!OnFileThread(this, &MessageRouterDelegate::On_LoadResultWavList, browser, m, Carry::kNone))
      return;
    ZavRunner* runner = ZavRunner::Get();
    ListValue reply;
    reply.SetBool(0, runner && runner->LoadResultWavList());
    Reply(browser, m->GetName(), reply);
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_loadresultwavlist
}  // namespace zavenko
