#include "zavenko/bindings/binding_syncevaluation.h"

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/bindings/timestamped_list_sync.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace binding_syncevaluation {
namespace {

using namespace handler_frame;

const char kSyncEvaluation[] = "JsExt.SyncEvaluation";

class MessageRouterDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m || !Claims(m->GetName(), kSyncEvaluation)) return false;
    On_SyncEvaluation(browser, m);
    return true;
  }

  void On_SyncEvaluation(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) {
    if (!OnFileThread(this, &MessageRouterDelegate::On_SyncEvaluation, browser, m, Carry::kNone))
      return;
    ListValue reply;
    reply.SetBool(0, SyncEvaluationList());
    Reply(browser, m->GetName(), reply);
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_syncevaluation
}  // namespace zavenko
