// The six job pools, their job records and the handle pools. A job is filed in its pool's
// map before it is queued, so a worker that starts at once always finds its record.
#include "zavenko/runner/zav_runner_pools.h"

#include <utility>

#include "engine/call_guarded.h"

namespace zavenko {
namespace {

std::atomic<int32_t> g_job_id{0};

// The pools' recursive lock as the standard lockable that condition variables wait with.
struct LockableRef {
  CriticalSectionLock& lock_;
  void lock() { lock_.Lock(); }
  void unlock() { lock_.Unlock(); }
};

}  // namespace

int32_t ZavRunner::NextJobId() { return ++g_job_id; }

template <typename Record>
void ZavRunner::JobPool<Record>::Create(int threads, int queue, int handles) {
  std::lock_guard<std::mutex> guard(state);
  if (!workers) {
    worker_threads = threads;
    worker_queue = queue;
  }
  if (!curls) curl_handles = handles;
}

template <typename Record>
bool ZavRunner::JobPool<Record>::Post(std::unique_ptr<Record> record, JobFunction job) {
  int32_t id = record->jobId;
  {
    ScopedLock guard(&lock);
    if (holds > 0) return false;
    jobs[id] = std::move(record);
  }
  void* arg = reinterpret_cast<void*>(static_cast<intptr_t>(id));
  bool queued;
  {
    std::lock_guard<std::mutex> guard(state);
    if (!workers && worker_threads > 0) workers = thread_pool_create(worker_threads, worker_queue);
    queued = workers && thread_pool_add(workers, job, arg) == 0;
  }
  if (!queued) {
    Remove(id);
    return false;
  }
  return true;
}

template <typename Record>
Record* ZavRunner::JobPool<Record>::Find(int32_t job_id) {
  ScopedLock guard(&lock);
  auto it = jobs.find(job_id);
  return it == jobs.end() ? nullptr : it->second.get();
}

template <typename Record>
void ZavRunner::JobPool<Record>::Remove(int32_t job_id) {
  std::unique_ptr<Record> gone;  // Deleted after the lock is released.
  ScopedLock guard(&lock);
  auto it = jobs.find(job_id);
  if (it == jobs.end()) return;
  gone = std::move(it->second);
  jobs.erase(it);
  idle.notify_all();
}

template <typename Record>
CURL* ZavRunner::JobPool<Record>::Acquire() {
  std::lock_guard<std::mutex> guard(state);
  if (!curls && curl_handles > 0) curls = curl_pool_create_started(curl_handles);
  CURL* handle = nullptr;
  if (!curls || !curl_pool_acquire(curls, &handle)) return nullptr;
  return handle;
}

template <typename Record>
bool ZavRunner::JobPool<Record>::Release(CURL* handle) {
  std::lock_guard<std::mutex> guard(state);
  return curls && handle && curl_pool_release(curls, handle);
}

template <typename Record>
void ZavRunner::JobPool<Record>::Stop() {
  thread_pool* stopping_workers;
  {
    std::lock_guard<std::mutex> guard(state);
    stopping_workers = std::exchange(workers, nullptr);
    worker_threads = 0;  // a later post is refused, not a new start
  }
  // Outside the lock: running jobs finish first; meanwhile their posts are refused and the
  // handle pool still serves them.
  if (stopping_workers) thread_pool_destroy(stopping_workers);
  curl_pool* stopping_curls;
  {
    std::lock_guard<std::mutex> guard(state);
    stopping_curls = std::exchange(curls, nullptr);
    curl_handles = 0;
  }
  if (stopping_curls) curl_pool_free(stopping_curls);
  std::map<int32_t, std::unique_ptr<Record>> gone;
  ScopedLock guard(&lock);
  gone.swap(jobs);
  idle.notify_all();
}

template <typename Record>
bool ZavRunner::JobPool<Record>::HoldAndDrain(std::chrono::milliseconds timeout) {
  LockableRef ref{lock};
  std::unique_lock<LockableRef> guard(ref);
  ++holds;
  if (idle.wait_for(guard, timeout, [this] { return jobs.empty(); })) return true;
  --holds;
  return false;
}

template <typename Record>
void ZavRunner::JobPool<Record>::Resume() {
  ScopedLock guard(&lock);
  if (holds > 0) --holds;
}

void ZavRunner::NetChecks::Post(std::function<void()> task) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (stopping_) return;
  queue_.push_back(std::move(task));
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  changed_.notify_all();
}

void ZavRunner::NetChecks::Wait() {
  std::unique_lock<std::mutex> guard(mutex_);
  changed_.wait(guard, [this] { return queue_.empty() && !busy_; });
}

