// Dispatch on UI; the result recordings are listed on FILE, where the reply is sent.
#include "zavenko/bindings/binding_loadresultwavlist.h"

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace binding_loadresultwavlist {
namespace {

using namespace handler_frame;

const char kLoadResultWavList[] = "JsExt.LoadResultWavList";

class MessageRouterDelegate : public FileRequestDelegate<MessageRouterDelegate> {
 public:
  MessageRouterDelegate() {
    AcceptAnyArguments(kLoadResultWavList, &MessageRouterDelegate::On_LoadResultWavList);
  }

 private:
  std::optional<ListValue> On_LoadResultWavList(const RefPtr<Browser>&, const ListValue&) {
    ZavRunner* runner = ZavRunner::Get();
    return BoolReply(runner && runner->LoadResultWavList());
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_loadresultwavlist
}  // namespace zavenko
