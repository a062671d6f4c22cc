// Dispatch on UI; the evaluation paper list is fetched and stored on FILE, where the reply is sent.
#include "zavenko/bindings/binding_syncevaluation.h"

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/bindings/timestamped_list_sync.h"

namespace zavenko {
namespace binding_syncevaluation {
namespace {

using namespace handler_frame;

const char kSyncEvaluation[] = "JsExt.SyncEvaluation";

class MessageRouterDelegate : public FileRequestDelegate<MessageRouterDelegate> {
 public:
  MessageRouterDelegate() {
    AcceptAnyArguments(kSyncEvaluation, &MessageRouterDelegate::On_SyncEvaluation);
  }

 private:
  std::optional<ListValue> On_SyncEvaluation(const RefPtr<Browser>&, const ListValue&) {
    return BoolReply(SyncEvaluationList());
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_syncevaluation
}  // namespace zavenko
