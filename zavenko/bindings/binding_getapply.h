// "JsExt.GetApply", no arguments: the server's apply information for the signed-in user.
// Reply: [bool ok, the reply text as received] ("" unless the server accepted).
#pragma once

namespace zavenko {

class MessageDelegateSet;

namespace binding_getapply {
void createBindingDelegates(MessageDelegateSet* set);
}  // namespace binding_getapply

}  // namespace zavenko
