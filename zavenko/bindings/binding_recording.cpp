// The browser's recording requests. UI thread for the requests; the capture runs on a
// recording-pool worker, and its level callback on that worker too.
#include "zavenko/bindings/binding_recording.h"

#include <string>

#include "zavenko/audio/zav_recording.h"
#include "zavenko/bindings/handler_frame.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/runner/zav_uuid.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/program_folders.h"

namespace zavenko {
namespace binding_recording {
namespace {

using namespace handler_frame;

// A start request becomes a pool job that reports levels and then one final result. On_Recording
// checks the arguments and posts CaptureJob; the job record keeps the browser, reply name and key,
// and CaptureJob and OnLevel find it again by its id. Stop requests go straight to the shared
// recorder.
const char kRecording[] = "JsExt.Recording";
const char kRecordingStop[] = "JsExt.RecordingStop";
const char kRecordingPrefix[] = "JsExt.Recording#";
const char kBadArguments[] = "录音参数错误";
const char kQueueFailed[] = "加入录音线程失败";

// Every reply of a recording: [status, key, browser id, level, raw name, error, sample rate].
ListValue RecordingReply(const std::string& status, const std::string& key, int32_t browser_id,
                         int32_t level, const std::string& raw, const std::string& error,
                         int32_t rate) {
  ListValue reply;
  reply.SetString(0, status);
  reply.SetString(1, key);
  reply.SetInt(2, browser_id);
  reply.SetInt(3, level);
  reply.SetString(4, raw);
  reply.SetString(5, error);
  reply.SetInt(6, rate);
  return reply;
}

// Called during the capture with the id given to StartRecord; a level whose job is no longer found
// is dropped.
void OnLevel(int level, int job_id) {
  ZavRunner* runner = ZavRunner::Get();
  RecordJobInfo* job = runner ? runner->GetRecordJob(job_id) : nullptr;
  if (!job) return;
  Reply(job->browser, job->msgName,
        RecordingReply("ZAV_DECIBEL", job->callbackKey, job->browserId, level, "", "", 0));
}

// Without a job record there is nowhere to reply to, so it returns silently.
void CaptureJob(void* arg) {
  const int32_t job_id = JobIdFromArg(arg);
  ZavRunner* runner = ZavRunner::Get();
  RecordJobInfo* job = runner ? runner->GetRecordJob(job_id) : nullptr;
  if (!job) return;
  // A fresh name for each capture; the page gets this bare name, not the path.
  const std::string raw = NewUuidText();
  std::string error;
  int rate = 0;
  bool ok = false;
  ZavRecording* recorder = ZavRecording::Get();
  if (!recorder) {
    error = ZavRecording::kErrorNoDevice;
  } else {
    ok = recorder->StartRecord(job->seconds,
                               JoinPath(JoinPath(runner->GetAppDir(), kTempFolder), raw), error,
                               rate, OnLevel, job_id);
  }
  Reply(job->browser, job->msgName,
        RecordingReply(ok ? "ZAV_OK" : "ZAV_ERROR", job->callbackKey, job->browserId, 0,
                       ok ? raw : "", error, rate));
  // Must come last: the reply above still reads the job's fields, and OnLevel looks the job up
  // during the capture.
  runner->RemoveRecordJob(job_id);
}

class MessageRouterDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m) return false;
    // Exact names only, as the callback key travels as an argument and not in the message name.
    if (Claims(m->GetName(), kRecordingStop, /*exact_only=*/true)) {
      if (ZavRecording* recorder = ZavRecording::Get()) recorder->StopRecord();
      return true;
    }
    if (!Claims(m->GetName(), kRecording, /*exact_only=*/true)) return false;
    On_Recording(browser, m->args());
    return true;
  }

 private:
  void On_Recording(const RefPtr<Browser>& browser, const ListValue& args) {
    const int32_t browser_id = browser ? browser->GetIdentifier() : -1;
    std::string key;
    // Read before the layout check, so that an error about wrong arguments can still reach the
    // caller's callback.
    if (args.GetSize() >= 2 && args.GetType(1) == ValueType::kString) key = args.GetString(1);
    // Replies go only to a callback key of this request, never to a name of another one.
    const bool key_ok =
        key.empty() || key.compare(0, sizeof(kRecordingPrefix) - 1, kRecordingPrefix) == 0;
    // "JsExt.Recording#5" is used as the reply name; "JsExt.NetLogin#5" falls back to the plain
    // name and is refused below.
    const std::string reply_name = key.empty() || !key_ok ? kRecording : key;
    // The length in seconds, whole or not.
    const bool whole = HasLayout(args, {ValueType::kInt, ValueType::kString});
    const bool fraction = HasLayout(args, {ValueType::kDouble, ValueType::kString});
    if ((!whole && !fraction) || !key_ok) {
      Reply(browser, reply_name,
            RecordingReply("ZAV_ERROR", key, browser_id, 0, "", kBadArguments, 0));
      return;
    }
    // Read by its actual type: 5 arrives as an int, 2.5 as a double.
    const double seconds = whole ? args.GetInt(0) : args.GetDouble(0);
    ZavRunner* runner = ZavRunner::Get();
    // If posting fails, CaptureJob will not answer, so the error is sent from here.
    if (!runner ||
        !runner->PostRecordJob(reply_name, browser, CaptureJob, key, browser_id, seconds)) {
      Reply(browser, reply_name,
            RecordingReply("ZAV_ERROR", key, browser_id, 0, "", kQueueFailed, 0));
    }
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_recording
}  // namespace zavenko
