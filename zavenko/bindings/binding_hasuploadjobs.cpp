#include "zavenko/bindings/binding_hasuploadjobs.h"

#include <string>

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace binding_hasuploadjobs {
namespace {

using namespace handler_frame;

const char kHasUploadJobs[] = "JsExt.HasUploadJobs";
const char kHasUploadJobsJson[] = "JsExt.HasUploadJobsJson";

class MessageRouterDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m) return false;
    if (Claims(m->GetName(), kHasUploadJobs)) {
      On_HasUploadJobs(browser, m);
      return true;
    }
    if (Claims(m->GetName(), kHasUploadJobsJson)) {
      On_HasUploadJobsJson(browser, m);
      return true;
    }
    return false;
  }

  void On_HasUploadJobs(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) {
    if (!OnFileThread(this, &MessageRouterDelegate::On_HasUploadJobs, browser, m, Carry::kNone))
      return;
    ZavRunner* runner = ZavRunner::Get();
    ListValue reply;
    reply.SetBool(0, runner && runner->HasUploadJobs());
    Reply(browser, m->GetName(), reply);
  }

  void On_HasUploadJobsJson(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) {
    if (!OnFileThread(this, &MessageRouterDelegate::On_HasUploadJobsJson, browser, m, Carry::kNone))
      return;
    ZavRunner* runner = ZavRunner::Get();
    std::string progress;
    const bool pending = runner && runner->HasUploadJobsJson(progress);
    ListValue reply;
    reply.SetBool(0, pending);
    reply.SetString(1, progress);
    Reply(browser, m->GetName(), reply);
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_hasuploadjobs
}  // namespace zavenko
