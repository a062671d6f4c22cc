// The recording upload. The request is checked on UI; the two job functions run on the upload
// pool's workers, one job per file, and send their progress and final answer from there. The
// transfer handle, the form, the reply buffer and the progress record of an upload live on its
// worker's stack.
#include "zavenko/bindings/binding_wavupload.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <memory>
#include <string>
#include <vector>

#include "engine/call_guarded.h"
#include "platform/unique_fd.h"
#include "zavenko/bindings/handler_frame.h"
#include "zavenko/net/object_storage.h"
#include "zavenko/net/pooled_curl.h"
#include "zavenko/net/transfer_floor.h"
#include "zavenko/runner/zav_records_upload_names.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/des_cipher.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/json_text.h"
#include "zavenko/util/log_helper.h"
#include "zavenko/util/program_folders.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace binding_wavupload {
namespace {

using namespace handler_frame;

const char kWavUpload[] = "JsExt.WavUpload";
const char kOk[] = "ZAV_OK";
const char kError[] = "ZAV_ERROR";

constexpr long kConnectSeconds = 10;
constexpr long kDnsCacheSeconds = 60;
// An upload that moves less than this for this long is given up: without it a stalled
// server would hold one of the two upload threads for good.
constexpr long kLowSpeedBytes = 1;
constexpr long kLowSpeedSeconds = 30;
// The server answers a small JSON object; anything longer is no answer of it.
constexpr size_t kMaxReplyBytes = 64 * 1024;
// A result recording at 32 kbit/s stays far below this; a larger file is no recording of ours.
constexpr off_t kMaxUploadBytes = 256 << 20;
constexpr int64_t kProgressIntervalMs = 1000;

struct CurlMimeFree {
  void operator()(curl_mime* m) const { curl_mime_free(m); }
};
struct SlistFree {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

int64_t tick_count_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// What a running upload hands its progress callback.
struct UploadProgressContext {
  std::string msgName;
  RefPtr<Browser> browser;
  CURL* curl = nullptr;    // null for object storage
  int64_t lastTimeMs = 0;  // the start, then the last progress message
  int32_t uploadId = 0;
  std::string name;  // the result WAV name as the page gave it
};

// The server's reply, kept up to kMaxReplyBytes.
struct MemoryBuffer {
  std::string bytes;
  bool tooLarge = false;
};

void send_answer(const RefPtr<Browser>& browser, const std::string& msg_name, int32_t upload_id,
                 const std::string& name, int32_t speed, const std::string& status) {
  ListValue reply;
  reply.SetInt(0, upload_id);
  reply.SetString(1, name);
  reply.SetInt(2, speed);
  reply.SetString(3, status);
  Reply(browser, msg_name, reply);
}

bool is_http_success(long status) { return status > 0 && status / 100 == 2; }

int upload_progress(UploadProgressContext* ctx, curl_off_t upload_total, curl_off_t upload_now) {
  if (upload_total <= 0) return 0;
  curl_off_t speed = 0;
  if (ctx->curl) curl_easy_getinfo(ctx->curl, CURLINFO_SPEED_UPLOAD_T, &speed);
  const int64_t percent = static_cast<int64_t>(upload_now) * 100 / upload_total;
  const int64_t now = tick_count_ms();
  if (now - ctx->lastTimeMs < kProgressIntervalMs) return 0;
  ctx->lastTimeMs = now;
  if (ctx->uploadId == 0 || !ctx->browser) return 0;
  send_answer(ctx->browser, ctx->msgName, ctx->uploadId, ctx->name, static_cast<int32_t>(speed),
              std::to_string(percent));
  return 0;
}

int upload_progress_callback(void* data, curl_off_t, curl_off_t, curl_off_t upload_total,
                             curl_off_t upload_now) {
  return engine::CallGuarded<int>("upload_progress", 0, [&] {
    return upload_progress(static_cast<UploadProgressContext*>(data), upload_total, upload_now);
  });
}

size_t memory_buffer_write(char* data, size_t size, size_t count, void* user) {
  return engine::CallGuarded<size_t>("memory_buffer_write", 0, [&]() -> size_t {
    auto* buffer = static_cast<MemoryBuffer*>(user);
    const size_t bytes = size * count;
    if (bytes > kMaxReplyBytes - buffer->bytes.size()) {
      buffer->tooLarge = true;
      return 0;  // libcurl ends the transfer with a write error
    }
    buffer->bytes.append(data, bytes);
    return bytes;
  });
}

size_t read_file_part(char* buffer, size_t size, size_t count, void* data) {
  return engine::CallGuarded<size_t>("read_file_part", CURL_READFUNC_ABORT, [&]() -> size_t {
    const int fd = *static_cast<int*>(data);
    for (;;) {
      const ssize_t n = read(fd, buffer, size * count);
      if (n >= 0) return static_cast<size_t>(n);
      if (errno != EINTR) return CURL_READFUNC_ABORT;
    }
  });
}

int seek_file_part(void* data, curl_off_t offset, int origin) {
  const int fd = *static_cast<int*>(data);
  return lseek(fd, static_cast<off_t>(offset), origin) < 0 ? CURL_SEEKFUNC_FAIL : CURL_SEEKFUNC_OK;
}

// Opens the MP3 for sending: a regular file of its own, never a link to one elsewhere.
platform::UniqueFd open_upload_file(const std::string& path, off_t* size) {
  platform::UniqueFd fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st;
  if (!fd.valid() || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
      st.st_size > kMaxUploadBytes)
    return platform::UniqueFd();
  *size = st.st_size;
  return fd;
}

// Accepted only as a JSON object whose "result" is the boolean true.
bool reply_accepted(const std::string& reply) {
  rapidjson::Document doc;
  if (!ParseJsonText(reply, doc) || !doc.IsObject()) return false;
  auto result = doc.FindMember("result");
  return result != doc.MemberEnd() && result->value.IsBool() && result->value.GetBool();
}

// The proof headers every request of the client carries, so the server can tell its own
// client's uploads from anyone else's.
bool append_proof(curl_slist** headers, ZavRunner* runner) {
  const int64_t ms = runner->GetServerTime() * 1000;
  const int32_t counter = ZavRunner::NextRequestCounter();
  const std::string key = "zav_key: " + EncryptToHex(FormatString("%" PRId64 "@%d", ms, counter));
  for (const std::string& h : {key, std::string("zav_os: pc"), std::string("Expect:")}) {
    curl_slist* grown = curl_slist_append(*headers, h.c_str());
    if (!grown) return false;
    *headers = grown;
  }
  return true;
}

bool add_text_part(curl_mime* form, const char* name, const std::string& value) {
  curl_mimepart* part = curl_mime_addpart(form);
  return part && curl_mime_name(part, name) == CURLE_OK &&
         curl_mime_data(part, value.data(), value.size()) == CURLE_OK;
}

// One HTTP form upload on `curl`; true when the server took the file.
bool post_form(CURL* curl, UploadJobInfo* job, const std::string& name) {
  ZavRunner* runner = ZavRunner::Get();
  off_t size = 0;
  platform::UniqueFd file = open_upload_file(job->filePath, &size);
  if (!file.valid()) return false;
  int fd = file.get();

  std::unique_ptr<curl_mime, CurlMimeFree> form(curl_mime_init(curl));
  if (!form) return false;
  const std::string session_key = UInt64ToString(runner->GetSessionKey());
  if (!add_text_part(form.get(), "userId", std::to_string(job->userId)) ||
      !add_text_part(form.get(), "UUID", job->uuid))
    return false;
  curl_mimepart* file_part = curl_mime_addpart(form.get());
  if (!file_part || curl_mime_name(file_part, "file") != CURLE_OK ||
      curl_mime_filename(file_part, GetFileName(job->filePath).c_str()) != CURLE_OK ||
      curl_mime_data_cb(file_part, static_cast<curl_off_t>(size), &read_file_part, &seek_file_part,
                        nullptr, &fd) != CURLE_OK)
    return false;
  // The session goes along so that the server can check whose result the file belongs to.
  if (!add_text_part(form.get(), "submit", "OK") ||
      !add_text_part(form.get(), "sessionKey", session_key))
    return false;

  curl_slist* raw_headers = nullptr;
  const bool headers_made = append_proof(&raw_headers, runner);
  std::unique_ptr<curl_slist, SlistFree> headers(raw_headers);
  if (!headers_made) return false;

  MemoryBuffer reply;
  UploadProgressContext progress;
  progress.msgName = job->msgName;
  progress.browser = job->browser;
  progress.curl = curl;
  progress.lastTimeMs = tick_count_ms();
  progress.uploadId = job->uploadId;
  progress.name = name;

  const std::string url = runner->GetServerUrl() + "index.do?action=sendData";
  // The progress reports go through the rate floor's watch, which fails a trickling server.
  TransferWatch watch(curl, &upload_progress_callback, &progress);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(curl, CURLOPT_MIMEPOST, form.get());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &memory_buffer_write);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
  curl_easy_setopt(curl, CURLOPT_DNS_CACHE_TIMEOUT, kDnsCacheSeconds);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytes);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
  const CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  // The handle goes back to the pool; nothing of this stack may stay set on it.
  curl_easy_setopt(curl, CURLOPT_MIMEPOST, nullptr);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  return rc == CURLE_OK && !reply.tooLarge && is_http_success(status) &&
         reply_accepted(reply.bytes);
}

