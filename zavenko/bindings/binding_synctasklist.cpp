// The task and remark list sync. Requests arrive on UI and move to FILE, where every page is
// fetched and stored in turn and the reply is sent.
#include "zavenko/bindings/binding_synctasklist.h"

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

namespace binding_synctasklist {
namespace {

const char kSyncTaskList[] = "JsExt.SyncTaskList";

class SyncTaskListDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m || !ClaimsRequest(m->GetName(), kSyncTaskList, false)) return false;
    On_SyncTaskList(browser, m->GetName());
    return true;
  }

 private:
  static void On_SyncTaskList(const RefPtr<Browser>& browser, const std::string& name) {
    if (!engine::CurrentlyOn(engine::ThreadId::FILE)) {
      engine::PostTask(engine::ThreadId::FILE, [browser, name] { On_SyncTaskList(browser, name); });
      return;
    }
    ZavRunner* runner = ZavRunner::Get();
    if (!runner) return;
    const std::string server = runner->GetServerUrl();
    const std::string session = UInt64ToString(runner->GetSessionKey());
    std::string stamp;
    const bool tasks = SyncPagedList<TaskListRequest>(
        server, session, runner->GetTaskListTimeStamp(),
        [](TaskListRequest& r, bool) { return r.Parse(); }, &stamp);
    if (tasks) runner->SetTaskListTimeStamp(stamp);
    const bool remarks = SyncPagedList<TaskRemarkRequest>(
        server, session, runner->GetTaskRemarkTimeStamp(),
        [](TaskRemarkRequest& r, bool) { return r.Parse(); }, &stamp);
    if (remarks) runner->SetTaskRemarkTimeStamp(stamp);
    if (!browser) return;
    RefPtr<ProcessMessage> reply = ProcessMessage::Create(name);
    reply->GetArgumentList()->SetBool(0, tasks && remarks);
    browser->SendProcessMessage(reply);
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new SyncTaskListDelegate()));
}

}  // namespace binding_synctasklist
}  // namespace zavenko
