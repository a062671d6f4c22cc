#include "zavenko/bindings/binding_syncbookexerciselist.h"

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/bindings/timestamped_list_sync.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace binding_syncbookexerciselist {
namespace {

using namespace handler_frame;

const char kSyncBookExerciseList[] = "JsExt.SyncBookExerciseList";

class MessageRouterDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m || !Claims(m->GetName(), kSyncBookExerciseList)) return false;
    On_SyncBookExerciseList(browser, m);
    return true;
  }

  void On_SyncBookExerciseList(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) {
    if (!OnFileThread(this, &MessageRouterDelegate::On_SyncBookExerciseList, browser, m,
                      Carry::kNone))
      return;
    ListValue reply;
    reply.SetBool(0, SyncBookExerciseList());
    Reply(browser, m->GetName(), reply);
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_syncbookexerciselist
}  // namespace zavenko
