#include "zavenko/bindings/binding_syncbooklistteacher.h"

#include "zavenko/bindings/book_list_sync.h"
#include "zavenko/bindings/handler_frame.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace binding_syncbooklistteacher {
namespace {

using namespace handler_frame;

const char kSyncBookListTeacher[] = "JsExt.SyncBookListTeacher";

class MessageRouterDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m || !Claims(m->GetName(), kSyncBookListTeacher)) return false;
    On_SyncBookListTeacher(browser, m);
    return true;
  }

  void On_SyncBookListTeacher(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) {
    if (!OnFileThread(this, &MessageRouterDelegate::On_SyncBookListTeacher, browser, m,
                      Carry::kNone))
      return;
    const bool done = SyncBookCatalog(true);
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

}  // namespace binding_syncbooklistteacher
}  // namespace zavenko
