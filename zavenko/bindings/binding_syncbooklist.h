// "JsExt.SyncBookList" (also with "#" and a key), no arguments: the signed-in user's book
// catalogues from the service, page by page, and once per run the word-exercise and library
// catalogues of the resource server. Reply: [bool] true when the book list was stored to its
// last page and its stamp kept (the resource steps do not change it). Work on the file thread.
#pragma once

namespace zavenko {

class MessageDelegateSet;

namespace binding_syncbooklist {
void createBindingDelegates(MessageDelegateSet* set);
}  // namespace binding_syncbooklist

}  // namespace zavenko
