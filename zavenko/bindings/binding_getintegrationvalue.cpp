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

class MessageRouterDelegate : public FileRequestDelegate<MessageRouterDelegate> {
 public:
  MessageRouterDelegate() {
    Accept(kGetIntegrationValue, {ValueType::kInt, ValueType::kString},
           &MessageRouterDelegate::On_GetIntegrationValue);
    Accept(kGetSpecialTrainList, {ValueType::kInt}, &MessageRouterDelegate::On_GetSpecialTrainList);
  }

 private:
  std::optional<ListValue> On_GetIntegrationValue(const RefPtr<Browser>&, const ListValue& args) {
    bool ok = false;
    std::string text;
    const std::string ids = args.GetString(1);
    ZavRunner* runner = ZavRunner::Get();
    if (runner && IsRelationIdList(ids)) {
      GetIntegrationValueRequest request(runner->GetApiUrl());
      request.SetParams(runner->GetCurUserId(), args.GetInt(0), ids);
      try {
        if (request.ExecuteGet() && request.IsCodeOk()) ok = request.Parse(&text);
      } catch (const std::exception&) {
        ok = false;
      }
      if (!ok) text.clear();
    }
    return Answer(ok, text);
  }

  std::optional<ListValue> On_GetSpecialTrainList(const RefPtr<Browser>&, const ListValue& args) {
    bool ok = false;
    std::string text;
    if (ZavRunner* runner = ZavRunner::Get()) {
      GetSpecialTrainingListRequest request(runner->GetApiUrl());
      request.SetParams(runner->GetCurUserId(), args.GetInt(0));
      if (request.ExecuteGet() && request.IsCodeOk()) ok = request.GetDataJson(&text);
      if (!ok) text.clear();
    }
    return Answer(ok, text);
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_getintegrationvalue
}  // namespace zavenko
