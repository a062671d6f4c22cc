// The test history sync. Dispatch on UI; every page is fetched and stored on FILE, where the reply
// is sent.
#include "zavenko/bindings/binding_synctesthistorylist.h"

#include <string>

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/bindings/timestamped_list_sync.h"
#include "zavenko/net/result_list_requests.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace binding_synctesthistorylist {
namespace {

using namespace handler_frame;

const char kSyncTestHistoryList[] = "JsExt.SyncTestHistoryList";

class MessageRouterDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m || !Claims(m->GetName(), kSyncTestHistoryList)) return false;
    On_SyncTestHistoryList(browser, m);
    return true;
  }

  void On_SyncTestHistoryList(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) {
    if (!OnFileThread(this, &MessageRouterDelegate::On_SyncTestHistoryList, browser, m,
                      Carry::kNone))
      return;
    const bool complete = SyncPlainListWithStamp<GetPaperResultListRequest>(
        &ZavRunner::GetTestHistoryTimeStamp, &ZavRunner::SetTestHistoryTimeStamp);
    ListValue reply;
    reply.SetBool(0, complete);
    Reply(browser, m->GetName(), reply);
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_synctesthistorylist
}  // namespace zavenko
