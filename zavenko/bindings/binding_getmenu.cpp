// The exchange and the stored menu are read and written on FILE.
#include "zavenko/bindings/binding_getmenu.h"

#include <exception>
#include <string>

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/net/settings_requests.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace binding_getmenu {
namespace {

using namespace handler_frame;

const char kGetMenu[] = "JsExt.GetMenu";

class MessageRouterDelegate : public FileRequestDelegate<MessageRouterDelegate> {
 public:
  MessageRouterDelegate() { AcceptAnyArguments(kGetMenu, &MessageRouterDelegate::On_GetMenu); }

 private:
  std::optional<ListValue> On_GetMenu(const RefPtr<Browser>&, const ListValue&) {
    bool ok = false;
    std::string text;
    if (ZavRunner* runner = ZavRunner::Get()) {
      try {
        // A menu received is also stored as the user's "menuString".
        GetPCMenuRequest request(runner->GetApiUrl());
        request.SetUserId(runner->GetCurUserId());
        if (request.ExecuteGet() && request.HasMenu()) ok = request.GetMenu(&text);
        if (!ok) {
          text.clear();
          ok = runner->GetMenuString(&text);
        }
      } catch (const std::exception&) {
        ok = false;
      }
      if (!ok) text.clear();
    }
    ListValue reply;
    reply.SetBool(0, ok);
    reply.SetString(1, text);
    return reply;
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_getmenu
}  // namespace zavenko
