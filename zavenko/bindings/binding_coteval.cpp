#include "zavenko/bindings/binding_coteval.h"

#include "zavenko/bindings/unavailable_evaluator.h"
#include "zavenko/bridge/zav_message_delegate_set.h"

namespace zavenko {
namespace binding_coteval {

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(MakeUnavailableEvaluator(
      {"JsExt.CotEval"}, "",
      "the maker's evaluation library and its external evaluator do not exist on this "
      "platform"));
}

}  // namespace binding_coteval
}  // namespace zavenko
