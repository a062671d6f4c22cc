// The messages a unit download sends back to the renderer that asked, and libcurl's
// progress callback that reports the percentage while the transfer runs.
//
// Every message is named like the request and carries [unitType: int, unitId: int, status:
// text]; the status is a percentage "1" to "100", "100" once after the transfer, "1000"
// when the unit lacks its sentence resource, and finally "ZAV_OK" or "ZAV_ERROR". Progress
// is sent at most once per 0.1 s of transfer time, only while the size is announced and
// only for percentages above 0. A context belongs to its job's pool thread.
#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <string>

#include "zavenko/runner/zav_browser_ref.h"

namespace zavenko {

struct DownloadProgressContext {
  std::string msgName;
  BrowserRef browser;    // null: no message is sent
  CURL* curl = nullptr;  // asked for the transfer time
  int32_t unitType = 0;
  int32_t unitId = 0;
  double lastReport = 0;  // transfer time of the last report, seconds
};

// Sends [unitType, unitId, status] under the context's name; nothing without a browser.
void send_download_reply(const DownloadProgressContext& context, const std::string& status);

// The throttled report (see above); always 0, so the transfer is never cancelled here.
int download_progress(DownloadProgressContext* context, int64_t dltotal, int64_t dlnow,
                      int64_t ultotal, int64_t ulnow);

// The same with the transfer time `t` (seconds) already read.
int download_progress_at(DownloadProgressContext* context, double t, int64_t dltotal,
                         int64_t dlnow);

// CURLOPT_XFERINFOFUNCTION, with the context as CURLOPT_XFERINFODATA.
int download_progress_callback(void* context, curl_off_t dltotal, curl_off_t dlnow,
                               curl_off_t ultotal, curl_off_t ulnow);

}  // namespace zavenko
