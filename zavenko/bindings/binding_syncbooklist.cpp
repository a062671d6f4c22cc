// Dispatch on UI; the book catalog is walked page by page on FILE, then the resource catalogs
// are synced there, and the reply is sent once both have ended.
#include "zavenko/bindings/binding_syncbooklist.h"

#include <utility>

#include "zavenko/bindings/book_list_sync.h"
#include "zavenko/bindings/list_sync_delegate.h"

namespace zavenko {
namespace binding_syncbooklist {
namespace {

using namespace handler_frame;

const char kSyncBookList[] = "JsExt.SyncBookList";

class MessageRouterDelegate : public ListSyncDelegate<MessageRouterDelegate> {
 public:
  MessageRouterDelegate()
      : ListSyncDelegate(kSyncBookList, &MessageRouterDelegate::On_SyncBookList) {}

 private:
  void On_SyncBookList(ListSyncDone done) {
    SyncBookCatalog(false, [done = std::move(done)](bool stored) {
      SyncResourceCatalogsOnce();
      done(stored);
    });
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_syncbooklist
}  // namespace zavenko
