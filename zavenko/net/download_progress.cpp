#include "zavenko/net/download_progress.h"

#include "engine/call_guarded.h"
#include "engine/process_message.h"

namespace zavenko {

void send_download_reply(const DownloadProgressContext& context, const std::string& status) {
  if (!context.browser) return;
  engine::RefPtr<engine::ProcessMessage> m = engine::ProcessMessage::Create(context.msgName);
  engine::ListValue* args = m->GetArgumentList();
  args->SetInt(0, context.unitType);
  args->SetInt(1, context.unitId);
  args->SetString(2, status);
  context.browser->SendProcessMessage(m);
}

int download_progress(DownloadProgressContext* context, int64_t dltotal, int64_t dlnow,
                      int64_t /*ultotal*/, int64_t /*ulnow*/) {
  if (!context || dltotal <= 0) return 0;
  double t = 0;
  if (!context->curl || curl_easy_getinfo(context->curl, CURLINFO_TOTAL_TIME, &t) != CURLE_OK)
    t = 0;
  return download_progress_at(context, t, dltotal, dlnow);
}

int download_progress_at(DownloadProgressContext* context, double t, int64_t dltotal,
                         int64_t dlnow) {
  if (!context || dltotal <= 0) return 0;
  const int64_t percent =
      static_cast<int64_t>(static_cast<double>(dlnow) / static_cast<double>(dltotal) * 100.0);
  if (t - context->lastReport < 0.1) return 0;
  context->lastReport = t;
  if (percent > 0) send_download_reply(*context, std::to_string(percent));
  return 0;
}

int download_progress_callback(void* context, curl_off_t dltotal, curl_off_t dlnow,
                               curl_off_t ultotal, curl_off_t ulnow) {
  // Nothing may be thrown back into libcurl.
  engine::CallGuarded("download progress", [&] {
    download_progress(static_cast<DownloadProgressContext*>(context), dltotal, dlnow, ultotal,
                      ulnow);
  });
  return 0;
}

}  // namespace zavenko
