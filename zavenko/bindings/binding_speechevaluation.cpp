#include "zavenko/bindings/binding_speechevaluation.h"

#include "zavenko/bindings/unavailable_evaluator.h"
#include "zavenko/bridge/zav_message_delegate_set.h"

namespace zavenko {
namespace binding_speechevaluation {

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(MakeUnavailableEvaluator(
      {"JsExt.SpeechEvaluation", "JsExt.SpeechEvaluationPlus", "JsExt.SpeechEvaluationActivity",
       "JsExt.SpeechEvaluationPlusActivityABC", "JsExt.SpeechEvaluationPartAbc",
       "JsExt.SpeechEvaluationListenTest"},
      "", "the iFlytek evaluation client is not available on this platform"));
}

}  // namespace binding_speechevaluation
}  // namespace zavenko
