// Dispatch on UI; the book catalog is walked page by page on FILE, then the resource catalogs
// are synced there, and the reply is sent once both have ended.
#include "zavenko/bindings/binding_syncbooklistteacher.h"

#include <utility>

#include "zavenko/bindings/book_list_sync.h"
#include "zavenko/bindings/list_sync_delegate.h"

namespace zavenko {
namespace binding_syncbooklistteacher {
namespace {

using namespace handler_frame;

const char kSyncBookListTeacher[] = "JsExt.SyncBookListTeacher";

class MessageRouterDelegate : public ListSyncDelegate<MessageRouterDelegate> {
 public:
  MessageRouterDelegate()
      : ListSyncDelegate(kSyncBookListTeacher, &MessageRouterDelegate::On_SyncBookListTeacher) {}

 private:
  void On_SyncBookListTeacher(ListSyncDone done) {
    SyncBookCatalog(true, [done = std::move(done)](bool stored) {
      SyncResourceCatalogsOnce();
      done(stored);
    });
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_syncbooklistteacher
}  // namespace zavenko