std::string reply_name_of(const UploadJobInfo& job) { return WideToAnsi(job.recordingName); }

void do_wavupload_http(void* arg) {
  const int32_t job_id = JobIdFromArg(arg);
  ZavRunner* runner = ZavRunner::Get();
  UploadJobInfo* job = runner ? runner->GetWavUploadJob(job_id) : nullptr;
  if (!job) return;
  const std::string name = reply_name_of(*job);
  bool ok = false;
  {
    // Back in the pool before the answer goes out.
    WavUploadCurl handle(runner);
    if (CURL* curl = handle.get())
      ok = engine::CallGuarded<bool>("do_wavupload_http", false,
                                     [&] { return post_form(curl, job, name); });
  }
  send_answer(job->browser, job->msgName, job->uploadId, name, 0, ok ? kOk : kError);
  runner->RemoveWavUploadJob(job_id);
}

void do_wavupload_oss(void* arg) {
  const int32_t job_id = JobIdFromArg(arg);
  ZavRunner* runner = ZavRunner::Get();
  UploadJobInfo* job = runner ? runner->GetWavUploadJob(job_id) : nullptr;
  if (!job) return;
  const std::string name = reply_name_of(*job);
  const OssInfo oss = runner->GetOssInfo();
  const std::string key = GetFileName(job->filePath);
  bool ok = false;
  int32_t speed = 0;
  // A file that went away is not uploaded: that is a failure, never a success.
  if (!oss.accessId.empty() && !oss.accessKey.empty() && !oss.bucketName.empty() &&
      uploads::IsRegularFile(job->filePath)) {
    ok = engine::CallGuarded<bool>("do_wavupload_oss", false, [&] {
      ObjectStorage storage;
      if (storage.Init(oss.accessId, oss.accessKey) != 0) return false;
      const int64_t start = tick_count_ms();
      const uint64_t bytes = GetFileSize64(job->filePath);
      if (!is_http_success(storage.PutObject(oss.bucketName, job->filePath, key))) return false;
      speed = ObjectStorageSpeed(bytes, tick_count_ms() - start);
      return true;
    });
  }
  if (!ok) {
    speed = 0;
    ZAV_LOG("上传失败 id:%d, uuid:%s, localfile:%s", job->uploadId, job->uuid.c_str(),
            job->filePath.c_str());
  }
  send_answer(job->browser, job->msgName, job->uploadId, name, speed, ok ? kOk : kError);
  runner->RemoveWavUploadJob(job_id);
}

