// The second cloud service's evaluation requests ("JsExt.StSaveAudio", "JsExt.StSpeechEval",
// "...Plus", "...Activity", "...PlusActivity", "...PlusActivityABC", "...PartAbc",
// "...ListenTest", "...Custom", also with "#" and a key). Its SDK cannot be built here, so
// each answers at once and logs why: "JsExt.StSaveAudio" ["ZAV_ERROR", "评测服务不可用"],
// the others ["0.0", "", "评测服务不可用"].
#pragma once

namespace zavenko {

class MessageDelegateSet;

namespace binding_stspeechevaluation {
void createBindingDelegates(MessageDelegateSet* set);
}  // namespace binding_stspeechevaluation

}  // namespace zavenko
