// "JsExt.LoadResultWavList" (also with "#" and a key), no arguments: the core rebuilds its
// recording upload queue from the ready results and published dubbings. Reply: [bool] what
// the core answered. Work on the file thread.
#pragma once

namespace zavenko {

class MessageDelegateSet;

namespace binding_loadresultwavlist {
void createBindingDelegates(MessageDelegateSet* set);
}  // namespace binding_loadresultwavlist

}  // namespace zavenko
