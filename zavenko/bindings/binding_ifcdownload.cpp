#include "zavenko/bindings/binding_ifcdownload.h"

#include <curl/curl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/net/exclusive_file.h"
#include "zavenko/net/file_sink.h"
#include "zavenko/net/host_allow_list.h"
#include "zavenko/net/pooled_curl.h"
#include "zavenko/net/redirect_walk.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/runner/zav_uuid.h"
#include "zavenko/util/base64.h"
#include "zavenko/util/build_settings.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/program_folders.h"

namespace zavenko {
namespace binding_ifcdownload {
namespace {

using namespace handler_frame;

const char kIfcDownload[] = "JsExt.IfcDownload";
constexpr int kRetryDelayMs = 100;
constexpr long kConnectTimeoutSeconds = 6;
constexpr long kTotalTimeoutSeconds = 20;

// Fetches `url` into the new file `part`; true for a complete 2xx body within the cap. Each
// redirect must lead to an allowed address again.
bool Fetch(CURL* curl, const std::string& url, const std::vector<std::string>& extra_hosts,
           const std::string& part) {
  ExclusiveFile file(part);
  if (!file.get()) return false;
  FileSink sink;
  sink.file = file.get();
  sink.limit = GetBuildSettings().max_download_bytes;
  curl_easy_reset(curl);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTotalTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  AttachFileSink(curl, &sink);
  // Redirects are followed by the walk, hop by hop, each checked against the allowed hosts.
  long status = 0;
  std::string refused;
  const CURLcode rc = PerformCheckedRedirects(curl, url, extra_hosts, &sink, &status, &refused);
  const bool written = file.Close(/*durable=*/false);
  return rc == CURLE_OK && status >= 200 && status <= 299 && !sink.too_large && written;
}

void Download(ZavRunner* runner, int group, const std::string& url) {
  const std::vector<std::string> extra_hosts = {TransferUrlHost(runner->GetResourceUrl())};
  if (!IsAllowedTransferUrl(url, extra_hosts)) return;
  const std::string name = CacheFileName(url);
  if (!IsPlainFileName(name)) return;
  const std::string folder =
      JoinPath(JoinPath(runner->GetAppDir(), kInterfaceCacheFolder), std::to_string(group));
  if (!CreateDirectoryTree(folder)) return;
  IfcDownloadCurl handle(runner);
  if (!handle.get()) return;
  // The body is written beside its place and moved in whole: a failed or cut fetch, or an
  // error page, never takes the place of a good copy.
  const std::string part = JoinPath(folder, ".part-" + NewUuidText());
  const bool fetched = Fetch(handle.get(), url, extra_hosts, part);
  if (!fetched || std::rename(part.c_str(), JoinPath(folder, name).c_str()) != 0)
    ::unlink(part.c_str());
}

class MessageRouterDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m || !Claims(m->GetName(), kIfcDownload, /*exact_only=*/true)) return false;
    On_IfcDownload(browser, m);
    return true;
  }

  void On_IfcDownload(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) {
    if (!HasLayout(m->args(), {ValueType::kInt, ValueType::kString})) return;
    ZavRunner* runner = ZavRunner::Get();
    if (!runner) return;
    if (runner->PostIfcDownloadJob(&IfcDownloadWorker, m->args().GetInt(0), m->args().GetString(1)))
      return;
    // The pool is full: ask again a little later, on this same thread, until it takes it.
    engine::ThreadId here;
    if (!CurrentThread(&here)) return;
    RefPtr<ProcessMessage> again = m->Copy();
    RefPtr<MessageRouterDelegate> keep(this);
    engine::PostDelayedTask(
        here, [keep, browser, again] { keep->On_IfcDownload(browser, again); }, kRetryDelayMs);
  }
};

}  // namespace

std::string CacheFileName(const std::string& url) {
  std::string out(Base64encodeLength(static_cast<int>(url.size())), '\0');
  const int n = Base64encode(&out[0], reinterpret_cast<const unsigned char*>(url.data()),
                             static_cast<int>(url.size()));
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  while (!out.empty() && out.back() == '\0') out.pop_back();
  for (char& c : out)
    if (c == '/') c = '_';
  return out;
}

void IfcDownloadWorker(void* job_id_arg) {
  const int32_t job_id = JobIdFromArg(job_id_arg);
  ZavRunner* runner = ZavRunner::Get();
  if (!runner) return;
  int group = 0;
  std::string url;
  {
    IfcJobInfo* job = runner->GetIfcDownloadJob(job_id);
    if (!job) return;
    group = job->number;
    url = job->url;
  }
  if (group > 0 && !url.empty()) Download(runner, group, url);
  runner->RemoveIfcDownloadJob(job_id);
}

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_ifcdownload
}  // namespace zavenko
