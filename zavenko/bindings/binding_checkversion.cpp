// The exchange and the hand-over to the update checker run on FILE.
#include "zavenko/bindings/binding_checkversion.h"

#include <string>

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/net/settings_requests.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace binding_checkversion {
namespace {

using namespace handler_frame;

const char kCheckVersion[] = "JsExt.CheckVersion";

class MessageRouterDelegate : public FileRequestDelegate<MessageRouterDelegate> {
 public:
  MessageRouterDelegate() {
    AcceptAnyArguments(kCheckVersion, &MessageRouterDelegate::On_CheckVersion);
  }

 private:
  std::optional<ListValue> On_CheckVersion(const RefPtr<Browser>&, const ListValue&) {
    bool ok = false;
    if (ZavRunner* runner = ZavRunner::Get()) {
      // The request class percent-encodes both values.
      TeacherGetVersionRequest request(runner->GetApiUrl());
      request.SetParams(runner->GetCurUserCityId(), runner->GetCurUserName());
      if (request.ExecuteGet() && request.IsResultOk()) {
        ok = true;
        std::string remark, update_url;
        bool force = false;
        const std::string version = request.GetVersionInfo(&remark, &update_url, &force);
        runner->OfferNewVersion(force, version, update_url, remark);
      }
    }
    ListValue reply;
    reply.SetBool(0, ok);
    for (size_t i = 1; i <= 5; ++i) reply.SetString(i, "");
    reply.SetBool(6, false);
    return reply;
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_checkversion
}  // namespace zavenko
