// Dispatch on UI; the book exercise list is walked page by page on FILE, where the reply is sent
// once the walk has ended.
#include "zavenko/bindings/binding_syncbookexerciselist.h"

#include <utility>

#include "zavenko/bindings/list_sync_delegate.h"
#include "zavenko/bindings/timestamped_list_sync.h"

namespace zavenko {
namespace binding_syncbookexerciselist {
namespace {

using namespace handler_frame;

const char kSyncBookExerciseList[] = "JsExt.SyncBookExerciseList";

class MessageRouterDelegate : public ListSyncDelegate<MessageRouterDelegate> {
 public:
  MessageRouterDelegate()
      : ListSyncDelegate(kSyncBookExerciseList, &MessageRouterDelegate::On_SyncBookExerciseList) {}

 private:
  void On_SyncBookExerciseList(ListSyncDone done) { SyncBookExerciseList(std::move(done)); }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_syncbookexerciselist
}  // namespace zavenko
