// "JsExt.SyncTaskList" (also with "#" and a key), no arguments: brings the signed-in user's
// homework tasks, then the remarks on them, from the server into the user's database, each
// list paged from its own stored stamp. The reply has the request's name and one bool: true
// when both lists were stored whole. A list given up part-way stores nothing and keeps its
// old stamp; the other list still runs. The pages are walked on the file thread, one task
// a page, so other requests are answered between them.
#pragma once

namespace zavenko {

class MessageDelegateSet;

namespace binding_synctasklist {
void createBindingDelegates(MessageDelegateSet* set);
}  // namespace binding_synctasklist

}  // namespace zavenko
