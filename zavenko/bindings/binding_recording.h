// Recording in the browser process: "JsExt.Recording" captures the microphone on the
// browser's recording pool (a capture blocks its worker for its whole length, so it never
// runs on the UI or file thread), "JsExt.RecordingStop" ends the running capture early.
//
// "JsExt.Recording" (exact name), arguments [seconds: number, key: text]. The key is what
// `app.setMessageCallback("JsExt.Recording", ...)` answered; the replies are named by it
// (or "JsExt.Recording" when it is empty) and carry seven arguments:
//   [status, key, browser id, level, raw name, error, sample rate]
// status "ZAV_DECIBEL" with the live level 0..100, about ten times a second; then once
// "ZAV_OK" with the raw name (a file in "temp" of 16-bit mono samples at the sample rate,
// for "JsExt.RecordSave") or "ZAV_ERROR" with the error text. Wrong arguments answer
// "ZAV_ERROR" at once.
//
// "JsExt.RecordingStop" (exact name), no arguments: stops the running capture on the
// thread it arrives on; the capture then ends with its "ZAV_OK". Nothing is answered.
#pragma once

namespace zavenko {

class MessageDelegateSet;

namespace binding_recording {
void createBindingDelegates(MessageDelegateSet* set);
}  // namespace binding_recording

}  // namespace zavenko
