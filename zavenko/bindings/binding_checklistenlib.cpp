// Dispatch on UI; the library's items are checked against the unit folder on FILE, where the
// reply is sent.
#include "zavenko/bindings/binding_checklistenlib.h"

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/bindings/library_check.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace binding_checklistenlib {
namespace {

using namespace handler_frame;

const char kCheckListenLib[] = "JsExt.CheckListenLib";

class MessageRouterDelegate : public FileRequestDelegate<MessageRouterDelegate> {
 public:
  MessageRouterDelegate() {
    AcceptAnyArguments(kCheckListenLib, &MessageRouterDelegate::On_CheckListenLib);
  }

 private:
  std::optional<ListValue> On_CheckListenLib(const RefPtr<Browser>&, const ListValue&) {
    CheckLibraryFiles(kListenLibKind,
                      {&ZavRunner::IsListenLibChecked, &ZavRunner::SetListenLibChecked});
    return BoolReply(false);
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_checklistenlib
}  // namespace zavenko
