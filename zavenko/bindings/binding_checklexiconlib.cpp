// Dispatch on UI; the library's items are checked against the unit folder on FILE, where the
// reply is sent.
#include "zavenko/bindings/binding_checklexiconlib.h"

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/bindings/library_check.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace binding_checklexiconlib {
namespace {

using namespace handler_frame;

const char kCheckLexiconLib[] = "JsExt.CheckLexiconLib";

class MessageRouterDelegate : public FileRequestDelegate<MessageRouterDelegate> {
 public:
  MessageRouterDelegate() {
    AcceptAnyArguments(kCheckLexiconLib, &MessageRouterDelegate::On_CheckLexiconLib);
  }

 private:
  std::optional<ListValue> On_CheckLexiconLib(const RefPtr<Browser>&, const ListValue&) {
    CheckLibraryFiles(kLexiconLibKind,
                      {&ZavRunner::IsLexiconLibChecked, &ZavRunner::SetLexiconLibChecked});
    return BoolReply(false);
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_checklexiconlib
}  // namespace zavenko
