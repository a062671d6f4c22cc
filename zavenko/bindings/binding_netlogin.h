// "JsExt.NetLogin": a user signs in with a password, the hand-over token or the single-sign-on
// token (login types 2, 100 with its account list, 102). Arguments: [user name, password,
// remember, login type]. Reply: [bool signed in, message]; "Process.LoginInfo" reaches the
// renderers before it, and the exam-lockdown program gets the login notice.
#pragma once

namespace zavenko {

class MessageDelegateSet;

namespace binding_netlogin {
void createBindingDelegates(MessageDelegateSet* set);
}  // namespace binding_netlogin

}  // namespace zavenko
