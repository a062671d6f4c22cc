#include "zavenko/bindings/binding_sendexammessage.h"

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/util/exam_window_notice.h"

namespace zavenko {
namespace binding_sendexammessage {
namespace {

using namespace handler_frame;

const char kSendExamMessage[] = "JsExt.SendExamMessage";

class MessageRouterDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m || !Claims(m->GetName(), kSendExamMessage)) return false;
    if (HasLayout(m->args(), {ValueType::kInt, ValueType::kString})) On_SendExamMessage(browser, m);
    return true;
  }

  void On_SendExamMessage(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) {
    if (!OnFileThread(this, &MessageRouterDelegate::On_SendExamMessage, browser, m,
                      Carry::kArguments))
      return;
    const std::string bytes = BuildDirectExamMessage(m->args().GetString(1), m->args().GetInt(0));
    ListValue reply;
    reply.SetBool(0, SendExamNotice(kExamNoticeMessage, bytes, kExamNoticeTimeoutMs));
    Reply(browser, m->GetName(), reply);
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_sendexammessage
}  // namespace zavenko
