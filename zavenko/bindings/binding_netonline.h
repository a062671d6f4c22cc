// "JsExt.NetOnline" (and "JsExt.NetOnline#" with a key): does the service answer as itself?
// Arguments: none, or [int delay in ms] to start the check that much later. Reply: [bool
// online]. The core's online flag reads offline while the check runs and keeps its outcome.
#pragma once

namespace zavenko {

class MessageDelegateSet;

namespace binding_netonline {
void createBindingDelegates(MessageDelegateSet* set);
}  // namespace binding_netonline

}  // namespace zavenko
