// "JsExt.GetMenu", no arguments: the teacher's menu text from the interface server, kept in
// the user's database so that the stored one answers while the server cannot be reached.
// Reply: [bool ok, menu].
#pragma once

namespace zavenko {

class MessageDelegateSet;

namespace binding_getmenu {
void createBindingDelegates(MessageDelegateSet* set);
}  // namespace binding_getmenu

}  // namespace zavenko
