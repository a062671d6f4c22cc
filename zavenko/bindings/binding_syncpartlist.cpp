// Dispatch on UI; the lettered-unit list is fetched and stored on FILE, where the reply is sent.
#include "zavenko/bindings/binding_syncpartlist.h"

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/bindings/timestamped_list_sync.h"

namespace zavenko {
namespace binding_syncpartlist {
namespace {

using namespace handler_frame;

const char kSyncPartList[] = "JsExt.SyncPartList";

class MessageRouterDelegate : public FileRequestDelegate<MessageRouterDelegate> {
 public:
  MessageRouterDelegate() {
    AcceptAnyArguments(kSyncPartList, &MessageRouterDelegate::On_SyncPartList);
  }

 private:
  std::optional<ListValue> On_SyncPartList(const RefPtr<Browser>&, const ListValue&) {
    return BoolReply(SyncPartAbcList());
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_syncpartlist
}  // namespace zavenko
