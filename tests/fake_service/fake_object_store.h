// The fake service's object store: the PUT endpoint "oss" with its signature check (the
// request format is documented with the client's object-storage layer, and re-read here from
// that description, not from the client's code). A put is stored only when the credential is
// known, the bucket exists, the date lies within 15 minutes, the body matches its announced
// SHA-256 and the HMAC-SHA256 signature matches. Answers: 200 stored, 400 malformed, 403 bad
// signature or unknown credential or stale date, 404 unknown bucket, 405 not a PUT.
//
// Attach() registers the endpoint; the store must outlive that service's running. All
// members are safe to call from any thread.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace zavtest {

class FakeService;

class FakeObjectStore {
 public:
  void Attach(FakeService& service);
  void AddCredential(const std::string& access_id, const std::string& access_key);
  void AddBucket(const std::string& bucket);
  // Answer every put with this status instead of checking it (0: check as usual).
  void ForceStatus(int status);

  // (bucket, key) -> bytes of every stored object.
  std::map<std::pair<std::string, std::string>, std::string> Objects() const;
  int Refused() const;  // puts answered with an error status

 private:
  mutable std::mutex mutex_;  // guards everything below
  std::map<std::string, std::string> credentials_;
  std::map<std::string, bool> buckets_;
  std::map<std::pair<std::string, std::string>, std::string> objects_;
  int forced_ = 0;
  int refused_ = 0;
};

}  // namespace zavtest
