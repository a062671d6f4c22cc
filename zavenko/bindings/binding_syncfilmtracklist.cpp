#include "zavenko/bindings/binding_syncfilmtracklist.h"

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/bindings/timestamped_list_sync.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace binding_syncfilmtracklist {
namespace {

using namespace handler_frame;

const char kSyncFilmTrackList[] = "JsExt.SyncFilmTrackList";

class MessageRouterDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m || !Claims(m->GetName(), kSyncFilmTrackList)) return false;
    On_SyncFilmTrackList(browser, m);
    return true;
  }

  void On_SyncFilmTrackList(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) {
    if (!OnFileThread(this, &MessageRouterDelegate::On_SyncFilmTrackList, browser, m, Carry::kNone))
      return;
    ListValue reply;
    reply.SetBool(0, SyncFilmTrackList());
    Reply(browser, m->GetName(), reply);
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_syncfilmtracklist
}  // namespace zavenko
