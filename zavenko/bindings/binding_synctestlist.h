// "JsExt.SyncTestList" (also with "#" and a key), no arguments: brings the signed-in user's
// assigned tests with their papers from the server into the user's database, paged from the stored
// stamp. The reply has the request's name and one bool: true when the list was stored whole.
// A sync given up part-way stores nothing and keeps the old stamp. The pages are walked on
// the file thread, one task a page.
#pragma once

namespace zavenko {

class MessageDelegateSet;

namespace binding_synctestlist {
void createBindingDelegates(MessageDelegateSet* set);
}  // namespace binding_synctestlist

}  // namespace zavenko
