// The two video-mix requests: the page's dubbing recording over a unit's background music,
// with the unit's video, into a new video the page can play.
//
// "JsExt.MixedMp3ToMp4" (also with "#" and a callback key), arguments
//   [unit id: int, unit type: int (13, 131 or 41), recording: text, music: text, video: text]
// "JsExt.ActivityMixedMp3ToMp4" (also with a key), arguments
//   [file id: text, recording: text, music: text, video: text]
// The recording is "<name>.wav" (a recording of "temp", found through the recording path)
// or "<name>.mp3" (a published dubbing in "film_wav_dl"). Music and video are file names
// inside the unit's folder ("unit_zip_dl/<type>/<id>") or the activity's folder
// ("unit_zip_dl/AcitivityRes/<file id>"); when either is empty both come from the folder's
// "data.json" ("cartoon": {"video", "bgMusic"}), or "list.xml" ("playUrl", "wavUrl") for
// type 13. Every name must be a plain file name. The output is ours: "temp/<UUID>.mp4"
// (".webm" for type 13).
// The reply has the request's name: ["ZAV_OK", address of the video under
// "vidavo://webapps/"] or ["ZAV_ERROR", error text]. The encoder runs on the file thread
// with a time-out of 30 s; only an encoder that ended well with a non-empty output counts.
#pragma once

namespace zavenko {

class MessageDelegateSet;

namespace binding_mixedmp3tomp4 {
void createBindingDelegates(MessageDelegateSet* set);
}  // namespace binding_mixedmp3tomp4

}  // namespace zavenko
