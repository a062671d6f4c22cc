// The renderer's relays of long-running page work: unit downloads and recording uploads go
// to the browser as messages, recordings run on this renderer's own recording pool, and the
// progress and result messages reach every page callback registered for that work, inside
// the callback's own context.
//
// Threads: the three callback maps live on RENDERER. The recording job and the recorder's
// level callback run on other threads and reach the maps only through
// DispatchRecordingMessage, which moves to RENDERER.
#include <map>
#include <utility>
#include <vector>

#include "engine/js.h"
#include "engine/process_message.h"
#include "engine/thread.h"
#include "zavenko/audio/zav_recording.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/runner/zav_uuid.h"
#include "zavenko/runner/zav_v8_list.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/program_folders.h"
#include "zavenko/util/string_util.h"

namespace zavenko {

using engine::JsContext;
using engine::JsValue;
using engine::ListValue;
using engine::ProcessMessage;
using engine::RefPtr;
using engine::ValueType;

namespace {

const char kUzfDownload[] = "JsExt.UzfDownload";
const char kWavUpload[] = "JsExt.WavUpload";
const char kRecording[] = "JsExt.Recording";
const char kZavOk[] = "ZAV_OK";
const char kZavError[] = "ZAV_ERROR";
const char kZavDecibel[] = "ZAV_DECIBEL";
const char kRecordingQueueFailed[] = "加入录音线程失败";

bool HasTypes(const ListValue& args, std::initializer_list<ValueType> types) {
  if (args.GetSize() != types.size()) return false;
  size_t i = 0;
  for (ValueType t : types)
    if (args.GetType(i++) != t) return false;
  return true;
}

bool IsFinal(const std::string& status) { return status == kZavOk || status == kZavError; }

bool IsCallable(const RefPtr<JsValue>& function) { return function && function->IsFunction(); }

}  // namespace

void SetV8ArrayItemFromList(const ListValue& list, size_t index, const RefPtr<JsValue>& array) {
  RefPtr<JsValue> v;
  switch (list.GetType(index)) {
    case ValueType::kBool:
      v = JsValue::CreateBool(list.GetBool(index));
      break;
    case ValueType::kInt:
      v = JsValue::CreateInt(list.GetInt(index));
      break;
    case ValueType::kDouble:
      v = JsValue::CreateDouble(list.GetDouble(index));
      break;
    case ValueType::kString:
      v = JsValue::CreateString(list.GetString(index));
      break;
    case ValueType::kList: {
      ListValue nested = list.GetList(index);
      v = JsValue::CreateArray(static_cast<int>(nested.GetSize()));
      SetV8ArrayFromList(nested, v);
      break;
    }
    default:
      v = JsValue::CreateNull();
      break;
  }
  array->SetValue(static_cast<int>(index), v);
}

void SetV8ArrayFromList(const ListValue& list, const RefPtr<JsValue>& array) {
  if (!array || !array->IsArray()) return;
  for (size_t i = 0; i < list.GetSize(); ++i) SetV8ArrayItemFromList(list, i, array);
}

struct ZavRunner::RendererRelays {
  using Entry = std::pair<RefPtr<JsContext>, RefPtr<JsValue>>;
  using Group = std::map<std::pair<std::string, int32_t>, Entry>;  // (key, browser id)

  std::map<std::pair<int32_t, int32_t>, Group> downloads;    // (unit type, unit id)
  std::map<std::pair<int32_t, std::string>, Group> uploads;  // (upload id, recording name)
  Group recordings;

  static void RemoveContext(Group& group, const RefPtr<JsContext>& context) {
    for (auto it = group.begin(); it != group.end();) {
      if (it->second.first && it->second.first->IsSame(context))
        it = group.erase(it);
      else
        ++it;
    }
  }

  // The callback's answer is of no concern to the relay.
  static void Call(const Entry& entry, const RefPtr<ProcessMessage>& message) {
    const RefPtr<JsContext>& context = entry.first;
    if (!context || !context->IsValid() || !IsCallable(entry.second) || !context->Enter()) return;
    RefPtr<JsValue> array = JsValue::CreateArray(static_cast<int>(message->args().GetSize()));
    SetV8ArrayFromList(message->args(), array);
    entry.second->ExecuteFunctionWithContext(context, nullptr,
                                             {JsValue::CreateString(message->GetName()), array});
    context->Exit();
  }

