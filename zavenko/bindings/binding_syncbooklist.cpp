#include "zavenko/bindings/binding_syncbooklist.h"

#include "zavenko/bindings/book_list_sync.h"
#include "zavenko/bindings/handler_frame.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace binding_syncbooklist {
namespace {

using namespace handler_frame;

const char kSyncBookList[] = "JsExt.SyncBookList";

class MessageRouterDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m || !Claims(m->GetName(), kSyncBookList)) return false;
    On_SyncBookList(browser, m);
    return true;
  }

  void On_SyncBookList(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) {
    if (!OnFileThread(this, &MessageRouterDelegate::On_SyncBookList, browser, m, Carry::kNone))
      return;
    const bool done = SyncBookCatalog(false);
    SyncResourceCatalogsOnce();
    ListValue reply;
    reply.SetBool(0, done);
    Reply(browser, m->GetName(), reply);
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_syncbooklist
}  // namespace zavenko
