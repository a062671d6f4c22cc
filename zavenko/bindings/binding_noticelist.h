// The notice requests of the message pages:
//   "JsExt.NoticeList"  no arguments -> [bool ok, int unread count, notice list JSON]
//       the user's notices merged into the user's database (a notice read here stays read);
//   "JsExt.ReadNotice"  [int notice id] -> [bool ok]  tells the server; changes nothing here.
#pragma once

namespace zavenko {

class MessageDelegateSet;

namespace binding_noticelist {
void createBindingDelegates(MessageDelegateSet* set);
}  // namespace binding_noticelist

}  // namespace zavenko
