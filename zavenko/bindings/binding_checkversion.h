// "JsExt.CheckVersion", no arguments: the teacher version action for the user's city and
// name. Reply: [bool ok, "", "", "", "", "", false]. A newer version goes to the update
// checker before the reply.
#pragma once

namespace zavenko {

class MessageDelegateSet;

namespace binding_checkversion {
void createBindingDelegates(MessageDelegateSet* set);
}  // namespace binding_checkversion

}  // namespace zavenko
