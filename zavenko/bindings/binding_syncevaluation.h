// "JsExt.SyncEvaluation" (also with "#" and a key), no arguments: the evaluation papers of the
// signed-in user from the service, with the list's stamp. Reply: [bool] true when the list
// was stored to its last page and its new stamp kept. Work on the file thread.
#pragma once

namespace zavenko {

class MessageDelegateSet;

namespace binding_syncevaluation {
void createBindingDelegates(MessageDelegateSet* set);
}  // namespace binding_syncevaluation

}  // namespace zavenko
