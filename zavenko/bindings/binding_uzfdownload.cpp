// Dispatch on UI, where the download job is queued; the job runs on the unit-download pool.
#include "zavenko/bindings/binding_uzfdownload.h"

#include <string>

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/net/download_progress.h"
#include "zavenko/net/unit_download.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace binding_uzfdownload {
namespace {

using namespace handler_frame;

const char kUzfDownload[] = "JsExt.UzfDownload";

class MessageRouterDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m || !Claims(m->GetName(), kUzfDownload, /*exact_only=*/true)) return false;
    On_UzfDownload(browser, m);
    return true;
  }
};

}  // namespace

void On_UzfDownload(RefPtr<Browser> browser, RefPtr<ProcessMessage> message) {
  const ListValue& a = message->args();
  const bool with_paras =
      HasLayout(a, {ValueType::kInt, ValueType::kInt, ValueType::kString, ValueType::kString});
  if (!with_paras && !HasLayout(a, {ValueType::kInt, ValueType::kInt, ValueType::kString})) return;
  const int32_t unit_type = a.GetInt(0);
  const int32_t unit_id = a.GetInt(1);
  const std::string remote_path = a.GetString(2);
  const std::string paras_ext = with_paras ? a.GetString(3) : std::string();
  ZavRunner* runner = ZavRunner::Get();
  if (runner && runner->PostUnitDownloadJob(message->GetName(), browser, &do_uzfdownload, unit_type,
                                            unit_id, remote_path, paras_ext))
    return;
  DownloadProgressContext refusal;
  refusal.msgName = message->GetName();
  refusal.browser = browser;
  refusal.unitType = unit_type;
  refusal.unitId = unit_id;
  send_download_reply(refusal, "ZAV_ERROR");
}

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_uzfdownload
}  // namespace zavenko
