// Test list sync. Requests arrive on UI and move to FILE, where every page is fetched and
// stored in turn and the reply is sent.
#include "zavenko/bindings/binding_synctestlist.h"

#include <string>

#include "engine/process_message.h"
#include "engine/thread.h"
#include "zavenko/bridge/zav_message_delegate_set.h"
#include "zavenko/net/paged_sync.h"
#include "zavenko/net/task_test_requests.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/string_util.h"

namespace zavenko {

using engine::Browser;
using engine::ProcessMessage;
using engine::RefPtr;

namespace binding_synctestlist {
namespace {

const char kSyncTestList[] = "JsExt.SyncTestList";

class SyncTestListDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m || !ClaimsRequest(m->GetName(), kSyncTestList, false)) return false;
    On_SyncTestList(browser, m->GetName());
    return true;
  }

 private:
  static void On_SyncTestList(const RefPtr<Browser>& browser, const std::string& name) {
    if (!engine::CurrentlyOn(engine::ThreadId::FILE)) {
      engine::PostTask(engine::ThreadId::FILE, [browser, name] { On_SyncTestList(browser, name); });
      return;
    }
    ZavRunner* runner = ZavRunner::Get();
    if (!runner) return;
    std::string stamp;
    const bool complete = SyncPagedList<TestListRequest>(
        runner->GetServerUrl(), UInt64ToString(runner->GetSessionKey()),
        runner->GetTestCatalogTimeStamp(),
        [](TestListRequest& r, bool first) { return r.Parse(first); }, &stamp);
    if (complete) runner->SetTestCatalogTimeStamp(stamp);
    if (!browser) return;
    RefPtr<ProcessMessage> reply = ProcessMessage::Create(name);
    reply->GetArgumentList()->SetBool(0, complete);
    browser->SendProcessMessage(reply);
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new SyncTestListDelegate()));
}

}  // namespace binding_synctestlist
}  // namespace zavenko
