// The iFlytek cloud evaluation requests ("JsExt.SpeechEvaluation", "...Plus", "...Activity",
// "...PlusActivityABC", "...PartAbc", "...ListenTest", also with "#" and a key). The
// vendor's client library exists for Windows only, so each answers at once
// ["0.0", "", "评测服务不可用"] and logs why; the evaluation settings lead the pages to the
// local engine instead.
#pragma once

namespace zavenko {

class MessageDelegateSet;

namespace binding_speechevaluation {
void createBindingDelegates(MessageDelegateSet* set);
}  // namespace binding_speechevaluation

}  // namespace zavenko
