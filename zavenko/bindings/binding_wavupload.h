// "JsExt.WavUpload" (also with "#" and a key): uploads one result MP3 prepared by
// "JsExt.TaskWavSave", either to object storage (when the sign-in gave complete object-storage
// settings) or as a multipart form to the server's "index.do?action=sendData".
//
// Arguments [result WAV name: text, uploadId: int]. The name is
// "<resultUuid>@<user id>@<five item fields>"; its MP3 is
// "task_wav_up/<resultUuid>/<name>.mp3". Every message back has the request's name and
//   [uploadId, name, speed, status]
// status "ZAV_OK" or "ZAV_ERROR" once at the end, or the percentage sent so far ("0" to
// "100", at most one a second, HTTP uploads with an uploadId other than 0 only); speed is
// bytes per second in progress messages, kilobytes per second in an object-storage "ZAV_OK",
// else 0. Arguments of another shape get no answer.
//
// The request is checked on UI and only queues a job on the upload pool (two at once, twenty
// waiting); the transfer and its messages run on the pool's worker.
#pragma once

#include <cstdint>

namespace zavenko {

class MessageDelegateSet;

namespace binding_wavupload {
void createBindingDelegates(MessageDelegateSet* set);

// Kilobytes per second of an object-storage put of `bytes` that took `elapsed_ms`; the whole
// kilobytes when no time was measured.
int32_t ObjectStorageSpeed(uint64_t bytes, int64_t elapsed_ms);
}  // namespace binding_wavupload

}  // namespace zavenko
