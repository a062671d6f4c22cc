// Dispatch on UI; the uploads run on FILE, then, when asked for, the result lists are walked
// page by page there, and the reply is sent once they have ended.
#include "zavenko/bindings/binding_syncresultlist.h"

#include <string>

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/bindings/result_upload.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace binding_syncresultlist {
namespace {

using namespace handler_frame;

const char kSyncResultList[] = "JsExt.SyncResultList";

class MessageRouterDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m || !Claims(m->GetName(), kSyncResultList)) return false;
    On_SyncResultList(browser, m);
    return true;
  }

  void On_SyncResultList(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) {
    const bool with_switch = HasLayout(m->args(), {ValueType::kInt});
    if (!engine::CurrentlyOn(engine::ThreadId::FILE)) {
      // Any argument list moves to the file thread: the uploads block on the network and
      // must never run where the request arrived. Without the one int the switch is 0.
      RefPtr<ProcessMessage> fresh = ProcessMessage::Create(m->GetName());
      fresh->GetArgumentList()->SetInt(0, with_switch ? m->args().GetInt(0) : 0);
      RefPtr<MessageRouterDelegate> keep(this);
      engine::PostTask(engine::ThreadId::FILE,
                       [keep, browser, fresh] { keep->On_SyncResultList(browser, fresh); });
      return;
    }
    const int download = with_switch ? m->args().GetInt(0) : 0;
    const bool uploaded = UploadPendingResults();
    const std::string name = m->GetName();
    if (download != 1) {
      Reply(browser, name, BoolReply(uploaded));
      return;
    }
    // The lists walk their pages as tasks of their own; the reply waits for their end.
    DownloadResultLists([browser, name, uploaded](bool lists) {
      Reply(browser, name, BoolReply(uploaded && lists));
    });
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_syncresultlist
}  // namespace zavenko
