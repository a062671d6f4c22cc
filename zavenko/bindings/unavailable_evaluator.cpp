// Claims and answers on the thread the request arrives on (UI); nothing is posted.
#include "zavenko/bindings/unavailable_evaluator.h"

#include <string>
#include <utility>
#include <vector>

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/util/log_helper.h"

namespace zavenko {

const char kEvaluatorUnavailable[] = "评测服务不可用";

namespace {

using namespace handler_frame;

class UnavailableEvaluator : public BrowserMessageDelegate {
 public:
  UnavailableEvaluator(std::vector<std::string> requests, std::string save_audio, std::string why)
      : requests_(std::move(requests)), save_audio_(std::move(save_audio)), why_(std::move(why)) {}

  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m) return false;
    const std::string& name = m->GetName();
    for (const std::string& request : requests_) {
      if (!Claims(name, request.c_str())) continue;
      ZAV_LOG("%s: %s", name.c_str(), why_.c_str());
      ListValue reply;
      if (!save_audio_.empty() && request == save_audio_) {
        reply.SetString(0, "ZAV_ERROR");
        reply.SetString(1, kEvaluatorUnavailable);
      } else {
        reply.SetString(0, "0.0");
        reply.SetString(1, "");
        reply.SetString(2, kEvaluatorUnavailable);
      }
      Reply(browser, name, reply);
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
