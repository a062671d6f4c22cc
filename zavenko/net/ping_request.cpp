#include "zavenko/net/ping_request.h"

#include "zavenko/net/json_reply.h"
#include "zavenko/net/query_value.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/md5.h"
#include "zavenko/util/string_util.h"

namespace zavenko {

PingRequest::PingRequest(const std::string& base_url)
    : httpclient_abstract(base_url, 6, 16, false) {}

std::string PingRequest::BuildUrl() {
  hashcode_ = NewRequestUuid();
  return baseUrl + "index.do?action=ping&hashcode=" + hashcode_;
}

bool PingRequest::CheckReply() {
  Md5 md5;
  md5.update(hashcode_);
  const std::string digest = md5.toString();
  if (response.empty()) return false;
  const std::vector<std::string> parts = SplitString(response, "@", false);
  if (parts.empty() || parts[0] != digest) return false;
  if (parts.size() == 2) {
    bool overflow = false;
    const int64_t ms = ReadLeadingInt64(parts[1], &overflow);
    // A time beyond what 64 bits hold is no time: the clock stays as it is.
    ZavRunner* runner = ZavRunner::Get();
    if (!overflow && runner) runner->SetServerTime(ms / 1000);
  }
  return true;
}

}  // namespace zavenko
