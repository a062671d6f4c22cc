// "JsExt.CheckGrammarLib" (also with "#" and a key), no arguments: once per run, the items of
// the downloaded grammar libraries whose files are missing are marked as not downloaded.
// Reply: [bool] false, after the check (at once when it ran before). Work on the file thread.
#pragma once

namespace zavenko {

class MessageDelegateSet;

namespace binding_checkgrammarlib {
void createBindingDelegates(MessageDelegateSet* set);
}  // namespace binding_checkgrammarlib

}  // namespace zavenko
