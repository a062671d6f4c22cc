// Dispatchers on UI; the exchanges and the points table run on FILE.
#include "zavenko/bindings/binding_getintegrationvalue.h"

#include <exception>
#include <string>

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/net/notice_points_requests.h"
#include "zavenko/net/settings_requests.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace binding_getintegrationvalue {
namespace {

using namespace handler_frame;

const char kGetIntegrationValue[] = "JsExt.GetIntegrationValue";
const char kGetSpecialTrainList[] = "JsExt.GetSpecialTrainList";

// Far more ids than a page lists at once.
constexpr size_t kMaxRelationIdsText = 4096;

// One or more decimal ids joined by "@", nothing else: the page's text goes into a server
// address, and the points table is keyed by these numbers.
bool IsRelationIdList(const std::string& text) {
  if (text.empty() || text.size() > kMaxRelationIdsText) return false;
  size_t digits = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      if (++digits > 9) return false;  // stays a 32-bit id
    } else if (c == '@' && digits > 0) {
      digits = 0;
    } else {
      return false;
    }
  }
  return digits > 0;
}

ListValue Answer(bool ok, const std::string& text) {
  ListValue reply;
  reply.SetBool(0, ok);
  reply.SetString(1, text);
  return reply;
}

class MessageRouterDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m) return false;
    if (Claims(m->GetName(), kGetIntegrationValue)) {
      On_GetIntegrationValue(browser, m);
    } else if (Claims(m->GetName(), kGetSpecialTrainList)) {
      On_GetSpecialTrainList(browser, m);
    } else {
      return false;
    }
    return true;
  }

  void On_GetIntegrationValue(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) {
    if (!HasLayout(m->args(), {ValueType::kInt, ValueType::kString})) return;
    if (!OnFileThread(this, &MessageRouterDelegate::On_GetIntegrationValue, browser, m,
                      Carry::kArguments))
      return;
    bool ok = false;
    std::string text;
    const std::string ids = m->args().GetString(1);
    ZavRunner* runner = ZavRunner::Get();
    if (runner && IsRelationIdList(ids)) {
      GetIntegrationValueRequest request(runner->GetApiUrl());
      request.SetParams(runner->GetCurUserId(), m->args().GetInt(0), ids);
      try {
        if (request.ExecuteGet() && request.IsCodeOk()) ok = request.Parse(&text);
      } catch (const std::exception&) {
        ok = false;
      }
      if (!ok) text.clear();
    }
    Reply(browser, m->GetName(), Answer(ok, text));
  }

  void On_GetSpecialTrainList(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) {
    if (!HasLayout(m->args(), {ValueType::kInt})) return;
    if (!OnFileThread(this, &MessageRouterDelegate::On_GetSpecialTrainList, browser, m,
                      Carry::kArguments))
      return;
    bool ok = false;
    std::string text;
    if (ZavRunner* runner = ZavRunner::Get()) {
      GetSpecialTrainingListRequest request(runner->GetApiUrl());
      request.SetParams(runner->GetCurUserId(), m->args().GetInt(0));
      if (request.ExecuteGet() && request.IsCodeOk()) ok = request.GetDataJson(&text);
      if (!ok) text.clear();
    }
    Reply(browser, m->GetName(), Answer(ok, text));
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_getintegrationvalue
}  // namespace zavenko
