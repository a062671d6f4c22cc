// Dispatch on UI; the book exercise list is fetched and stored on FILE, where the reply is sent.
#include "zavenko/bindings/binding_syncbookexerciselist.h"

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/bindings/timestamped_list_sync.h"

namespace zavenko {
namespace binding_syncbookexerciselist {
namespace {

using namespace handler_frame;

const char kSyncBookExerciseList[] = "JsExt.SyncBookExerciseList";

class MessageRouterDelegate : public FileRequestDelegate<MessageRouterDelegate> {
 public:
  MessageRouterDelegate() {
    AcceptAnyArguments(kSyncBookExerciseList, &MessageRouterDelegate::On_SyncBookExerciseList);
  }

 private:
  std::optional<ListValue> On_SyncBookExerciseList(const RefPtr<Browser>&, const ListValue&) {
    return BoolReply(SyncBookExerciseList());
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_syncbookexerciselist
}  // namespace zavenko
