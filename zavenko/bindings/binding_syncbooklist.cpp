// Dispatch on UI; the book catalog and the resource catalogs are synced on FILE, where the
// reply is sent.
#include "zavenko/bindings/binding_syncbooklist.h"

#include "zavenko/bindings/book_list_sync.h"
#include "zavenko/bindings/handler_frame.h"

namespace zavenko {
namespace binding_syncbooklist {
namespace {

using namespace handler_frame;

const char kSyncBookList[] = "JsExt.SyncBookList";

class MessageRouterDelegate : public FileRequestDelegate<MessageRouterDelegate> {
 public:
  MessageRouterDelegate() {
    AcceptAnyArguments(kSyncBookList, &MessageRouterDelegate::On_SyncBookList);
  }

 private:
  std::optional<ListValue> On_SyncBookList(const RefPtr<Browser>&, const ListValue&) {
    const bool done = SyncBookCatalog(false);
    SyncResourceCatalogsOnce();
    return BoolReply(done);
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_syncbooklist
}  // namespace zavenko