  // Called on a copy: a callback may change the group it belongs to.
  static void CallAll(Group group, const RefPtr<ProcessMessage>& message) {
    for (auto& e : group) Call(e.second, message);
  }
};

ZavRunner::RendererRelays& ZavRunner::Relays() {
  if (!relays_) relays_ = std::make_shared<RendererRelays>();
  return *relays_;
}

// ---- unit downloads ------------------------------------------------------------------------

std::string ZavRunner::DownloadUnitZipFile(int32_t unit_type, int32_t unit_id,
                                           const std::string& remote_path, const std::string& extra,
                                           int32_t browser_id, const RefPtr<JsContext>& context,
                                           const RefPtr<JsValue>& function, int32_t* percent) {
  bool ready = false;
  int32_t current = 0;
  bool is_new = false;
  {
    ScopedLock lock(&unit_map_lock_);
    auto it = unit_zip_files_.find({unit_type, unit_id});
    if (it == unit_zip_files_.end()) {
      is_new = true;
      // The ready-marking knows each unit type's folder; the entry then waits for the
      // browser's download to finish.
      MarkUnitZipFileReady(unit_type, unit_id);
      UnitZipFileState& state = unit_zip_files_[{unit_type, unit_id}];
      state.unitType = unit_type;
      state.unitId = unit_id;
      if (state.folder.empty()) {
        state.folder =
            JoinPath(JoinPath(JoinPath(GetAppDir(), kUnitZipFolder), std::to_string(unit_type)),
                     std::to_string(unit_id));
      }
      state.ready = false;
      state.percent = 0;
    } else {
      ready = it->second.ready;
      current = it->second.percent;
    }
  }
  if (is_new) {
    RefPtr<engine::Browser> browser = context ? context->GetBrowser() : nullptr;
    if (browser) {
      RefPtr<ProcessMessage> m = ProcessMessage::Create(kUzfDownload);
      ListValue* a = m->GetArgumentList();
      a->SetInt(0, unit_type);
      a->SetInt(1, unit_id);
      a->SetString(2, remote_path);
      if (!extra.empty()) a->SetString(3, extra);
      browser->SendProcessMessage(m);
    }
  }
  if (percent) *percent = current;
  if (ready || !IsCallable(function)) return std::string();
  std::string key = std::string("uzf_dl#") + NewUuidText();
  Relays().downloads[{unit_type, unit_id}][{key, browser_id}] = {context, function};
  return key;
}

void ZavRunner::OnUzfDownloadMessage(const RefPtr<ProcessMessage>& message) {
  if (!message || message->GetName() != kUzfDownload ||
      !HasTypes(message->args(), {ValueType::kInt, ValueType::kInt, ValueType::kString})) {
    return;
  }
  const int32_t unit_type = message->args().GetInt(0);
  const int32_t unit_id = message->args().GetInt(1);
  const std::string status = message->args().GetString(2);
  RendererRelays& relays = Relays();
  auto group = relays.downloads.find({unit_type, unit_id});
  if (group != relays.downloads.end()) RendererRelays::CallAll(group->second, message);
  {
    ScopedLock lock(&unit_map_lock_);
    auto it = unit_zip_files_.find({unit_type, unit_id});
    if (status == kZavError) {
      if (it != unit_zip_files_.end()) unit_zip_files_.erase(it);
    } else if (status == kZavOk) {
      if (it != unit_zip_files_.end()) {
        if (unit_id < 0) {
          unit_zip_files_.erase(it);
        } else {
          it->second.ready = true;
          it->second.percent = 100;
        }
      }
    } else {
      if (it != unit_zip_files_.end())
        it->second.percent = static_cast<int32_t>(ReadLeadingInt64(status));
      return;
    }
  }
  relays.downloads.erase({unit_type, unit_id});
}

bool ZavRunner::RemoveUzfDownloadCallback(int32_t unit_type, int32_t unit_id,
                                          const std::string& key, int32_t browser_id) {
  RendererRelays& relays = Relays();
  auto group = relays.downloads.find({unit_type, unit_id});
  if (group == relays.downloads.end()) return false;
  return group->second.erase({key, browser_id}) > 0;
}

bool ZavRunner::RemoveAllUzfDownloadCallback(const RefPtr<JsContext>& context) {
  for (auto& group : Relays().downloads) RendererRelays::RemoveContext(group.second, context);
  return true;
}

// ---- recording uploads ---------------------------------------------------------------------

std::string ZavRunner::UploadWavFile(int32_t upload_id, const std::string& recording_name,
                                     int32_t browser_id, const RefPtr<JsContext>& context,
                                     const RefPtr<JsValue>& function) {
  RefPtr<engine::Browser> browser = context ? context->GetBrowser() : nullptr;
  if (browser) {
    RefPtr<ProcessMessage> m = ProcessMessage::Create(kWavUpload);
    m->GetArgumentList()->SetString(0, recording_name);
    m->GetArgumentList()->SetInt(1, upload_id);
    browser->SendProcessMessage(m);
  }
  if (!IsCallable(function)) return std::string();
  std::string key = std::string("uploadwf_dl#") + NewUuidText();
  Relays().uploads[{upload_id, recording_name}][{key, browser_id}] = {context, function};
  return key;
}

void ZavRunner::OnWavUploadMessage(const RefPtr<ProcessMessage>& message) {
  if (!message || message->GetName() != kWavUpload ||
      !HasTypes(message->args(),
                {ValueType::kInt, ValueType::kString, ValueType::kInt, ValueType::kString})) {
    return;
  }
  RendererRelays& relays = Relays();
  std::pair<int32_t, std::string> id(message->args().GetInt(0), message->args().GetString(1));
  auto group = relays.uploads.find(id);
  if (group != relays.uploads.end()) RendererRelays::CallAll(group->second, message);
  if (IsFinal(message->args().GetString(3))) relays.uploads.erase(id);
}

bool ZavRunner::RemoveWavUploadCallbacks(const RefPtr<JsContext>& context) {
  for (auto& group : Relays().uploads) RendererRelays::RemoveContext(group.second, context);
  return true;
}

// ---- recordings ----------------------------------------------------------------------------

namespace {

RefPtr<ProcessMessage> RecordingMessage(const std::string& name, const std::string& status,
                                        const std::string& key, int32_t browser_id, int32_t level,
                                        const std::string& raw_name, const std::string& error,
                                        int32_t sample_rate) {
  RefPtr<ProcessMessage> m = ProcessMessage::Create(name);
  ListValue* a = m->GetArgumentList();
  a->SetString(0, status);
  a->SetString(1, key);
  a->SetInt(2, browser_id);
  a->SetInt(3, level);
  a->SetString(4, raw_name);
  a->SetString(5, error);
  a->SetInt(6, sample_rate);
  return m;
}

void RecordingLevelCallback(int level, int job_id) {
  ZavRunner* runner = ZavRunner::Get();
  RecordJobInfo* job = runner ? runner->GetRecordJob(job_id) : nullptr;
  if (!job) return;
  runner->DispatchRecordingMessage(RecordingMessage(job->msgName, kZavDecibel, job->callbackKey,
                                                    job->browserId, level, "", "", 0));
}

void RecordingJobMain(void* arg) {
  const int32_t job_id = JobIdFromArg(arg);
  ZavRunner* runner = ZavRunner::Get();
  RecordJobInfo* job = runner ? runner->GetRecordJob(job_id) : nullptr;
  if (!job) return;
  std::string status = kZavError;
  const std::string raw_name = NewUuidText();
  const std::string raw_path = JoinPath(JoinPath(runner->GetAppDir(), kTempFolder), raw_name);
  std::string error;
  int sample_rate = 0;
  ZavRecording* recorder = ZavRecording::Get();
  if (!recorder) {
    error = ZavRecording::kErrorNoDevice;
  } else if (recorder->StartRecord(job->seconds, raw_path, error, sample_rate,
                                   RecordingLevelCallback, job_id)) {
    status = kZavOk;
  }
  runner->DispatchRecordingMessage(RecordingMessage(
      job->msgName, status, job->callbackKey, job->browserId, 0, raw_name, error, sample_rate));
  runner->RemoveRecordJob(job_id);
}

}  // namespace

std::string ZavRunner::StartRecording(double seconds, int32_t browser_id,
                                      const RefPtr<JsContext>& context,
                                      const RefPtr<JsValue>& function) {
  std::string key;
  if (IsCallable(function)) {
    key = std::string("recording#") + NewUuidText();
    Relays().recordings[{key, browser_id}] = {context, function};
  }
  if (!PostRecordJob(kRecording, nullptr, RecordingJobMain, key, browser_id, seconds)) {
    DispatchRecordingMessage(
        RecordingMessage(kRecording, kZavError, key, browser_id, 0, "", kRecordingQueueFailed, 0));
  }
  return key;
}

bool ZavRunner::StopRecording(const std::string& key, int32_t browser_id) {
  RendererRelays& relays = Relays();
  if (relays.recordings.find({key, browser_id}) == relays.recordings.end()) return false;
  if (ZavRecording* recorder = ZavRecording::Get()) recorder->StopRecord();
  return true;
}

void ZavRunner::OnRecordingMessage(const std::string& key, int32_t browser_id,
                                   const RefPtr<ProcessMessage>& message) {
  if (!message || message->GetName() != kRecording ||
      !HasTypes(message->args(),
                {ValueType::kString, ValueType::kString, ValueType::kInt, ValueType::kInt,
                 ValueType::kString, ValueType::kString, ValueType::kInt})) {
    return;
  }
  RendererRelays& relays = Relays();
  auto it = relays.recordings.find({key, browser_id});
  if (it == relays.recordings.end()) return;
  RendererRelays::Entry entry = it->second;
  RendererRelays::Call(entry, message);
  if (IsFinal(message->args().GetString(0))) relays.recordings.erase({key, browser_id});
}

bool ZavRunner::RemoveRecordingCallbacks(const RefPtr<JsContext>& context) {
  RendererRelays::RemoveContext(Relays().recordings, context);
  return true;
}

void ZavRunner::DispatchRecordingMessage(const RefPtr<ProcessMessage>& message) {
  if (!message) return;
  const std::string key = message->args().GetString(1);
  const int32_t browser_id = message->args().GetInt(2);
  if (engine::CurrentlyOn(engine::ThreadId::RENDERER)) {
    OnRecordingMessage(key, browser_id, message);
    return;
  }
  // The runner may be gone by the time the task runs (the recording pool ends before the
  // renderer's task queue does), so the task looks it up then.
  engine::PostTask(engine::ThreadId::RENDERER, [key, browser_id, message] {
    if (ZavRunner* runner = ZavRunner::Get()) runner->OnRecordingMessage(key, browser_id, message);
  });
}

}  // namespace zavenko
