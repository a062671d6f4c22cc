#include "zavenko/bindings/binding_stspeechevaluation.h"

#include "zavenko/bindings/unavailable_evaluator.h"
#include "zavenko/bridge/zav_message_delegate_set.h"

namespace zavenko {
namespace binding_stspeechevaluation {

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(MakeUnavailableEvaluator(
      {"JsExt.StSaveAudio", "JsExt.StSpeechEval", "JsExt.StSpeechEvalPlus",
       "JsExt.StSpeechEvalActivity", "JsExt.StSpeechEvalPlusActivity",
       "JsExt.StSpeechEvalPlusActivityABC", "JsExt.StSpeechEvalPartAbc",
       "JsExt.StSpeechEvalListenTest", "JsExt.StSpeechEvalCustom"},
      "JsExt.StSaveAudio", "the second cloud evaluation SDK is not available on this platform"));
}

}  // namespace binding_stspeechevaluation
}  // namespace zavenko
