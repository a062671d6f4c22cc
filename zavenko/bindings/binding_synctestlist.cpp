// The test list sync. Dispatch on UI; every page is fetched and stored on FILE, where the reply
// is sent.
#include "zavenko/bindings/binding_synctestlist.h"

#include <string>

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/bindings/timestamped_list_sync.h"
#include "zavenko/net/task_test_requests.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace binding_synctestlist {
namespace {

using namespace handler_frame;

const char kSyncTestList[] = "JsExt.SyncTestList";

class MessageRouterDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m || !Claims(m->GetName(), kSyncTestList)) return false;
    On_SyncTestList(browser, m);
    return true;
  }

  void On_SyncTestList(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) {
    if (!OnFileThread(this, &MessageRouterDelegate::On_SyncTestList, browser, m, Carry::kNone))
      return;
    const bool complete = SyncPlainListWithStamp<TestListRequest>(
        &ZavRunner::GetTestCatalogTimeStamp, &ZavRunner::SetTestCatalogTimeStamp);
    ListValue reply;
    reply.SetBool(0, complete);
    Reply(browser, m->GetName(), reply);
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_synctestlist
}  // namespace zavenko