void ZavRunner::NetChecks::Stop() {
  std::thread worker;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    stopping_ = true;
    queue_.clear();
    worker.swap(thread_);
    changed_.notify_all();
  }
  if (worker.joinable()) worker.join();
}

void ZavRunner::NetChecks::Run() {
  std::unique_lock<std::mutex> guard(mutex_);
  for (;;) {
    changed_.wait(guard, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) break;
    std::function<void()> task = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    guard.unlock();
    // Nothing a check throws may end the program from this thread.
    engine::CallGuarded("network check", task);
    guard.lock();
    busy_ = false;
    changed_.notify_all();
  }
  busy_ = false;
  changed_.notify_all();
}

void ZavRunner::PostNetCheck(std::function<void()> task) {
  pools_->net_checks.Post(std::move(task));
}

bool ZavRunner::NetChecksStopping() const { return pools_->net_checks.stopping(); }

void ZavRunner::WaitForNetChecks() { pools_->net_checks.Wait(); }

void ZavRunner::StopNetChecks() { pools_->net_checks.Stop(); }

ZavRunner::Pools::~Pools() {
  // First: a check still running uses the handle pools and the instance.
  net_checks.Stop();
  wav_upload.Stop();
  unit_download.Stop();
  eval.Stop();
  record.Stop();
  exam_msg.Stop();
  ifc_download.Stop();
  if (general) curl_pool_free(general);
}

void ZavRunner::CreateGeneralCurlPool() {
  std::lock_guard<std::mutex> guard(pools_->general_state);
  if (!pools_->general) pools_->general_capacity = 4;
}

void ZavRunner::CreateJobPools() {
  CreateGeneralCurlPool();
  pools_->wav_upload.Create(2, 20, 2);
  pools_->unit_download.Create(20, 100, 20);
  pools_->eval.Create(2, 20, 0);
  pools_->record.Create(2, 20, 0);
  pools_->exam_msg.Create(2, 20, 0);
  pools_->ifc_download.Create(20, 100, 20);
}

void ZavRunner::FreeGeneralCurlPool() {
  curl_pool* general;
  {
    std::lock_guard<std::mutex> guard(pools_->general_state);
    general = std::exchange(pools_->general, nullptr);
    pools_->general_capacity = 0;
  }
  if (general) curl_pool_free(general);
}

CURL* ZavRunner::AcquireCurlHandle() {
  std::lock_guard<std::mutex> guard(pools_->general_state);
  if (!pools_->general && pools_->general_capacity > 0)
    pools_->general = curl_pool_create_started(pools_->general_capacity);
  CURL* handle = nullptr;
  if (!pools_->general || !curl_pool_acquire(pools_->general, &handle)) return nullptr;
  return handle;
}

bool ZavRunner::ReleaseCurlHandle(CURL* handle) {
  std::lock_guard<std::mutex> guard(pools_->general_state);
  return pools_->general && handle && curl_pool_release(pools_->general, handle);
}

namespace {

template <typename Record>
std::unique_ptr<Record> NewRecord(const std::string& msg_name, BrowserRef browser) {
  auto record = std::make_unique<Record>();
  record->jobId = ZavRunner::NextJobId();
  record->msgName = msg_name;
  record->browser = std::move(browser);
  return record;
}

}  // namespace

bool ZavRunner::PostWavUploadJob(const std::string& msg_name, BrowserRef browser, JobFunction job,
                                 int32_t user_id, const std::string& uuid,
                                 const std::u16string& recording_name, const std::string& file_path,
                                 int32_t upload_id) {
  auto record = NewRecord<UploadJobInfo>(msg_name, std::move(browser));
  record->userId = user_id;
  record->uuid = uuid;
  record->filePath = file_path;
  record->recordingName = recording_name;
  record->uploadId = upload_id;
  return pools_->wav_upload.Post(std::move(record), job);
}
UploadJobInfo* ZavRunner::GetWavUploadJob(int32_t id) { return pools_->wav_upload.Find(id); }
void ZavRunner::RemoveWavUploadJob(int32_t id) { pools_->wav_upload.Remove(id); }
CURL* ZavRunner::AcquireWavUploadCurl() { return pools_->wav_upload.Acquire(); }
bool ZavRunner::ReleaseWavUploadCurl(CURL* h) { return pools_->wav_upload.Release(h); }
void ZavRunner::StopWavUploadPool() { pools_->wav_upload.Stop(); }

