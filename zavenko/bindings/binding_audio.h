// The local engine's requests: "JsExt.SaveAudio" and the eight "JsExt.SpeechEval..."
// requests (each also with "#" and a callback key).
//
// "JsExt.SaveAudio": as "JsExt.RecordSave": arguments [raw name: text, sample rate: int,
// name: text]; reply ["ZAV_OK", name, length in ms] or ["ZAV_ERROR", error text].
//
// "JsExt.SpeechEval", "JsExt.SpeechEvalPlus", "JsExt.SpeechEvalActivity",
// "JsExt.SpeechEvalPlusActivity", "JsExt.SpeechEvalPlusActivityABC",
// "JsExt.SpeechEvalPartAbc", "JsExt.SpeechEvalListenTest", "JsExt.SpeechEvalCustom" all take
// one argument, a JSON object text:
//   "wavName"   text, required: the recording's plain name as "JsExt.RecordSave" wrote it
//               (the file is "temp/<wavName>.wav", or the pending copy of that name)
//   "refText"   text, required: the reference text; punctuation, speaker labels and
//               Chinese notes are ignored and numbers may be read in any usual way
//   "fullMark"  number, optional (default 100, above 0 and at most 1000)
//   "unitType", "unitId", "senId"  optional texts or integers, for the exam window's report
//   "save"      optional object: "resultUuid" (text), "objId", "unitId", "unitType",
//               "actionType", "state", "fileNo" (integers, 0 when missing); when present
//               the scaled score is stored as a result record (SaveEvalScore)
// The reply has the request's name and three texts: [score, detail, error].
//   score   the overall score, converted by the sentence's score formula when the service
//           gave one, clamped to 0..100, scaled by fullMark/100, with one decimal ("85.5")
//   detail  a JSON object: "overall", "accuracy", "completeness", "fluency" (0..100, one
//           decimal, before the formula and the full mark), "words": [{"word", "score",
//           "read", "start", "end"}] (times in ms), "durationMs", and "resultUuid" when
//           a result was stored; "" when the request itself was wrong
//   error   "" on success; else the reason: bad arguments, missing or unreadable recording,
//           "没有检测到语音" for a silent recording (score "0.0"), engine failures
// Scoring runs on FILE; the result is stored and the reply sent from UI.
#pragma once

#include <string>

namespace zavenko {

class MessageDelegateSet;

namespace binding_audio {
void createBindingDelegates(MessageDelegateSet* set);
}  // namespace binding_audio

}  // namespace zavenko
