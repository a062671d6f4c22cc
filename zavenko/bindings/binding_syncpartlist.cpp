// Dispatch on UI; the lettered-unit list is walked page by page on FILE, where the reply is sent
// once the walk has ended.
#include "zavenko/bindings/binding_syncpartlist.h"

#include <utility>

#include "zavenko/bindings/list_sync_delegate.h"
#include "zavenko/bindings/timestamped_list_sync.h"

namespace zavenko {
namespace binding_syncpartlist {
namespace {

using namespace handler_frame;

const char kSyncPartList[] = "JsExt.SyncPartList";

class MessageRouterDelegate : public ListSyncDelegate<MessageRouterDelegate> {
 public:
  MessageRouterDelegate()
      : ListSyncDelegate(kSyncPartList, &MessageRouterDelegate::On_SyncPartList) {}

 private:
  void On_SyncPartList(ListSyncDone done) { SyncPartAbcList(std::move(done)); }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_syncpartlist
}  // namespace zavenko
