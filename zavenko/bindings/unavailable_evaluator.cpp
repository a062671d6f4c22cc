#include "zavenko/bindings/unavailable_evaluator.h"

#include "engine/process_message.h"
#include "zavenko/bridge/zav_message_delegate_set.h"
#include "zavenko/util/log_helper.h"

namespace zavenko {

const char kEvaluatorUnavailable[] = "评测服务不可用";

namespace {

using engine::Browser;
using engine::ProcessMessage;
using engine::RefPtr;

class UnavailableEvaluator : public BrowserMessageDelegate {
 public:
  UnavailableEvaluator(std::vector<std::string> requests, std::string save_audio, std::string why)
      : requests_(std::move(requests)), save_audio_(std::move(save_audio)), why_(std::move(why)) {}

  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m) return false;
    const std::string& name = m->GetName();
    for (const std::string& request : requests_) {
      if (!ClaimsRequest(name, request, false)) continue;
      ZAV_LOG("%s: %s", name.c_str(), why_.c_str());
      if (!browser) return true;
      RefPtr<ProcessMessage> reply = ProcessMessage::Create(name);
      if (!save_audio_.empty() && request == save_audio_) {
        reply->GetArgumentList()->SetString(0, "ZAV_ERROR");
        reply->GetArgumentList()->SetString(1, kEvaluatorUnavailable);
      } else {
        reply->GetArgumentList()->SetString(0, "0.0");
        reply->GetArgumentList()->SetString(1, "");
        reply->GetArgumentList()->SetString(2, kEvaluatorUnavailable);
      }
      browser->SendProcessMessage(reply);
      return true;
    }
    return false;
  }

 private:
  const std::vector<std::string> requests_;
  const std::string save_audio_;
  const std::string why_;
};

}  // namespace

RefPtr<BrowserMessageDelegate> MakeUnavailableEvaluator(std::vector<std::string> requests,
                                                        std::string save_audio, std::string why) {
  return RefPtr<BrowserMessageDelegate>(
      new UnavailableEvaluator(std::move(requests), std::move(save_audio), std::move(why)));
}

}  // namespace zavenko
