// The local engine's evaluation requests. They arrive on UI, are checked there, scored on
// FILE, and stored and answered back on UI, where the result records are written.
#include "zavenko/bindings/binding_audio.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/call_guarded.h"
#include "engine/process_message.h"
#include "engine/thread.h"
#include "zavenko/bindings/binding_recordsave.h"
#include "zavenko/bridge/zav_message_delegate_set.h"
#include "zavenko/eval/score_formula.h"
#include "zavenko/eval/speech_engine.h"
#include "zavenko/eval/speech_text.h"
#include "zavenko/runner/zav_eval_params.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/json_text.h"
#include "zavenko/util/log_helper.h"
#include "zavenko/util/program_folders.h"

namespace zavenko {

using engine::Browser;
using engine::ListValue;
using engine::ProcessMessage;
using engine::RefPtr;
using engine::ValueType;

namespace binding_audio {
namespace {

// Scores recordings against a reference text for the page and turns raw samples into WAV files. An
// evaluation is parsed into an EvalRequest on arrival, and that value is copied into the tasks, so
// later steps need nothing from the message. Scoring yields a SpeechScore, which Finish converts,
// stores when asked, reports to the exam window and sends back under the request's own name.
// Saving audio is shorter: the FILE task sends its answer itself. Bad arguments are answered at
// once, before a task is posted.
const char kSaveAudio[] = "JsExt.SaveAudio";
// All these names lead to the same handler and the same scoring; the name only decides what the
// reply is called and what the log shows.
const char* const kEvalRequests[] = {"JsExt.SpeechEval",
                                     "JsExt.SpeechEvalPlus",
                                     "JsExt.SpeechEvalActivity",
                                     "JsExt.SpeechEvalPlusActivity",
                                     "JsExt.SpeechEvalPlusActivityABC",
                                     "JsExt.SpeechEvalPartAbc",
                                     "JsExt.SpeechEvalListenTest",
                                     "JsExt.SpeechEvalCustom"};
const char kBadArguments[] = "评测参数错误";
const char kSaveBadArguments[] = "保存录音参数错误";
const char kSaveFailed[] = "保存录音失败";
constexpr size_t kMaxRequestBytes = 64 * 1024;

// `wanted` tells a request without a "save" object from one whose object is empty: the latter is
// stored with zeros and an empty result id.
struct SaveFields {
  bool wanted = false;
  std::string result_uuid;
  int32_t obj_id = 0, unit_id = 0, unit_type = 0, action_type = 0, state = 0, file_no = 0;
};

// Filled by ParseRequest and then passed on by value. `wav_path` is the runner's answer for
// `wav_name`, and a full mark of 100 leaves the converted score unscaled.
struct EvalRequest {
  std::string name;  // the message name, key included
  std::string wav_name, wav_path, ref_text;
  double full_mark = 100;
  std::string unit_type, unit_id, sen_id;
  SaveFields save;
};

// A member as text: a string as it is, an integer in decimal; false for anything else.
bool TextOrInt(const rapidjson::Value& obj, const char* key, std::string* out) {
  auto it = obj.FindMember(key);
  // A missing member is accepted and leaves `out` untouched, so the caller's default stands. A
  // member that is present with null or a fraction such as 3.5 is refused.
  if (it == obj.MemberEnd()) return true;
  if (it->value.IsString()) {
    *out = std::string(it->value.GetString(), it->value.GetStringLength());
    return true;
  }
  if (it->value.IsInt64()) {
    *out = std::to_string(it->value.GetInt64());
    return true;
  }
  return false;
}

bool Int32(const rapidjson::Value& obj, const char* key, int32_t* out) {
  auto it = obj.FindMember(key);
  if (it == obj.MemberEnd()) return true;
  // IsInt also tests the range: 3000000000 is refused instead of being cut down to 32 bits.
  if (!it->value.IsInt()) return false;
  *out = it->value.GetInt();
  return true;
}

// Checks the page's argument once, here; the work further in trusts it.
bool ParseRequest(const ListValue& args, ZavRunner* runner, EvalRequest* r) {
  // The fields of `r` are filled while the checks go on, so after false it may be half filled and
  // must not be used.
  if (args.GetSize() != 1 || args.GetType(0) != ValueType::kString) return false;
  const std::string text = args.GetString(0);
  rapidjson::Document doc;
  // The size is tested before parsing, so an oversized text costs no parse.
  if (text.size() > kMaxRequestBytes || !ParseJsonText(text, doc) || !doc.IsObject()) return false;
  auto wav = doc.FindMember("wavName");
  auto ref = doc.FindMember("refText");
  if (wav == doc.MemberEnd() || !wav->value.IsString() || ref == doc.MemberEnd() ||
      !ref->value.IsString())
    return false;
  r->wav_name = std::string(wav->value.GetString(), wav->value.GetStringLength());
  r->ref_text = std::string(ref->value.GetString(), ref->value.GetStringLength());
  if (r->ref_text.size() > kMaxReferenceBytes) return false;
  r->wav_path = runner->GetRecordingPath(r->wav_name);
  // An empty path means that the runner gave no place for this name, and the whole request is
  // refused.
  if (r->wav_path.empty()) return false;
  auto mark = doc.FindMember("fullMark");
  if (mark != doc.MemberEnd()) {
    if (!mark->value.IsNumber()) return false;
    r->full_mark = mark->value.GetDouble();
    // Written as a negated range so that a NaN, for which both comparisons are false, is refused
    // too. Zero is refused, 1000 is accepted.
    if (!(r->full_mark > 0 && r->full_mark <= 1000)) return false;
  }
  // These outer ids are texts for the exam window. The "unitId" and "unitType" inside "save" are
  // separate 32-bit numbers for the stored record, and neither pair is copied to the other.
  if (!TextOrInt(doc, "unitType", &r->unit_type) || !TextOrInt(doc, "unitId", &r->unit_id) ||
      !TextOrInt(doc, "senId", &r->sen_id))
    return false;
  auto save = doc.FindMember("save");
  if (save != doc.MemberEnd()) {
    if (!save->value.IsObject()) return false;
    const rapidjson::Value& s = save->value;
    SaveFields& f = r->save;
    f.wanted = true;
    auto uuid = s.FindMember("resultUuid");
    if (uuid != s.MemberEnd()) {
      if (!uuid->value.IsString()) return false;
      f.result_uuid = std::string(uuid->value.GetString(), uuid->value.GetStringLength());
    }
    if (!Int32(s, "objId", &f.obj_id) || !Int32(s, "unitId", &f.unit_id) ||
        !Int32(s, "unitType", &f.unit_type) || !Int32(s, "actionType", &f.action_type) ||
        !Int32(s, "state", &f.state) || !Int32(s, "fileNo", &f.file_no))
      return false;
  }
  return true;
}

std::string OneDecimal(double v) {
  // Large enough for its one use: a converted score is at most 1000, which prints as "1000.0".
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// Halves go away from zero: 87.25 becomes 872.5, then 873, then 87.3.
double Round1(double v) { return std::round(v * 10.0) / 10.0; }

// The numbers are the engine's own, before the formula and the full mark, so "overall" can differ
// from the score text sent beside it. With a full mark of 5, an overall of 80 may stand next to a
// score of "4.0".
std::string DetailJson(const SpeechScore& s, const std::string& result_uuid) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
  w.StartObject();
  w.Key("overall");
  w.Double(Round1(s.overall));
  w.Key("accuracy");
  w.Double(Round1(s.accuracy));
  w.Key("completeness");
  w.Double(Round1(s.completeness));
  w.Key("fluency");
  w.Double(Round1(s.fluency));
  w.Key("words");
  w.StartArray();
  for (const SpeechWordScore& word : s.words) {
    w.StartObject();
    w.Key("word");
    w.String(word.text.c_str(), static_cast<rapidjson::SizeType>(word.text.size()));
    w.Key("score");
    w.Double(Round1(word.score));
    w.Key("read");
    w.Bool(word.read);
    w.Key("start");
    w.Int(word.start_ms);
    w.Key("end");
    w.Int(word.end_ms);
    w.EndObject();
  }
  w.EndArray();
  w.Key("durationMs");
  w.Int(s.duration_ms);
  // Without an id the key is left out altogether, which is how the page sees that nothing was
  // stored.
  if (!result_uuid.empty()) {
    w.Key("resultUuid");
    w.String(result_uuid.c_str(), static_cast<rapidjson::SizeType>(result_uuid.size()));
  }
  w.EndObject();
  return std::string(buffer.GetString(), buffer.GetSize());
}

// The engine's 0..100 score through the sentence's formula (found by its text, else by its
// number of words), clamped, then scaled by the item's full mark.
double ConvertScore(ZavRunner* runner, const EvalRequest& r, const SpeechScore& s) {
  double score = s.overall;
  std::string text = r.ref_text;
  EvalParams params = runner->FindEvalParamsByText(text);
  // The default parameters stand for "no match by text". The fallback counts the words in the
  // engine's result and does not split the reference text again.
  if (IsDefaultEvalParams(params))
    params = runner->FindEvalParamsByWordCount(static_cast<int32_t>(s.words.size()));
  // Kept apart from `score` so that a formula that cannot be evaluated leaves the engine's score
  // in place.
  double converted = 0;
  if (!params.formula.empty() && s.ok) {
    if (EvaluateScoreFormula(params.formula, score, &converted))
      score = converted;
    else
      ZAV_LOG("score formula not usable, score kept: %s", params.formula.c_str());
  }
  // Clamping has to come before scaling, because the limits belong to the 0..100 scale. A formula
  // result of 104 with a full mark of 5 becomes 100 and then 5.0.
  score = std::max(0.0, std::min(100.0, score));
  return score * r.full_mark / 100.0;
}

void Reply(const RefPtr<Browser>& browser, const std::string& name, const std::string& score,
           const std::string& detail, const std::string& error) {
  if (!browser) return;
  RefPtr<ProcessMessage> m = ProcessMessage::Create(name);
  m->GetArgumentList()->SetString(0, score);
  m->GetArgumentList()->SetString(1, detail);
  m->GetArgumentList()->SetString(2, error);
  browser->SendProcessMessage(m);
}

// UI: stores the result when asked, reports it to the exam window and answers the page.
void Finish(RefPtr<Browser> browser, const EvalRequest& r, const SpeechScore& s, int spend_ms) {
  // Looked up again because this runs in a later task than the request; without a runner the
  // evaluation ends here with no reply.
  ZavRunner* runner = ZavRunner::Get();
  if (!runner) return;
  // A recording that could not be read is no finished evaluation: nothing is stored.
  const bool finished = s.ok || s.error == kSpeechNoSpeech;
  // A recording without speech passes this test: it scores 0.0 and is stored and reported like any
  // other. Other failures stop here, so the exam window does not hear of them.
  if (!finished) {
    ZAV_LOG("%s: %s", r.name.c_str(), s.error.c_str());
    Reply(browser, r.name, "0.0", "", s.error);
    return;
  }
  // Without speech the formula is bypassed, so one with a constant term cannot lift silence above
  // zero.
  const double score = s.ok ? ConvertScore(runner, r, s) : 0.0;
  const std::string score_text = OneDecimal(score);
  std::string uuid;
  if (r.save.wanted) {
    const SaveFields& f = r.save;
    // The number is read back from the rounded text, so the record, the exam window and the page
    // agree: 87.26 is stored as 87.3, just as it is shown. A failed store is only logged, and the
    // page still gets its score.
    uuid = runner->SaveEvalScore(f.result_uuid, f.obj_id, f.unit_id, f.unit_type, f.action_type,
                                 std::stod(score_text), f.state, f.file_no);
    if (uuid.empty()) ZAV_LOG("%s: the result was not stored", r.name.c_str());
  }
  runner->SendEvalResultToExamWindowEx(r.unit_type, r.unit_id, r.sen_id, r.wav_path, "",
                                       std::stod(score_text), kLocalEvalType, spend_ms);
  Reply(browser, r.name, score_text, DetailJson(s, uuid), s.ok ? "" : s.error);
}

class AudioDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m) return false;
    const std::string& name = m->GetName();
    if (ClaimsRequest(name, kSaveAudio, false)) {
      On_SaveAudio(browser, name, m->args());
      return true;
    }
    for (const char* request : kEvalRequests) {
      if (ClaimsRequest(name, request, false)) {
        On_SpeechEval(browser, name, m->args());
        return true;
      }
    }
    return false;
  }

