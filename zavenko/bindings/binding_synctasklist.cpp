// The task and remark list sync. Dispatch on UI; every page is fetched and both lists are
// stored on FILE, where the reply is sent.
#include "zavenko/bindings/binding_synctasklist.h"

#include <string>

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/bindings/staged_list_sync.h"
#include "zavenko/net/task_test_requests.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace binding_synctasklist {
namespace {

using namespace handler_frame;

const char kSyncTaskList[] = "JsExt.SyncTaskList";

class MessageRouterDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m || !Claims(m->GetName(), kSyncTaskList)) return false;
    On_SyncTaskList(browser, m);
    return true;
  }

  void On_SyncTaskList(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) {
    if (!OnFileThread(this, &MessageRouterDelegate::On_SyncTaskList, browser, m, Carry::kNone))
      return;
    ZavRunner* runner = ZavRunner::Get();
    if (!runner) return;
    const std::string server = runner->GetServerUrl();
    const std::string session = UInt64ToString(runner->GetSessionKey());
    std::string stamp;
    const bool tasks = RunPlainListSync<TaskListRequest>(
        runner->GetUserDb(), server, session, runner->GetTaskListTimeStamp(),
        [](TaskListRequest& r, bool) { return r.Parse(); }, &stamp);
    if (tasks) runner->SetTaskListTimeStamp(stamp);
    const bool remarks = RunPlainListSync<TaskRemarkRequest>(
        runner->GetUserDb(), server, session, runner->GetTaskRemarkTimeStamp(),
        [](TaskRemarkRequest& r, bool) { return r.Parse(); }, &stamp);
    if (remarks) runner->SetTaskRemarkTimeStamp(stamp);
    ListValue reply;
    reply.SetBool(0, tasks && remarks);
    Reply(browser, m->GetName(), reply);
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_synctasklist
}  // namespace zavenko
