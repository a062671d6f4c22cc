// The test list sync. Dispatch on UI; every page is fetched and stored on FILE, where the reply
// is sent.
#include "zavenko/bindings/binding_synctestlist.h"

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/bindings/timestamped_list_sync.h"
#include "zavenko/net/task_test_requests.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace binding_synctestlist {
namespace {

using namespace handler_frame;

const char kSyncTestList[] = "JsExt.SyncTestList";

class MessageRouterDelegate : public FileRequestDelegate<MessageRouterDelegate> {
 public:
  MessageRouterDelegate() {
    AcceptAnyArguments(kSyncTestList, &MessageRouterDelegate::On_SyncTestList);
  }

 private:
  std::optional<ListValue> On_SyncTestList(const RefPtr<Browser>&, const ListValue&) {
    return BoolReply(SyncPlainListWithStamp<TestListRequest>(&ZavRunner::GetTestCatalogTimeStamp,
                                                             &ZavRunner::SetTestCatalogTimeStamp));
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_synctestlist
}  // namespace zavenko
