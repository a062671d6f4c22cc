// "JsExt.SyncBookListTeacher" (also with "#" and a key), no arguments: the teacher's book
// catalogues, as "JsExt.SyncBookList" does for a pupil, with a second try after a failed
// transfer and up to three more after a refused reply. Reply: [bool] true when the book list
// was stored to its last page. Shares the once-per-run resource steps and the stamp.
#pragma once

namespace zavenko {

class MessageDelegateSet;

namespace binding_syncbooklistteacher {
void createBindingDelegates(MessageDelegateSet* set);
}  // namespace binding_syncbooklistteacher

}  // namespace zavenko