 private:
  static void On_SaveAudio(RefPtr<Browser> browser, const std::string& name, const ListValue& a) {
    ZavRunner* runner = ZavRunner::Get();
    // Captures copies of the browser reference and the name, because it is also called from the
    // FILE task, after this method has returned.
    auto answer = [browser, name](bool ok, const std::string& text, int64_t ms) {
      if (!browser) return;
      RefPtr<ProcessMessage> m = ProcessMessage::Create(name);
      m->GetArgumentList()->SetString(0, ok ? "ZAV_OK" : "ZAV_ERROR");
      m->GetArgumentList()->SetString(1, text);
      // The duration is sent only on success; a failure reply has two entries.
      if (ok) m->GetArgumentList()->SetInt(2, static_cast<int32_t>(ms));
      browser->SendProcessMessage(m);
    };
    // The count and types are tested before the values are read. Both names are joined to the temp
    // folder below, so each must be a plain file name. The rate may run from 8000 to 192000, both
    // ends included.
    if (!runner || a.GetSize() != 3 || a.GetType(0) != ValueType::kString ||
        a.GetType(1) != ValueType::kInt || a.GetType(2) != ValueType::kString ||
        !IsPlainFileName(a.GetString(0)) || !IsPlainFileName(a.GetString(2)) ||
        a.GetInt(1) < 8000 || a.GetInt(1) > 192000) {
      answer(false, kSaveBadArguments, 0);
      return;
    }
    // The paths are put together before posting, so the task does not need the runner.
    const std::string temp = JoinPath(runner->GetAppDir(), kTempFolder);
    const std::string raw = JoinPath(temp, a.GetString(0));
    const std::string wav = JoinPath(temp, a.GetString(2) + ".wav");
    // The page gets back the name it sent, without the extension: "take1" is written as take1.wav
    // and answered as "take1".
    const std::string saved = a.GetString(2);
    const int rate = a.GetInt(1);
    engine::PostTask(engine::ThreadId::FILE, [answer, raw, wav, saved, rate] {
      const int64_t ms = binding_recordsave::SaveRawAsWav(raw, rate, wav);
      // A negative value marks a failure; 0 ms still counts as saved.
      answer(ms >= 0, ms >= 0 ? saved : kSaveFailed, ms);
    });
  }

