// "JsExt.HasUploadJobs" and "JsExt.HasUploadJobsJson" (each also with "#" and a key), no
// arguments: whether recording uploads are pending, and how far they have got. Replies:
// [bool] for the first; [bool, string progress record] for the second, the record being the
// core's JSON text ("totalupload", "uploaded", "totaluploadSize", "uploadedSize",
// "uploadid", "speed"). Work on the file thread.
#pragma once

namespace zavenko {

class MessageDelegateSet;

namespace binding_hasuploadjobs {
void createBindingDelegates(MessageDelegateSet* set);
}  // namespace binding_hasuploadjobs

}  // namespace zavenko
