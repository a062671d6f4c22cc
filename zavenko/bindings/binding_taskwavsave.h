// "JsExt.TaskWavSave" (also with "#" and a key): turns the recordings of a saved result into
// the MP3 files that "JsExt.WavUpload" sends, one per item, under
// "task_wav_up/<resultUuid>", and stores the item list on the result's row.
//
// Arguments [resultUuid: text, user id: int, item list: text]; items are separated by ";",
// each of five "@" fields. The reply has the request's name and one bool: true when the
// files were made and the result's row took the list. Arguments of another shape, a
// resultUuid that is not a UUID or a user id other than the signed-in user's answer false
// with nothing on disk touched. The work runs on the file thread.
#pragma once

namespace zavenko {

class MessageDelegateSet;

namespace binding_taskwavsave {
void createBindingDelegates(MessageDelegateSet* set);
}  // namespace binding_taskwavsave

}  // namespace zavenko
