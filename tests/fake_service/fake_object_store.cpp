/*
 * Plays an object store that accepts signed PUT requests and keeps their bodies in memory. A
 * request passes the checks of form, credential, clock, body digest, signature and bucket in that
 * order, and the first one to fail decides the status. One mutex guards the credentials, buckets,
 * objects, forced status and refusal count, so tests can change or read them while requests are
 * served.
 */
#include "tests/fake_service/fake_object_store.h"

#include <nettle/hmac.h>
#include <nettle/sha2.h>

#include <cstdlib>
#include <ctime>

#include "tests/fake_service/fake_service.h"

namespace zavtest {
namespace {

std::string hex(const uint8_t* d, size_t n) {
  static const char k[] = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += k[d[i] >> 4];
    s += k[d[i] & 15];
  }
  return s;
}

std::string sha256(const std::string& data) {
  sha256_ctx c;
  sha256_init(&c);
  sha256_update(&c, data.size(), reinterpret_cast<const uint8_t*>(data.data()));
  uint8_t d[SHA256_DIGEST_SIZE];
  sha256_digest(&c, sizeof d, d);
  return hex(d, sizeof d);
}

// Returns the HMAC-SHA256 as lower-case hex; the key is used as raw bytes, not decoded from hex.
std::string hmac(const std::string& key, const std::string& text) {
  hmac_sha256_ctx c;
  hmac_sha256_set_key(&c, key.size(), reinterpret_cast<const uint8_t*>(key.data()));
  hmac_sha256_update(&c, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
  uint8_t d[SHA256_DIGEST_SIZE];
  hmac_sha256_digest(&c, sizeof d, d);
  return hex(d, sizeof d);
}

}  // namespace

void FakeObjectStore::Attach(FakeService& service) {
  service.Handle(
      "oss",
      [this](const FakeRequest& r, FakeService&) -> FakeReply {
        // Held for the whole request, so `refuse` may change the count. The mutex is not
        // recursive: calling a public method such as Refused() from here would lock it twice.
        std::lock_guard<std::mutex> lock(mutex_);
        auto refuse = [this](int status) {
          ++refused_;
          return FakeReply::Status(status, "<Error/>", "application/xml");
        };
        // A forced status skips all checks and stores nothing, even when it is a success. Only
        // codes outside 200 to 299 count as refused.
        if (forced_ != 0) {
          if (forced_ < 200 || forced_ > 299) ++refused_;
          return FakeReply::Status(forced_, "", "application/xml");
        }
        if (r.method != "PUT") return refuse(405);
        const std::string bucket = r.Param("bucket"), key = r.Param("key");
        const std::string date = r.Header("x-zav-date");
        const std::string content = r.Header("x-zav-content-sha256");
        const std::string auth = r.Header("authorization");
        const std::string scheme = "ZAV-HMAC-SHA256 ";
        // The authorization reads "ZAV-HMAC-SHA256 <id>:<signature>"; rfind from position 0 tests
        // for the prefix. The digest must be 64 characters, the length of a SHA-256 in hex.
        if (bucket.empty() || key.empty() || date.empty() || content.size() != 64 ||
            auth.rfind(scheme, 0) != 0)
          return refuse(400);
        // The first colon splits, so an access id cannot contain one.
        const size_t colon = auth.find(':', scheme.size());
        if (colon == std::string::npos) return refuse(400);
        const std::string id = auth.substr(scheme.size(), colon - scheme.size());
        const std::string signature = auth.substr(colon + 1);
        auto cred = credentials_.find(id);
        if (cred == credentials_.end()) return refuse(403);
        // The date is in seconds since the epoch and may be off by 900 either way. Text that is
        // not a number reads as 0, far outside that window, and gets 403.
        const long long when = std::atoll(date.c_str());
        if (std::llabs(static_cast<long long>(std::time(nullptr)) - when) > 15 * 60)
          return refuse(403);
        // Compared as text, so the client must send lower-case hex.
        if (sha256(r.body) != content) return refuse(400);
        // The signature covers five lines: method, bucket, key, the date exactly as sent, and the
        // body digest. Changing any of them changes the expected value.
        const std::string expected =
            hmac(cred->second, "PUT\n" + bucket + "\n" + key + "\n" + date + "\n" + content);
        if (signature != expected) return refuse(403);
        // Checked after the signature, so 404 is only seen by a correctly signed request.
        if (!buckets_.count(bucket)) return refuse(404);
        // A second upload to the same bucket and key replaces the first.
        objects_[{bucket, key}] = r.body;
        return FakeReply::Status(200, "", "application/xml");
      },
      false);
}

void FakeObjectStore::AddCredential(const std::string& access_id, const std::string& access_key) {
  std::lock_guard<std::mutex> lock(mutex_);
  credentials_[access_id] = access_key;
}

void FakeObjectStore::AddBucket(const std::string& bucket) {
  std::lock_guard<std::mutex> lock(mutex_);
  buckets_[bucket] = true;
}

// Stays in force for all later requests until it is set back to 0, which restores the normal
// checks.
void FakeObjectStore::ForceStatus(int status) {
  std::lock_guard<std::mutex> lock(mutex_);
  forced_ = status;
}

// Returns a copy made under the lock, so later uploads do not alter what the caller holds.
std::map<std::pair<std::string, std::string>, std::string> FakeObjectStore::Objects() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return objects_;
}

int FakeObjectStore::Refused() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return refused_;
}

}  // namespace zavtest