  static void On_SpeechEval(RefPtr<Browser> browser, const std::string& name, const ListValue& a) {
    ZavRunner* runner = ZavRunner::Get();
    EvalRequest request;
    request.name = name;
    // The runner is tested first because ParseRequest uses it without a check.
    if (!runner || !ParseRequest(a, runner, &request)) {
      Reply(browser, name, "0.0", "", kBadArguments);
      return;
    }
    const bool posted = engine::PostTask(engine::ThreadId::FILE, [browser, request] {
      // Taken inside the task, so the reported time covers the scoring and not the wait in the
      // queue. A steady clock keeps changes of the system time out of it.
      const auto t0 = std::chrono::steady_clock::now();
      SpeechScore score;
      engine::CallGuarded("speech evaluation",
                          [&] { score = ScoreSpeechFile(request.wav_path, request.ref_text); });
      // A failure must carry a text: an empty error is what a successful reply sends, so the page
      // could not tell them apart.
      if (!score.ok && score.error.empty()) score.error = kSpeechNotAligned;
      const int spend = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::steady_clock::now() - t0)
                                             .count());
      engine::PostTask(engine::ThreadId::UI, [browser, request, score, spend] {
        Finish(browser, request, score, spend);
      });
    });
    // Only a task that was not accepted is answered here; otherwise the reply is left to Finish.
    if (!posted) Reply(browser, name, "0.0", "", kSpeechNotAligned);
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new AudioDelegate()));
}

}  // namespace binding_audio
}  // namespace zavenko
