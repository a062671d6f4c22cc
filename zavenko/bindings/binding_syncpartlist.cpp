#include "zavenko/bindings/binding_syncpartlist.h"

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/bindings/timestamped_list_sync.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace binding_syncpartlist {
namespace {

using namespace handler_frame;

const char kSyncPartList[] = "JsExt.SyncPartList";

class MessageRouterDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m || !Claims(m->GetName(), kSyncPartList)) return false;
    On_SyncPartList(browser, m);
    return true;
  }

  void On_SyncPartList(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) {
    if (!OnFileThread(this, &MessageRouterDelegate::On_SyncPartList, browser, m, Carry::kNone))
      return;
    ListValue reply;
    reply.SetBool(0, SyncPartAbcList());
    Reply(browser, m->GetName(), reply);
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_syncpartlist
}  // namespace zavenko
