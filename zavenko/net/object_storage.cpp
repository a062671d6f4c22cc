/*
 * Uploads a local file to an object store with one HTTP PUT whose headers carry a keyed signature.
 * Init must succeed first; it checks and keeps the credentials and the endpoint. PutObject then
 * reads the file twice, once to hash it and once to send it, because the hash is part of the
 * signed text and has to be known before the headers leave. Its answer is the HTTP status, or 0
 * when the put could not be made or completed.
 */
#include "zavenko/net/object_storage.h"

#include <curl/curl.h>
#include <nettle/hmac.h>
#include <nettle/sha2.h>

#include <cstdio>
#include <ctime>
#include <memory>

#include "engine/call_guarded.h"
#include "platform/unique_file.h"
#include "zavenko/net/transfer_floor.h"
#include "zavenko/util/build_settings.h"

namespace zavenko {
namespace {

// A put that moves less than this for this long is given up, so a stalled endpoint cannot
// hold an upload thread for good.
constexpr long kLowSpeedBytes = 1;
constexpr long kLowSpeedSeconds = 30;
// These limits are long because curl_easy_setopt is variadic and reads such options as long; a
// plain int would not be converted.
constexpr long kConnectSeconds = 10;
// The answer of a put is a status; its body is read only this far.
constexpr size_t kMaxAnswerBytes = 64 * 1024;

struct CurlFree {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistFree {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct CurlTextFree {
  void operator()(char* p) const { curl_free(p); }
};

std::string to_hex(const uint8_t* bytes, size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

bool has_control(const std::string& text) {
  // The bytes are taken as unsigned so that UTF-8 text passes: as a signed char, 0xC3 would be
  // negative and fall below 0x20.
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

bool is_web_address(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

bool is_bucket_name(const std::string& name) {
  if (name.empty() || name.size() > 255) return false;
  for (char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
          c == '_' || c == '-'))
      return false;
  }
  return true;
}

// Streams the file through SHA-256; false when it cannot be read whole.
bool hash_file(FILE* f, std::string& hex) {
  sha256_ctx ctx;
  sha256_init(&ctx);
  uint8_t buf[64 * 1024];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) sha256_update(&ctx, n, buf);
  // fread returns 0 at the end of the file and on an error alike; without this test a partial read
  // would give a plausible hash of the wrong content.
  if (std::ferror(f)) return false;
  uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&ctx, sizeof digest, digest);
  hex = to_hex(digest, sizeof digest);
  return std::fseek(f, 0, SEEK_SET) == 0;
}

size_t read_body(char* buffer, size_t size, size_t count, void* data) {
  return engine::CallGuarded<size_t>("ObjectStorage read", static_cast<size_t>(CURL_READFUNC_ABORT),
                                     [&]() -> size_t {
                                       FILE* f = static_cast<FILE*>(data);
                                       const size_t n = std::fread(buffer, 1, size * count, f);
                                       // Returning 0 tells libcurl the upload is complete, so a
                                       // read error has to abort the transfer instead.
                                       return std::ferror(f) ? CURL_READFUNC_ABORT : n;
                                     });
}

// Counts the answer's bytes and discards them. Returning less than was offered makes libcurl fail
// the transfer, so an answer over 65536 bytes turns the put's result into 0, whatever its status
// was.
size_t skip_answer(char*, size_t size, size_t count, void* data) {
  size_t* seen = static_cast<size_t*>(data);
  *seen += size * count;
  return *seen > kMaxAnswerBytes ? 0 : size * count;
}

std::string escaped(CURL* curl, const std::string& text) {
  std::unique_ptr<char, CurlTextFree> e(
      curl_easy_escape(curl, text.data(), static_cast<int>(text.size())));
  return e ? std::string(e.get()) : std::string();
}

}  // namespace

std::string HmacSha256Hex(const std::string& key, const std::string& text) {
  hmac_sha256_ctx ctx;
  hmac_sha256_set_key(&ctx, key.size(), reinterpret_cast<const uint8_t*>(key.data()));
  hmac_sha256_update(&ctx, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
  uint8_t digest[SHA256_DIGEST_SIZE];
  hmac_sha256_digest(&ctx, sizeof digest, digest);
  return to_hex(digest, sizeof digest);
}

std::string Sha256Hex(const std::string& data) {
  sha256_ctx ctx;
  sha256_init(&ctx);
  sha256_update(&ctx, data.size(), reinterpret_cast<const uint8_t*>(data.data()));
  uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&ctx, sizeof digest, digest);
  return to_hex(digest, sizeof digest);
}

int ObjectStorage::Init(const std::string& access_id, const std::string& access_key,
                        const std::string& endpoint) {
  // Cleared first, so a refused second Init also disables the earlier credentials.
  ready_ = false;
  std::string base = endpoint.empty() ? GetBuildSettings().oss_endpoint : endpoint;
  // The id may not hold ":", which separates it from the signature in the authorization header.
  // Control characters are refused because a line break would split a header.
  if (access_id.empty() || access_key.empty() || has_control(access_id) ||
      has_control(access_key) || has_control(base) || !is_web_address(base) ||
      access_id.find(':') != std::string::npos)
    return -1;
  if (base.back() != '/') base += '/';
  access_id_ = access_id;
  access_key_ = access_key;
  endpoint_ = base;
  ready_ = true;
  return 0;
}

long ObjectStorage::PutObject(const std::string& bucket, const std::string& local_path,
                              const std::string& key) const {
  if (!ready_ || !is_bucket_name(bucket) || key.empty() || has_control(key)) return 0;
  platform::UniqueFile file(std::fopen(local_path.c_str(), "rb"));
  if (!file) return 0;
  std::string content_hash;
  if (!hash_file(file.get(), content_hash)) return 0;
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return 0;
  const long size = std::ftell(file.get());
  if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) return 0;

