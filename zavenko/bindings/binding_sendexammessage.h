// "JsExt.SendExamMessage" (also with "#" and a key), [int byte count, string text]: hands the
// text to the exam-lockdown program in a 1024-byte buffer (cut to 1023 bytes and a NUL), of
// which the page's count is sent, clamped to the buffer. Reply: [bool] true when the
// program's window was there and took the message. Another argument list gets no reply.
// Work on the file thread, which waits for the program's answer.
#pragma once

namespace zavenko {

class MessageDelegateSet;

namespace binding_sendexammessage {
void createBindingDelegates(MessageDelegateSet* set);
}  // namespace binding_sendexammessage

}  // namespace zavenko
