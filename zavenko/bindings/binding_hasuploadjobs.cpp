// Dispatch on UI; the upload queue is read on FILE, where the reply is sent.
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

class MessageRouterDelegate : public FileRequestDelegate<MessageRouterDelegate> {
 public:
  MessageRouterDelegate() {
    AcceptAnyArguments(kHasUploadJobs, &MessageRouterDelegate::On_HasUploadJobs);
    AcceptAnyArguments(kHasUploadJobsJson, &MessageRouterDelegate::On_HasUploadJobsJson);
  }

 private:
  std::optional<ListValue> On_HasUploadJobs(const RefPtr<Browser>&, const ListValue&) {
    ZavRunner* runner = ZavRunner::Get();
    return BoolReply(runner && runner->HasUploadJobs());
  }

  std::optional<ListValue> On_HasUploadJobsJson(const RefPtr<Browser>&, const ListValue&) {
    ZavRunner* runner = ZavRunner::Get();
    std::string progress;
    const bool pending = runner && runner->HasUploadJobsJson(progress);
    ListValue reply;
    reply.SetBool(0, pending);
    reply.SetString(1, progress);
    return reply;
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_hasuploadjobs
}  // namespace zavenko
