// Dispatch on UI; the test history is walked page by page on FILE, where the reply is sent once the
// walk has ended.
#include "zavenko/bindings/binding_synctesthistorylist.h"

#include <utility>

#include "zavenko/bindings/list_sync_delegate.h"
#include "zavenko/bindings/timestamped_list_sync.h"
#include "zavenko/net/result_list_requests.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace binding_synctesthistorylist {
namespace {

using namespace handler_frame;

const char kSyncTestHistoryList[] = "JsExt.SyncTestHistoryList";

class MessageRouterDelegate : public ListSyncDelegate<MessageRouterDelegate> {
 public:
  MessageRouterDelegate()
      : ListSyncDelegate(kSyncTestHistoryList, &MessageRouterDelegate::On_SyncTestHistoryList) {}

 private:
  void On_SyncTestHistoryList(ListSyncDone done) {
    SyncPlainListWithStamp<GetPaperResultListRequest>(
        &ZavRunner::GetTestHistoryTimeStamp, &ZavRunner::SetTestHistoryTimeStamp, std::move(done));
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_synctesthistorylist
}  // namespace zavenko
