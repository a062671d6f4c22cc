// Dispatch on UI; the film track list is fetched and stored on FILE, where the reply is sent.
#include "zavenko/bindings/binding_syncfilmtracklist.h"

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/bindings/timestamped_list_sync.h"

namespace zavenko {
namespace binding_syncfilmtracklist {
namespace {

using namespace handler_frame;

const char kSyncFilmTrackList[] = "JsExt.SyncFilmTrackList";

class MessageRouterDelegate : public FileRequestDelegate<MessageRouterDelegate> {
 public:
  MessageRouterDelegate() {
    AcceptAnyArguments(kSyncFilmTrackList, &MessageRouterDelegate::On_SyncFilmTrackList);
  }

 private:
  std::optional<ListValue> On_SyncFilmTrackList(const RefPtr<Browser>&, const ListValue&) {
    return BoolReply(SyncFilmTrackList());
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_syncfilmtracklist
}  // namespace zavenko
