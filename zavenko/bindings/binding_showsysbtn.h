// "JsExt.ShowSysBtn" (also with "#" and a key), [bool]: acknowledged, nothing shown. Reply:
// [bool] false, always. Another argument list gets no reply.
#pragma once

namespace zavenko {

class MessageDelegateSet;

namespace binding_showsysbtn {
void createBindingDelegates(MessageDelegateSet* set);
}  // namespace binding_showsysbtn

}  // namespace zavenko
