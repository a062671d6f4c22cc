// "JsExt.ExportExamRecord" (also with "#" and a key), no arguments: the user picks a folder
// in the desktop's folder chooser ("选择考试录音保存文件夹", owned by the requesting window),
// and the exam recordings backup ("exam_backup" in the program folder) is copied into a new
// folder "zavenko/<uuid>" of it. Reply: [bool, string] true and the folder copied to, or
// false and "" (cancelled, or nothing to copy). The chooser is shown on UI and answers
// later; the copy and the reply run on the file thread, which is never held by the chooser.
#pragma once

namespace zavenko {

class MessageDelegateSet;

namespace binding_exportexamrecord {
void createBindingDelegates(MessageDelegateSet* set);
}  // namespace binding_exportexamrecord

}  // namespace zavenko
