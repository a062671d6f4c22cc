// The exchange runs on FILE; the update checker is handed the version on UI, after the reply.
#include "zavenko/bindings/binding_getversion.h"

#include <string>

#include "engine/thread.h"
#include "zavenko/bindings/handler_frame.h"
#include "zavenko/net/settings_requests.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace binding_getversion {
namespace {

using namespace handler_frame;

const char kGetVersion[] = "JsExt.GetVersion";

class MessageRouterDelegate : public FileRequestDelegate<MessageRouterDelegate> {
 public:
  MessageRouterDelegate() {
    AcceptAnyArguments(kGetVersion, &MessageRouterDelegate::On_GetVersion);
  }

 private:
  std::optional<ListValue> On_GetVersion(const RefPtr<Browser>&, const ListValue&) {
    bool ok = false;
    std::string version, remark, update_url;
    int forcibly = 0;
    if (ZavRunner* runner = ZavRunner::Get()) {
      GetVersionRequest request(runner->GetServerUrl());
      if (request.ExecuteGet() && request.IsResultOk()) {
        ok = true;
        version = request.GetVersionInfo(&remark, &update_url, &forcibly);
        const bool force = forcibly != 0;
        engine::PostTask(engine::ThreadId::UI, [force, version, update_url, remark] {
          if (ZavRunner* r = ZavRunner::Get())
            r->OfferNewVersion(force, version, update_url, remark);
        });
      }
    }
    ListValue reply;
    reply.SetBool(0, ok);
    reply.SetString(1, version);
    reply.SetString(2, remark);
    reply.SetString(3, update_url);
    reply.SetInt(4, forcibly);
    return reply;
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_getversion
}  // namespace zavenko