bool ZavRunner::PostUnitDownloadJob(const std::string& msg_name, BrowserRef browser,
                                    JobFunction job, int32_t number1, int32_t number2,
                                    const std::string& text1, const std::string& text2) {
  auto record = NewRecord<JobInfo>(msg_name, std::move(browser));
  record->number1 = number1;
  record->number2 = number2;
  record->text1 = text1;
  record->text2 = text2;
  return pools_->unit_download.Post(std::move(record), job);
}
JobInfo* ZavRunner::GetUnitDownloadJob(int32_t id) { return pools_->unit_download.Find(id); }
void ZavRunner::RemoveUnitDownloadJob(int32_t id) { pools_->unit_download.Remove(id); }
CURL* ZavRunner::AcquireUnitDownloadCurl() { return pools_->unit_download.Acquire(); }
bool ZavRunner::ReleaseUnitDownloadCurl(CURL* h) { return pools_->unit_download.Release(h); }
void ZavRunner::StopUnitDownloadPool() { pools_->unit_download.Stop(); }
bool ZavRunner::HoldUnitDownloads(int64_t timeout_ms) {
  return pools_->unit_download.HoldAndDrain(std::chrono::milliseconds(timeout_ms));
}
void ZavRunner::ResumeUnitDownloads() { pools_->unit_download.Resume(); }

bool ZavRunner::PostEvalJob(const std::string& msg_name, BrowserRef browser, JobFunction job,
                            int32_t number1, int32_t number2, const std::string& text1,
                            const std::string& text2) {
  auto record = NewRecord<JobInfo>(msg_name, std::move(browser));
  record->number1 = number1;
  record->number2 = number2;
  record->text1 = text1;
  record->text2 = text2;
  return pools_->eval.Post(std::move(record), job);
}
JobInfo* ZavRunner::GetEvalJob(int32_t id) { return pools_->eval.Find(id); }
void ZavRunner::RemoveEvalJob(int32_t id) { pools_->eval.Remove(id); }
void ZavRunner::StopEvalPool() { pools_->eval.Stop(); }

bool ZavRunner::PostRecordJob(const std::string& msg_name, BrowserRef browser, JobFunction job,
                              const std::string& callback_key, int32_t browser_id, double seconds) {
  auto record = NewRecord<RecordJobInfo>(msg_name, std::move(browser));
  record->callbackKey = callback_key;
  record->browserId = browser_id;
  record->seconds = seconds;
  return pools_->record.Post(std::move(record), job);
}
RecordJobInfo* ZavRunner::GetRecordJob(int32_t id) { return pools_->record.Find(id); }
void ZavRunner::RemoveRecordJob(int32_t id) { pools_->record.Remove(id); }
void ZavRunner::StopRecordPool() { pools_->record.Stop(); }

bool ZavRunner::PostExamMsgJob(const std::string& msg_name, BrowserRef browser, JobFunction job,
                               int32_t message_id, const std::string& text) {
  auto record = NewRecord<ExamMsgJobInfo>(msg_name, std::move(browser));
  record->messageId = message_id;
  record->text = text;
  return pools_->exam_msg.Post(std::move(record), job);
}
ExamMsgJobInfo* ZavRunner::GetExamMsgJob(int32_t id) { return pools_->exam_msg.Find(id); }
void ZavRunner::RemoveExamMsgJob(int32_t id) { pools_->exam_msg.Remove(id); }
void ZavRunner::StopExamMsgPool() { pools_->exam_msg.Stop(); }

bool ZavRunner::PostIfcDownloadJob(JobFunction job, int32_t number, const std::string& url) {
  auto record = std::make_unique<IfcJobInfo>();
  record->jobId = NextJobId();
  record->number = number;
  record->url = url;
  return pools_->ifc_download.Post(std::move(record), job);
}
IfcJobInfo* ZavRunner::GetIfcDownloadJob(int32_t id) { return pools_->ifc_download.Find(id); }
void ZavRunner::RemoveIfcDownloadJob(int32_t id) { pools_->ifc_download.Remove(id); }
CURL* ZavRunner::AcquireIfcDownloadCurl() { return pools_->ifc_download.Acquire(); }
bool ZavRunner::ReleaseIfcDownloadCurl(CURL* h) { return pools_->ifc_download.Release(h); }
void ZavRunner::StopIfcDownloadPool() { pools_->ifc_download.Stop(); }
bool ZavRunner::HoldIfcDownloads(int64_t timeout_ms) {
  return pools_->ifc_download.HoldAndDrain(std::chrono::milliseconds(timeout_ms));
}
void ZavRunner::ResumeIfcDownloads() { pools_->ifc_download.Resume(); }

}  // namespace zavenko
