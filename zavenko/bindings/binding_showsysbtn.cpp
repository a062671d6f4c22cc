// Dispatch on UI; the answer is sent from FILE.
#include "zavenko/bindings/binding_showsysbtn.h"

#include "zavenko/bindings/handler_frame.h"

namespace zavenko {
namespace binding_showsysbtn {
namespace {

using namespace handler_frame;

const char kShowSysBtn[] = "JsExt.ShowSysBtn";

class MessageRouterDelegate : public FileRequestDelegate<MessageRouterDelegate> {
 public:
  MessageRouterDelegate() {
    Accept(kShowSysBtn, {ValueType::kBool}, &MessageRouterDelegate::On_ShowSysBtn);
  }

 private:
  std::optional<ListValue> On_ShowSysBtn(const RefPtr<Browser>&, const ListValue&) {
    return BoolReply(false);
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_showsysbtn
}  // namespace zavenko
