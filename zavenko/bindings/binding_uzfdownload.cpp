#include "zavenko/bindings/binding_uzfdownload.h"

#include <string>

#include "zavenko/bridge/zav_message_delegate_set.h"
#include "zavenko/net/download_progress.h"
#include "zavenko/net/unit_download.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {

using engine::Browser;
using engine::ListValue;
using engine::ProcessMessage;
using engine::RefPtr;
using engine::ValueType;

namespace binding_uzfdownload {
namespace {

const char kUzfDownload[] = "JsExt.UzfDownload";

class MessageRouterDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m || m->GetName() != kUzfDownload) return false;
    On_UzfDownload(browser, m);
    return true;
  }
};

}  // namespace

void On_UzfDownload(RefPtr<Browser> browser, RefPtr<ProcessMessage> message) {
  const ListValue& a = message->args();
  const size_t n = a.GetSize();
  if (n != 3 && n != 4) return;
  if (a.GetType(0) != ValueType::kInt || a.GetType(1) != ValueType::kInt ||
      a.GetType(2) != ValueType::kString || (n == 4 && a.GetType(3) != ValueType::kString))
    return;
  const int32_t unit_type = a.GetInt(0);
  const int32_t unit_id = a.GetInt(1);
  const std::string remote_path = a.GetString(2);
  const std::string paras_ext = n == 4 ? a.GetString(3) : std::string();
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
