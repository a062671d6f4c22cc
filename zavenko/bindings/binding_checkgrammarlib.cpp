// Dispatch on UI; the library's items are checked against the unit folder on FILE, where the
// reply is sent.
#include "zavenko/bindings/binding_checkgrammarlib.h"

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/bindings/library_check.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace binding_checkgrammarlib {
namespace {

using namespace handler_frame;

const char kCheckGrammarLib[] = "JsExt.CheckGrammarLib";

class MessageRouterDelegate : public FileRequestDelegate<MessageRouterDelegate> {
 public:
  MessageRouterDelegate() {
    AcceptAnyArguments(kCheckGrammarLib, &MessageRouterDelegate::On_CheckGrammarLib);
  }

 private:
  std::optional<ListValue> On_CheckGrammarLib(const RefPtr<Browser>&, const ListValue&) {
    CheckLibraryFiles(kGrammarLibKind,
                      {&ZavRunner::IsGrammarLibChecked, &ZavRunner::SetGrammarLibChecked});
    return BoolReply(false);
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_checkgrammarlib
}  // namespace zavenko
