#include "zavenko/net/redirect_walk.h"

#include <utility>

#include "zavenko/net/host_allow_list.h"
#include "zavenko/net/transfer_floor.h"

namespace zavenko {
namespace {

// The statuses libcurl follows when it follows redirects itself.
bool IsRedirectStatus(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

WalkResult WalkRedirects(CURL* curl, const std::string& url, FileSink* sink,
                         const RedirectRules& rules) {
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  TransferWatch watch(curl, rules.progress, rules.progress_data);
  WalkResult result;
  std::string at = url;
  for (int hops = 0;; ++hops) {
    if (hops > 0) watch.NextRequest();
    if (rules.before_request) {
      result.code = rules.before_request(at);
      if (result.code != CURLE_OK) {
        result.end = WalkEnd::kFailed;
        return result;
      }
    }
    curl_easy_setopt(curl, CURLOPT_URL, at.c_str());
    result.code = curl_easy_perform(curl);
    if (result.code != CURLE_OK) {
      result.end = WalkEnd::kFailed;
      return result;
    }
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    result.status = status;
    char* location = nullptr;
    if (!IsRedirectStatus(status) ||
        curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || !location)
      return result;
    result.next = location;
    if (hops == kMaxRedirectHops) {
      result.end = WalkEnd::kTooManyHops;
      return result;
    }
    if (!rules.follow(status, at, result.next)) {
      result.end = WalkEnd::kRefused;
      return result;
    }
    if (!sink->Restart()) {
      result.end = WalkEnd::kSinkNotEmptied;
      return result;
    }
    at = std::move(result.next);
    result.next.clear();
  }
}

CURLcode PerformCheckedRedirects(CURL* curl, const std::string& url,
                                 const std::vector<std::string>& extra_hosts, FileSink* sink,
                                 long* status, std::string* refused,
                                 curl_xferinfo_callback progress, void* progress_data) {
  RedirectRules rules;
  rules.progress = progress;
  rules.progress_data = progress_data;
  rules.follow = [&extra_hosts](long, const std::string&, const std::string& to) {
    return IsAllowedTransferUrl(to, extra_hosts);
  };
  const WalkResult walk = WalkRedirects(curl, url, sink, rules);
  *status = walk.status;
  switch (walk.end) {
    case WalkEnd::kAnswered:
      return CURLE_OK;
    case WalkEnd::kFailed:
      return walk.code;
    case WalkEnd::kTooManyHops:
    case WalkEnd::kRefused:
    case WalkEnd::kSinkNotEmptied:
      break;
  }
  *refused = walk.next;
  return CURLE_TOO_MANY_REDIRECTS;
}

}  // namespace zavenko
