// The test list sync. Dispatch on UI; every page is fetched and stored on FILE, where the reply
// is sent.
#include "zavenko/bindings/binding_synctestlist.h"

#include <string>

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/bindings/staged_list_sync.h"
#include "zavenko/net/task_test_requests.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/string_util.h"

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
    ZavRunner* runner = ZavRunner::Get();
    if (!runner) return;
    std::string stamp;
    const bool complete = RunPlainListSync<TestListRequest>(
        runner->GetUserDb(), runner->GetServerUrl(), UInt64ToString(runner->GetSessionKey()),
        runner->GetTestCatalogTimeStamp(),
        [](TestListRequest& r, bool first) { return r.Parse(first); }, &stamp);
    if (complete) runner->SetTestCatalogTimeStamp(stamp);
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
