// "JsExt.SyncResultList" (also with "#" and a key), [int switch]: sends the signed-in user's
// unsent results, dubbings, exam-paper scores and points records to the service; with the
// switch 1 it then brings back the result list and the shared dubbings. Reply: [bool] true
// when every upload was taken and (with the switch 1) a list came back whole. Any other
// argument list runs as the switch 0. All work on the file thread.
#pragma once

namespace zavenko {

class MessageDelegateSet;

namespace binding_syncresultlist {
void createBindingDelegates(MessageDelegateSet* set);
}  // namespace binding_syncresultlist

}  // namespace zavenko
