// The transfer itself. The reply goes to a file in the program's "temp" folder rather than
// memory, named by a fresh UUID, created for this process's user only and deleted after
// the exchange whatever its outcome.
#include "zavenko/net/httpclient_abstract.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <memory>

#include "platform/unique_fd.h"
#include "platform/unique_file.h"
#include "zavenko/net/file_sink.h"
#include "zavenko/net/pooled_curl.h"
#include "zavenko/net/query_value.h"
#include "zavenko/net/redirect_walk.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/build_settings.h"
#include "zavenko/util/des_cipher.h"
#include "zavenko/util/escape.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/log_helper.h"
#include "zavenko/util/program_folders.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

// Redirects and first requests alike may only use the web's own protocols: a server-given
// address must not make the client read local files or talk other protocols.
constexpr const char kWebProtocols[] = "http,https";

// The reply file: closed and removed when the exchange ends. Its name is a fresh UUID, so
// it is simply made empty, for this process's user only.
class ReplyFile {
 public:
  explicit ReplyFile(std::string path) : path_(std::move(path)) {
    platform::UniqueFd fd(::open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!fd.valid()) return;
    file_.reset(::fdopen(fd.get(), "w+b"));
    if (file_) fd.release();  // the stream closes it now
  }
  ~ReplyFile() {
    Close();
    ::unlink(path_.c_str());
  }
  ReplyFile(const ReplyFile&) = delete;
  ReplyFile& operator=(const ReplyFile&) = delete;
  FILE* get() const { return file_.get(); }
  const std::string& path() const { return path_; }
  void Close() { file_.reset(); }

 private:
  std::string path_;
  platform::UniqueFile file_;
};

struct SlistFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