// The fields of a result WAV name that may name a file of ours: seven "@" fields, the first a
// UUID, the second the signed-in user's id, and no separator anywhere.
bool check_upload_name(const std::string& name, int32_t user_id, std::vector<std::string>* fields) {
  if (name.empty() || !uploads::FitsInFileName(name)) return false;
  *fields = SplitString(name, "@", true);
  if (fields->size() != 7 || !IsUuidText((*fields)[0])) return false;
  const std::string& id = (*fields)[1];
  return user_id > 0 && !id.empty() && id.size() <= 10 &&
         id.find_first_not_of("0123456789") == std::string::npos && id == std::to_string(user_id);
}

class MessageRouterDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m || !Claims(m->GetName(), kWavUpload)) return false;
    On_WavUpload(browser, m);
    return true;
  }

  // Checked here on UI; the upload itself runs as a job of the upload pool.
  void On_WavUpload(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) {
    const ListValue& a = m->args();
    if (!HasLayout(a, {ValueType::kString, ValueType::kInt})) return;
    const std::string msg_name = m->GetName();
    const std::string name = a.GetString(0);
    const int32_t upload_id = a.GetInt(1);
    ZavRunner* runner = ZavRunner::Get();
    if (!runner) return;

    std::vector<std::string> fields;
    const int32_t user_id = runner->GetCurUserId();
    std::string mp3;
    if (check_upload_name(name, user_id, &fields)) {
      const std::string folder = JoinPath(JoinPath(runner->GetAppDir(), kUploadFolder), fields[0]);
      if (uploads::IsRealFolder(folder)) mp3 = JoinPath(folder, name + ".mp3");
    }
    // Nothing that could be sent is a failure: answering success would let the page mark a
    // recording as uploaded that the server never received.
    if (mp3.empty() || !uploads::IsRegularFile(mp3)) {
      send_answer(browser, msg_name, upload_id, name, 0, kError);
      return;
    }
    const OssInfo oss = runner->GetOssInfo();
    const JobFunction job =
        !oss.accessId.empty() && !oss.accessKey.empty() && !oss.bucketName.empty()
            ? &do_wavupload_oss
            : &do_wavupload_http;
    if (!runner->PostWavUploadJob(msg_name, browser, job, user_id, fields[0], AnsiToWide(name), mp3,
                                  upload_id))
      send_answer(browser, msg_name, upload_id, name, 0, kError);
  }
};

}  // namespace

int32_t ObjectStorageSpeed(uint64_t bytes, int64_t elapsed_ms) {
  const uint64_t kilobytes = bytes / 1024;
  if (elapsed_ms <= 0) return static_cast<int32_t>(kilobytes);
  return static_cast<int32_t>(kilobytes * 1000 / static_cast<uint64_t>(elapsed_ms));
}

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_wavupload
}  // namespace zavenko
