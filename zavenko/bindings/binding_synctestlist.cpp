// Dispatch on UI; the test list is walked page by page on FILE, where the reply is sent once the
// walk has ended.
#include "zavenko/bindings/binding_synctestlist.h"

#include <utility>

#include "zavenko/bindings/list_sync_delegate.h"
#include "zavenko/bindings/timestamped_list_sync.h"
#include "zavenko/net/task_test_requests.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace binding_synctestlist {
namespace {

using namespace handler_frame;

const char kSyncTestList[] = "JsExt.SyncTestList";

class MessageRouterDelegate : public ListSyncDelegate<MessageRouterDelegate> {
 public:
  MessageRouterDelegate()
      : ListSyncDelegate(kSyncTestList, &MessageRouterDelegate::On_SyncTestList) {}

 private:
  void On_SyncTestList(ListSyncDone done) {
    SyncPlainListWithStamp<TestListRequest>(&ZavRunner::GetTestCatalogTimeStamp,
                                            &ZavRunner::SetTestCatalogTimeStamp, std::move(done));
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_synctestlist
}  // namespace zavenko
