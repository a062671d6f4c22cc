// "JsExt.CheckListenLib" (also with "#" and a key), no arguments: once per run, the items of
// the downloaded listening libraries whose files are missing are marked as not downloaded.
// Reply: [bool] false, after the check (at once when it ran before). Work on the file thread.
#pragma once

namespace zavenko {

class MessageDelegateSet;

namespace binding_checklistenlib {
void createBindingDelegates(MessageDelegateSet* set);
}  // namespace binding_checklistenlib

}  // namespace zavenko
