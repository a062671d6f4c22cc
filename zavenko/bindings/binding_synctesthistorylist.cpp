// The test history sync. Dispatch on UI; every page is fetched and stored on FILE, where the reply
// is sent.
#include "zavenko/bindings/binding_synctesthistorylist.h"

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/bindings/timestamped_list_sync.h"
#include "zavenko/net/result_list_requests.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace binding_synctesthistorylist {
namespace {

using namespace handler_frame;

const char kSyncTestHistoryList[] = "JsExt.SyncTestHistoryList";

class MessageRouterDelegate : public FileRequestDelegate<MessageRouterDelegate> {
 public:
  MessageRouterDelegate() {
    AcceptAnyArguments(kSyncTestHistoryList, &MessageRouterDelegate::On_SyncTestHistoryList);
  }

 private:
  std::optional<ListValue> On_SyncTestHistoryList(const RefPtr<Browser>&, const ListValue&) {
    return BoolReply(SyncPlainListWithStamp<GetPaperResultListRequest>(
        &ZavRunner::GetTestHistoryTimeStamp, &ZavRunner::SetTestHistoryTimeStamp));
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_synctesthistorylist
}  // namespace zavenko
