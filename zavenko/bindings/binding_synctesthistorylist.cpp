// Test history sync. Requests arrive on UI and move to FILE, where every page is fetched and
// stored in turn and the reply is sent.
#include "zavenko/bindings/binding_synctesthistorylist.h"

#include <string>

#include "engine/process_message.h"
#include "engine/thread.h"
#include "zavenko/bridge/zav_message_delegate_set.h"
#include "zavenko/net/paged_sync.h"
#include "zavenko/net/result_list_requests.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/string_util.h"

namespace zavenko {

using engine::Browser;
using engine::ProcessMessage;
using engine::RefPtr;

namespace binding_synctesthistorylist {
namespace {

const char kSyncTestHistoryList[] = "JsExt.SyncTestHistoryList";

class SyncTestHistoryListDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m || !ClaimsRequest(m->GetName(), kSyncTestHistoryList, false)) return false;
    On_SyncTestHistoryList(browser, m->GetName());
    return true;
  }

 private:
  static void On_SyncTestHistoryList(const RefPtr<Browser>& browser, const std::string& name) {
    if (!engine::CurrentlyOn(engine::ThreadId::FILE)) {
      engine::PostTask(engine::ThreadId::FILE,
                       [browser, name] { On_SyncTestHistoryList(browser, name); });
      return;
    }
    ZavRunner* runner = ZavRunner::Get();
    if (!runner) return;
    std::string stamp;
    const bool complete = SyncPagedList<GetPaperResultListRequest>(
        runner->GetServerUrl(), UInt64ToString(runner->GetSessionKey()),
        runner->GetTestHistoryTimeStamp(),
        [](GetPaperResultListRequest& r, bool first) { return r.Parse(first); }, &stamp);
    if (complete) runner->SetTestHistoryTimeStamp(stamp);
    if (!browser) return;
    RefPtr<ProcessMessage> reply = ProcessMessage::Create(name);
    reply->GetArgumentList()->SetBool(0, complete);
    browser->SendProcessMessage(reply);
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new SyncTestHistoryListDelegate()));
}

}  // namespace binding_synctesthistorylist
}  // namespace zavenko
