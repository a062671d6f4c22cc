// "JsExt.GetVersion", no arguments: the server's general version action for the teacher
// client. Reply: [bool ok, versionNo, remark, updateUrl, int isForcibly]. A newer version
// goes to the update checker, which only reports it (it never downloads or runs anything).
#pragma once

namespace zavenko {

class MessageDelegateSet;

namespace binding_getversion {
void createBindingDelegates(MessageDelegateSet* set);
}  // namespace binding_getversion

}  // namespace zavenko
