// The task and remark list sync. Dispatch on UI; both lists are walked page by page on FILE,
// one after the other, and the reply is sent there once the second walk has ended.
#include "zavenko/bindings/binding_synctasklist.h"

#include <utility>

#include "zavenko/bindings/list_sync_delegate.h"
#include "zavenko/bindings/timestamped_list_sync.h"
#include "zavenko/net/task_test_requests.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace binding_synctasklist {
namespace {

using namespace handler_frame;

const char kSyncTaskList[] = "JsExt.SyncTaskList";

class MessageRouterDelegate : public ListSyncDelegate<MessageRouterDelegate> {
 public:
  MessageRouterDelegate()
      : ListSyncDelegate(kSyncTaskList, &MessageRouterDelegate::On_SyncTaskList) {}

 private:
  void On_SyncTaskList(ListSyncDone done) {
    // The remarks are walked whatever became of the tasks.
    SyncPlainListWithStamp<TaskListRequest>(
        &ZavRunner::GetTaskListTimeStamp, &ZavRunner::SetTaskListTimeStamp,
        [done](bool tasks) {
          SyncPlainListWithStamp<TaskRemarkRequest>(
              &ZavRunner::GetTaskRemarkTimeStamp, &ZavRunner::SetTaskRemarkTimeStamp,
              [done, tasks](bool remarks) { done(tasks && remarks); },
              [](TaskRemarkRequest& r, bool) { return r.Parse(); });
        },
        [](TaskListRequest& r, bool) { return r.Parse(); });
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_synctasklist
}  // namespace zavenko
