// Dispatch on UI; the evaluation paper list is walked page by page on FILE, where the reply is sent
// once the walk has ended.
#include "zavenko/bindings/binding_syncevaluation.h"

#include <utility>

#include "zavenko/bindings/list_sync_delegate.h"
#include "zavenko/bindings/timestamped_list_sync.h"

namespace zavenko {
namespace binding_syncevaluation {
namespace {

using namespace handler_frame;

const char kSyncEvaluation[] = "JsExt.SyncEvaluation";

class MessageRouterDelegate : public ListSyncDelegate<MessageRouterDelegate> {
 public:
  MessageRouterDelegate()
      : ListSyncDelegate(kSyncEvaluation, &MessageRouterDelegate::On_SyncEvaluation) {}

 private:
  void On_SyncEvaluation(ListSyncDone done) { SyncEvaluationList(std::move(done)); }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_syncevaluation
}  // namespace zavenko
