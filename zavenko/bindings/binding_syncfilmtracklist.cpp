// Dispatch on UI; the film track list is walked page by page on FILE, where the reply is sent once
// the walk has ended.
#include "zavenko/bindings/binding_syncfilmtracklist.h"

#include <utility>

#include "zavenko/bindings/list_sync_delegate.h"
#include "zavenko/bindings/timestamped_list_sync.h"

namespace zavenko {
namespace binding_syncfilmtracklist {
namespace {

using namespace handler_frame;

const char kSyncFilmTrackList[] = "JsExt.SyncFilmTrackList";

class MessageRouterDelegate : public ListSyncDelegate<MessageRouterDelegate> {
 public:
  MessageRouterDelegate()
      : ListSyncDelegate(kSyncFilmTrackList, &MessageRouterDelegate::On_SyncFilmTrackList) {}

 private:
  void On_SyncFilmTrackList(ListSyncDone done) { SyncFilmTrackList(std::move(done)); }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_syncfilmtracklist
}  // namespace zavenko