struct UrlFree {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlTextFree {
  void operator()(char* text) const { curl_free(text); }
};

// Scheme, host and port (the scheme's default when none is written) of an absolute URL,
// letter case folded; false when the URL cannot be read.
struct Server {
  std::string scheme, host, port;
};

bool ServerOf(const std::string& url, Server* out) {
  std::unique_ptr<CURLU, UrlFree> parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
    return false;
  auto part = [&](CURLUPart which, unsigned flags, std::string* value) {
    char* raw = nullptr;
    if (curl_url_get(parsed.get(), which, &raw, flags) != CURLUE_OK || !raw) return false;
    std::unique_ptr<char, CurlTextFree> owned(raw);
    *value = raw;
    for (char& c : *value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return true;
  };
  return part(CURLUPART_SCHEME, 0, &out->scheme) && part(CURLUPART_HOST, 0, &out->host) &&
         part(CURLUPART_PORT, CURLU_DEFAULT_PORT, &out->port);
}

bool IsWebScheme(const std::string& scheme) { return scheme == "http" || scheme == "https"; }

bool IsSecretKey(const std::string& key) {
  static const char* const kSecrets[] = {"pwd", "token", "sessionKey", "zavAccessToken", "data"};
  for (const char* s : kSecrets)
    if (key == s) return true;
  return false;
}

}  // namespace

std::string BlankSecretsInUrl(const std::string& url) {
  const size_t q = url.find('?');
  if (q == std::string::npos) return url;
  std::string out = url.substr(0, q + 1);
  const std::string query = url.substr(q + 1);
  size_t start = 0;
  while (true) {
    size_t end = query.find('&', start);
    std::string part = query.substr(start, end == std::string::npos ? end : end - start);
    size_t eq = part.find('=');
    if (eq != std::string::npos && IsSecretKey(part.substr(0, eq))) part.resize(eq + 1);
    out += part;
    if (end == std::string::npos) break;
    out += '&';
    start = end + 1;
  }
  return out;
}

RedirectHop ClassifyRedirect(const std::string& first_url, const std::string& from,
                             const std::string& to) {
  Server first, source, target;
  if (!ServerOf(first_url, &first) || !ServerOf(from, &source) || !ServerOf(to, &target) ||
      !IsWebScheme(target.scheme) || (source.scheme == "https" && target.scheme != "https"))
    return RedirectHop::kRefused;
  return target.host == first.host && target.port == first.port ? RedirectHop::kWithProof
                                                                : RedirectHop::kWithoutProof;
}

httpclient_abstract::httpclient_abstract(const std::string& base_url, int connect_timeout,
                                         int total_timeout, bool plain_request)
    : baseUrl(base_url),
      connectTimeout(connect_timeout > 0 ? connect_timeout : 6),
      totalTimeout(total_timeout > 0 ? total_timeout : 20),
      plain(plain_request) {}

httpclient_abstract::~httpclient_abstract() = default;

bool httpclient_abstract::ExecuteGet() { return doExcuteRequest(); }

std::string httpclient_abstract::GetResponse() { return response; }

bool httpclient_abstract::ExecutePost() { return doExcutePost(); }

std::string httpclient_abstract::BuildUrl() { return baseUrl; }

std::string httpclient_abstract::BuildPostData() { return ""; }

bool httpclient_abstract::doExcuteRequest() { return Transfer(false); }

bool httpclient_abstract::doExcutePost() { return Transfer(true); }

bool httpclient_abstract::Transfer(bool post) {
  response.clear();
  httpStatus = 0;
  // The body before the URL, and the URL before anything can fail: endpoint URL builders
  // hand state to the core (the teacher sign-in's sign, the ping's UUID) in any case.
  const std::string body = post ? BuildPostData() : std::string();
  std::string url = BuildUrl();
  ZavRunner* runner = ZavRunner::Get();
  if (!post && runner && runner->IsDebugMode()) url = AppendUrlParam(url, "debug", "true");

  ExchangeCurl handle(runner);
  CURL* curl = handle.get();
  if (!curl) return false;  // every pooled handle busy: fail at once, never wait

  ReplyFile file(JoinPath(JoinPath(runner->GetAppDir(), kTempFolder), NewRequestUuid() + ".gz"));

  const int64_t proof_ms = runner->GetServerTime() * 1000;
  const int32_t counter = ZavRunner::NextRequestCounter();
  const std::string proof =
      "zav_key: " + EncryptToHex(FormatString("%" PRId64 "@%d", proof_ms, counter));
  std::unique_ptr<curl_slist, SlistFree> headers;
  const bool with_proof = post || !plain;
  if (with_proof) {
    curl_slist* list = curl_slist_append(nullptr, proof.c_str());
    if (list) {
      headers.reset(list);
      if (!curl_slist_append(list, "zav_os: pc")) return false;
    } else {
      return false;
    }
  }

  if (post) {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
  }
  FileSink sink;
  sink.file = file.get();
  sink.limit = GetBuildSettings().max_reply_bytes;
  AttachFileSink(curl, &sink);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeout));
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip");
  std::string referer;
  if (!post && plain) {
    referer = runner->GetWebSiteUrl();
    if (!referer.empty()) curl_easy_setopt(curl, CURLOPT_REFERER, referer.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, kWebProtocols);

  // Redirects are followed by the walk rather than by libcurl, which would send the proof
  // headers to whatever server a redirect names and would follow https down to http.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(totalTimeout);
  bool hop_posts = post;
  bool proof_here = headers != nullptr;
  RedirectRules rules;
  rules.before_request = [&](const std::string&) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return CURLE_OPERATION_TIMEDOUT;
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, proof_here ? headers.get() : nullptr);
    return CURLE_OK;
  };
  rules.follow = [&](long status, const std::string& from, const std::string& to) {
    const RedirectHop hop = ClassifyRedirect(url, from, to);
    if (hop == RedirectHop::kRefused) return false;
    // As libcurl does: after 301, 302 and 303 a POST goes on as a GET; 307 and 308 repeat it.
    if (hop_posts && status != 307 && status != 308) {
      curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
      hop_posts = false;
    }
    proof_here = headers && hop == RedirectHop::kWithProof;
    return true;
  };
  const WalkResult walk = WalkRedirects(curl, url, &sink, rules);
  httpStatus = walk.status;
  CURLcode rc = CURLE_OK;
  switch (walk.end) {
    case WalkEnd::kAnswered:
      break;
    case WalkEnd::kFailed:
      rc = walk.code;
      break;
    case WalkEnd::kTooManyHops:
      rc = CURLE_TOO_MANY_REDIRECTS;
      break;
    case WalkEnd::kRefused:
      LogFormat(&g_LogHelper, __FILE__, "httpclient_abstract::Transfer", __LINE__,
                "httpclient_abstract redirect refused: %s", BlankSecretsInUrl(walk.next).c_str());
      rc = CURLE_UNSUPPORTED_PROTOCOL;
      break;
    case WalkEnd::kSinkNotEmptied:
      rc = CURLE_WRITE_ERROR;
      break;
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  headers.reset();
  file.Close();
  if (rc != CURLE_OK) {
    httpStatus = 0;
    if (sink.too_large || rc == CURLE_FILESIZE_EXCEEDED)
      LogFormat(&g_LogHelper, __FILE__, "httpclient_abstract::Transfer", __LINE__,
                "httpclient_abstract reply larger than %" PRId64 " bytes, refused", sink.limit);
    LogFormat(&g_LogHelper, __FILE__,
              post ? "httpclient_abstract::doExcutePost" : "httpclient_abstract::doExcuteRequest",
              __LINE__, "%s%d, %s",
              post ? "httpclient_abstract post failed :" : "httpclient_abstract get failed :",
              static_cast<int>(rc), BlankSecretsInUrl(url).c_str());
    return false;
  }
  std::string text;
  ReadFileToString(file.path(), text);  // unreadable: an empty reply, as the exchange did end
  const bool as_received = !post && plain;
  if (!as_received && text.find('\0') != std::string::npos) {
    // A text reply holding a NUL would be cut there by the conversion and read as whole.
    LogFormat(&g_LogHelper, __FILE__, "httpclient_abstract::Transfer", __LINE__,
              "httpclient_abstract reply holds a NUL byte, refused: %s",
              BlankSecretsInUrl(url).c_str());
    return false;
  }
  response = as_received ? text : Utf8ToAnsi(text);
  return true;
}

}  // namespace zavenko
