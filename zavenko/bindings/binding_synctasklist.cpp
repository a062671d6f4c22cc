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

class MessageRouterDelegate : public FileRequestDelegate<MessageRouterDelegate> {
 public:
  MessageRouterDelegate() {
    AcceptAnyArguments(kSyncTaskList, &MessageRouterDelegate::On_SyncTaskList);
  }

 private:
  std::optional<ListValue> On_SyncTaskList(const RefPtr<Browser>&, const ListValue&) {
    ZavRunner* runner = ZavRunner::Get();
    if (!runner) return std::nullopt;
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
    return BoolReply(tasks && remarks);
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_synctasklist
}  // namespace zavenko
