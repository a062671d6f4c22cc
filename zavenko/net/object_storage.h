// The object-storage upload: the two operations the recording upload calls, over HTTP PUT
// with libcurl. A client is set up with an access id, an access key and the endpoint (the
// build setting ossEndpoint unless given), then puts one local file under a key of a bucket.
//
// The request, which the fake service's object store checks:
//
//   PUT <endpoint>oss?bucket=<bucket>&key=<key>          (values percent-encoded)
//   x-zav-date: <seconds since 1970, decimal>
//   x-zav-content-sha256: <SHA-256 of the body, 64 lower-case hex digits>
//   authorization: ZAV-HMAC-SHA256 <access id>:<signature>
//
// signature = lower-case hex of HMAC-SHA256(access key, string to sign), where the string to
// sign is "PUT\n" bucket "\n" key "\n" date "\n" content hash (the raw UTF-8 bytes). The body
// is the file's bytes. The access key itself never travels.
//
// A client belongs to one thread; each put uses a handle of its own.
#pragma once

#include <string>

namespace zavenko {

class ObjectStorage {
 public:
  // 0 when ready; -1 when a value is empty or holds a control character, or the endpoint is
  // not an http or https address. An empty `endpoint` means the build setting.
  int Init(const std::string& access_id, const std::string& access_key,
           const std::string& endpoint = "");

  // Puts the file at `local_path` as `key` of `bucket`. The HTTP status of the answer
  // (200-299 when stored), or 0 when nothing was stored: not set up, a bucket outside
  // [A-Za-z0-9._-] or an empty or control-character key, a missing or unreadable file, or
  // a transfer that failed (connection, time-out, stalled). Redirects are not followed.
  long PutObject(const std::string& bucket, const std::string& local_path,
                 const std::string& key) const;

 private:
  bool ready_ = false;
  std::string access_id_, access_key_, endpoint_;
};

// Lower-case hex of HMAC-SHA256(`key`, `text`) and of SHA-256(`data`).
std::string HmacSha256Hex(const std::string& key, const std::string& text);
std::string Sha256Hex(const std::string& data);

}  // namespace zavenko
