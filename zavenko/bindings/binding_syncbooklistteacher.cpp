// Dispatch on UI; the book catalog and the resource catalogs are synced on FILE, where the
// reply is sent.
#include "zavenko/bindings/binding_syncbooklistteacher.h"

#include "zavenko/bindings/book_list_sync.h"
#include "zavenko/bindings/handler_frame.h"

namespace zavenko {
namespace binding_syncbooklistteacher {
namespace {

using namespace handler_frame;

const char kSyncBookListTeacher[] = "JsExt.SyncBookListTeacher";

class MessageRouterDelegate : public FileRequestDelegate<MessageRouterDelegate> {
 public:
  MessageRouterDelegate() {
    AcceptAnyArguments(kSyncBookListTeacher, &MessageRouterDelegate::On_SyncBookListTeacher);
  }

 private:
  std::optional<ListValue> On_SyncBookListTeacher(const RefPtr<Browser>&, const ListValue&) {
    const bool done = SyncBookCatalog(true);
    SyncResourceCatalogsOnce();
    return BoolReply(done);
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_syncbooklistteacher
}  // namespace zavenko
