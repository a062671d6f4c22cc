// "JsExt.NetLoginTeacher": the teacher sign-in, as "JsExt.NetLogin" on the teacher action
// (login types 2 and 100, no account list, no notice to the exam-lockdown program).
// Arguments: [user name, password, remember, login type]. Reply: [bool signed in, message].
#pragma once

namespace zavenko {

class MessageDelegateSet;

namespace binding_netloginteacher {
void createBindingDelegates(MessageDelegateSet* set);
}  // namespace binding_netloginteacher

}  // namespace zavenko