  std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
  if (!curl) return 0;
  const std::string date = std::to_string(static_cast<long long>(std::time(nullptr)));
  // The signature covers the raw bucket and key, while the URL carries them escaped: key "a/b.mp3"
  // is signed as it stands and sent as "a%2Fb.mp3". The date and hash must be the very texts sent
  // in the headers. Line breaks separate the fields, which is why `key` may not contain one.
  const std::string signature =
      HmacSha256Hex(access_key_, "PUT\n" + bucket + "\n" + key + "\n" + date + "\n" + content_hash);
  const std::string url =
      endpoint_ + "oss?bucket=" + escaped(curl.get(), bucket) + "&key=" + escaped(curl.get(), key);

  std::unique_ptr<curl_slist, SlistFree> headers;
  for (const std::string& h :
       {"x-zav-date: " + date, "x-zav-content-sha256: " + content_hash,
        "authorization: ZAV-HMAC-SHA256 " + access_id_ + ":" + signature,
        std::string("Content-Type: application/octet-stream"), std::string("Expect:")}) {
    // curl_slist_append returns the list's head, which stays the same after the first call.
    // Resetting the owner to that same pointer again would free the list while it is in use. The
    // bare "Expect:" stops libcurl from adding its own Expect header.
    curl_slist* grown = curl_slist_append(headers.get(), h.c_str());
    if (!grown) return 0;
    if (!headers) headers.reset(grown);
  }

  size_t answer_bytes = 0;
  CURL* c = curl.get();
  // libcurl copies the URL but not the header list, the file or the counter, so these have to live
  // until the transfer ends.
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect is not followed; its 3xx status goes back to the caller.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
  curl_easy_setopt(c, CURLOPT_READFUNCTION, &read_body);
  curl_easy_setopt(c, CURLOPT_READDATA, file.get());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &skip_answer);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &answer_bytes);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  // Keeps libcurl from using signals for timeouts, which do not suit a program with several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytes);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
  TransferWatch watch(c);  // a trickling endpoint fails at the rate floor
  if (curl_easy_perform(c) != CURLE_OK) return 0;
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  // A completed transfer can still carry a refusal such as 403, so the caller has to check the
  // status itself.
  return status;
}

}  // namespace zavenko
