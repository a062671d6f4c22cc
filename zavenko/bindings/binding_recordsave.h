// "JsExt.RecordSave" (also with "#" and a callback key): turns a raw recording into the
// recording WAV the pages and the upload find by name, 16000 Hz, mono, 16-bit.
//
// Arguments [raw name: text, sample rate: int, name: text]: the raw name and sample rate
// are those of the recording's "ZAV_OK"; both names are plain file names. The WAV is
// "temp/<name>.wav", written whole under a fresh name before it takes its place (samples
// at another rate are resampled). The raw file stays. The reply has the request's name:
//   ["ZAV_OK", name, length in milliseconds]   or   ["ZAV_ERROR", error text]
// The work runs on the file thread.
#pragma once

#include <cstdint>
#include <string>

#include "engine/browser.h"
#include "engine/ref_counted.h"
#include "engine/values.h"

namespace zavenko {

class MessageDelegateSet;

namespace binding_recordsave {
void createBindingDelegates(MessageDelegateSet* set);

// The request's work under the message name `name` (key included), shared with
// "JsExt.SaveAudio": `args` are checked where the request arrived and a wrong list is
// answered at once; the WAV is then written on FILE, which answers.
void SaveRecording(const engine::RefPtr<engine::Browser>& browser, const std::string& name,
                   const engine::ListValue& args);

// Writes `wav_path` from the raw samples at `raw_path`; the length in milliseconds, or -1
// with nothing left at `wav_path` (an older file there stays as it was).
int64_t SaveRawAsWav(const std::string& raw_path, int sample_rate, const std::string& wav_path);
}  // namespace binding_recordsave

}  // namespace zavenko
