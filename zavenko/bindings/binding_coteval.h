// "JsExt.CotEval" (also with "#" and a callback key): the maker's Part A/B/C evaluator. Its
// library and its external program cannot be built or run on this platform, so the request
// answers at once ["0.0", "", "评测服务不可用"] and logs why.
#pragma once

namespace zavenko {

class MessageDelegateSet;

namespace binding_coteval {
void createBindingDelegates(MessageDelegateSet* set);
}  // namespace binding_coteval

}  // namespace zavenko
