// Redirects followed by hand, hop by hop, so that every next address is judged before
// anything is sent to it: libcurl's own following would go wherever a server points. A
// walk performs the transfer set up on a handle, follows at most 10 redirects and empties
// the body's sink before each next hop. The whole walk keeps the transfers' rate floor
// (transfer_floor.h). It runs on the transfer's thread.
#pragma once

#include <curl/curl.h>

#include <functional>
#include <string>
#include <vector>

#include "zavenko/net/file_sink.h"

namespace zavenko {

// Redirects followed in one walk; one more ends it.
constexpr int kMaxRedirectHops = 10;

// The caller's part in a walk.
struct RedirectRules {
  // Whether the redirect answered with `status` at `from` is followed on to `to`; it may
  // set up the handle for that next request.
  std::function<bool(long status, const std::string& from, const std::string& to)> follow;
  // Optional: run before each request, the first included. A code other than CURLE_OK ends
  // the walk with that code instead of the request.
  std::function<CURLcode(const std::string& url)> before_request;
  // Optional: the transfer's own progress callback and its data; the walk's floor watch
  // calls it on every report.
  curl_xferinfo_callback progress = nullptr;
  void* progress_data = nullptr;
};

enum class WalkEnd {
  kAnswered,        // the last answer was no redirect, or named no next address
  kFailed,          // the transfer (or before_request) failed with `code`; a transfer
                    // below the rate floor with CURLE_ABORTED_BY_CALLBACK
  kTooManyHops,     // one redirect more than kMaxRedirectHops came
  kRefused,         // the rules did not follow a redirect
  kSinkNotEmptied,  // the sink could not be emptied for the next hop
};

struct WalkResult {
  WalkEnd end = WalkEnd::kAnswered;
  CURLcode code = CURLE_OK;  // kFailed: why
  long status = 0;           // the HTTP status of the last answer; 0 before any came
  std::string next;          // the address of a redirect that was not followed
};

// Performs the transfer set up on `curl` (its body going to `sink`) from `url`, following
// redirects (301, 302, 303, 307, 308) as `rules` allow. Turns libcurl's own following off;
// owns the handle's progress callback while it runs.
WalkResult WalkRedirects(CURL* curl, const std::string& url, FileSink* sink,
                         const RedirectRules& rules);

// The walk of the program's downloads: every next address must be an allowed transfer
// address (host_allow_list.h, `extra_hosts` besides the settings' hosts). The last answer's
// status goes to `status`; a redirect not followed (not allowed, one too many, or the sink
// not emptied) ends with CURLE_TOO_MANY_REDIRECTS and its address in `refused`. `progress`,
// when given, is the transfer's own progress callback (see RedirectRules).
CURLcode PerformCheckedRedirects(CURL* curl, const std::string& url,
                                 const std::vector<std::string>& extra_hosts, FileSink* sink,
                                 long* status, std::string* refused,
                                 curl_xferinfo_callback progress = nullptr,
                                 void* progress_data = nullptr);

}  // namespace zavenko
