// Dispatch on UI; the notice is sent to the exam window from FILE, which waits for it and
// replies.
#include "zavenko/bindings/binding_sendexammessage.h"

#include <string>

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/util/exam_window_notice.h"

namespace zavenko {
namespace binding_sendexammessage {
namespace {

using namespace handler_frame;

const char kSendExamMessage[] = "JsExt.SendExamMessage";

class MessageRouterDelegate : public FileRequestDelegate<MessageRouterDelegate> {
 public:
  MessageRouterDelegate() {
    Accept(kSendExamMessage, {ValueType::kInt, ValueType::kString},
           &MessageRouterDelegate::On_SendExamMessage);
  }

 private:
  std::optional<ListValue> On_SendExamMessage(const RefPtr<Browser>&, const ListValue& args) {
    const std::string bytes = BuildDirectExamMessage(args.GetString(1), args.GetInt(0));
    return BoolReply(SendExamNotice(kExamNoticeMessage, bytes, kExamNoticeTimeoutMs));
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_sendexammessage
}  // namespace zavenko
