// The libcurl functions the program calls, each opening the installed libcurl on its first
// use and then calling its function of that name. Opening it also runs its one global
// initialisation (all of TLS), on whichever thread first needs it, so the program never calls
// curl_global_init itself at start. When libcurl cannot be opened every call fails as libcurl
// does for a handle it could not make. Any thread.
#define CURL_DISABLE_TYPECHECK 1  // the type-checking macros would hide the definitions
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

// The GnuTLS build: the OpenSSL one's global initialisation sets up all of OpenSSL at the
// start-up ping, about 3 MiB the browser process then holds for nothing while the service
// is spoken to over plain HTTP. Same API, same system trust store.
constexpr char kLibrary[] = "libcurl-gnutls.so.4";

struct Curl {
  CURLcode (*global_init)(long);
  void (*global_cleanup)();
  curl_version_info_data* (*version_info)(CURLversion);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
  CURLcode (*easy_perform)(CURL*);
  void (*easy_reset)(CURL*);
  void (*easy_cleanup)(CURL*);
  char* (*easy_escape)(CURL*, const char*, int);
  char* (*easy_unescape)(CURL*, const char*, int, int*);
  void (*free)(void*);
  curl_slist* (*slist_append)(curl_slist*, const char*);
  void (*slist_free_all)(curl_slist*);
  curl_mime* (*mime_init)(CURL*);
  void (*mime_free)(curl_mime*);
  curl_mimepart* (*mime_addpart)(curl_mime*);
  CURLcode (*mime_name)(curl_mimepart*, const char*);
  CURLcode (*mime_filename)(curl_mimepart*, const char*);
  CURLcode (*mime_type)(curl_mimepart*, const char*);
  CURLcode (*mime_data)(curl_mimepart*, const char*, size_t);
  CURLcode (*mime_filedata)(curl_mimepart*, const char*);
  CURLcode (*mime_data_cb)(curl_mimepart*, curl_off_t, curl_read_callback, curl_seek_callback,
                           curl_free_callback, void*);
  CURLU* (*url)();
  void (*url_cleanup)(CURLU*);
  CURLUcode (*url_get)(CURLU*, CURLUPart, char**, unsigned int);
  CURLUcode (*url_set)(CURLU*, CURLUPart, const char*, unsigned int);
};

Curl g_curl;
bool g_loaded = false;
CURLcode g_init_result = CURLE_FAILED_INIT;

template <typename F>
bool Find(void* lib, const char* name, F* out) {
  *out = reinterpret_cast<F>(dlsym(lib, name));
  return *out != nullptr;
}

// libcurl's global start also starts libssh2, which starts all of OpenSSL's ciphers and
// engines: about 2 MiB the process then holds, though every transfer of the program is
// limited to HTTP and HTTPS (and OpenSSL starts itself when first used). libssh2 starts its
// cipher library on its first start only; started first here without it, libcurl's start
// finds it started.
constexpr char kSsh2Library[] = "libssh2.so.1";
constexpr int kSsh2WithoutCrypto = 0x0001;  // libssh2's LIBSSH2_INIT_NO_CRYPTO

void StartSsh2WithoutCrypto() {
  void* ssh2 = dlopen(kSsh2Library, RTLD_NOW | RTLD_LOCAL);
  if (!ssh2) return;  // a libcurl without it
  auto start = reinterpret_cast<int (*)(int)>(dlsym(ssh2, "libssh2_init"));
  if (start) start(kSsh2WithoutCrypto);
  // Stays open: libcurl needs it, and its started state must outlive this call.
}

void Load() {
  StartSsh2WithoutCrypto();
  void* lib = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    fprintf(stderr, "libcurl cannot be opened: %s\n", dlerror());
    return;
  }
  Curl c{};
  const bool all =
      Find(lib, "curl_global_init", &c.global_init) &&
      Find(lib, "curl_global_cleanup", &c.global_cleanup) &&
      Find(lib, "curl_version_info", &c.version_info) &&
      Find(lib, "curl_easy_init", &c.easy_init) && Find(lib, "curl_easy_setopt", &c.easy_setopt) &&
      Find(lib, "curl_easy_getinfo", &c.easy_getinfo) &&
      Find(lib, "curl_easy_perform", &c.easy_perform) &&
      Find(lib, "curl_easy_reset", &c.easy_reset) &&
      Find(lib, "curl_easy_cleanup", &c.easy_cleanup) &&
      Find(lib, "curl_easy_escape", &c.easy_escape) &&
      Find(lib, "curl_easy_unescape", &c.easy_unescape) && Find(lib, "curl_free", &c.free) &&
      Find(lib, "curl_slist_append", &c.slist_append) &&
      Find(lib, "curl_slist_free_all", &c.slist_free_all) &&
      Find(lib, "curl_mime_init", &c.mime_init) && Find(lib, "curl_mime_free", &c.mime_free) &&
      Find(lib, "curl_mime_addpart", &c.mime_addpart) &&
      Find(lib, "curl_mime_name", &c.mime_name) &&
      Find(lib, "curl_mime_filename", &c.mime_filename) &&
      Find(lib, "curl_mime_type", &c.mime_type) && Find(lib, "curl_mime_data", &c.mime_data) &&
      Find(lib, "curl_mime_filedata", &c.mime_filedata) &&
      Find(lib, "curl_mime_data_cb", &c.mime_data_cb) && Find(lib, "curl_url", &c.url) &&
      Find(lib, "curl_url_cleanup", &c.url_cleanup) && Find(lib, "curl_url_get", &c.url_get) &&
      Find(lib, "curl_url_set", &c.url_set);
  if (!all) {
    fprintf(stderr, "libcurl lacks a function the program uses\n");
    return;  // the library stays open: closing what may have started is not worth it
  }
  g_curl = c;
  g_init_result = g_curl.global_init(CURL_GLOBAL_ALL);
  g_loaded = g_init_result == CURLE_OK;
}

// True once libcurl is open and initialised; the first caller opens it.
bool Ready() {
  static std::once_flag once;
  std::call_once(once, Load);
  return g_loaded;
}

}  // namespace

extern "C" {

CURLcode curl_global_init(long) {
  Ready();
  return g_init_result;
}

// libcurl stays initialised to the end of the process: a later first use would otherwise find
// it half torn down, and the process's end frees what it holds.
void curl_global_cleanup() {}

curl_version_info_data* curl_version_info(CURLversion v) {
  return Ready() ? g_curl.version_info(v) : nullptr;
}

CURL* curl_easy_init() { return Ready() ? g_curl.easy_init() : nullptr; }

// The value's type follows from the option's number, as libcurl itself reads it.
CURLcode curl_easy_setopt(CURL* h, CURLoption option, ...) {
  if (!Ready()) return CURLE_FAILED_INIT;
  va_list ap;
  va_start(ap, option);
  CURLcode rc;
  if (option < CURLOPTTYPE_OBJECTPOINT)
    rc = g_curl.easy_setopt(h, option, va_arg(ap, long));
  else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB)
    rc = g_curl.easy_setopt(h, option, va_arg(ap, curl_off_t));
  else
    rc = g_curl.easy_setopt(h, option, va_arg(ap, void*));  // data and function pointers
  va_end(ap);
  return rc;
}

// Every information is written through a pointer.
CURLcode curl_easy_getinfo(CURL* h, CURLINFO info, ...) {
  if (!Ready()) return CURLE_FAILED_INIT;
  va_list ap;
  va_start(ap, info);
  CURLcode rc = g_curl.easy_getinfo(h, info, va_arg(ap, void*));
  va_end(ap);
  return rc;
}

CURLcode curl_easy_perform(CURL* h) { return Ready() ? g_curl.easy_perform(h) : CURLE_FAILED_INIT; }
void curl_easy_reset(CURL* h) {
  if (Ready()) g_curl.easy_reset(h);
}
void curl_easy_cleanup(CURL* h) {
  if (Ready()) g_curl.easy_cleanup(h);
}
char* curl_easy_escape(CURL* h, const char* s, int n) {
  return Ready() ? g_curl.easy_escape(h, s, n) : nullptr;
}
char* curl_easy_unescape(CURL* h, const char* s, int n, int* out) {
  return Ready() ? g_curl.easy_unescape(h, s, n, out) : nullptr;
}
void curl_free(void* p) {
  if (Ready()) g_curl.free(p);
}
curl_slist* curl_slist_append(curl_slist* list, const char* s) {
  return Ready() ? g_curl.slist_append(list, s) : nullptr;
}
void curl_slist_free_all(curl_slist* list) {
  if (Ready()) g_curl.slist_free_all(list);
}
curl_mime* curl_mime_init(CURL* h) { return Ready() ? g_curl.mime_init(h) : nullptr; }
void curl_mime_free(curl_mime* m) {
  if (Ready()) g_curl.mime_free(m);
}
curl_mimepart* curl_mime_addpart(curl_mime* m) {
  return Ready() ? g_curl.mime_addpart(m) : nullptr;
}
CURLcode curl_mime_name(curl_mimepart* p, const char* s) {
  return Ready() ? g_curl.mime_name(p, s) : CURLE_FAILED_INIT;
}
CURLcode curl_mime_filename(curl_mimepart* p, const char* s) {
  return Ready() ? g_curl.mime_filename(p, s) : CURLE_FAILED_INIT;
}
CURLcode curl_mime_type(curl_mimepart* p, const char* s) {
  return Ready() ? g_curl.mime_type(p, s) : CURLE_FAILED_INIT;
}
CURLcode curl_mime_data(curl_mimepart* p, const char* d, size_t n) {
  return Ready() ? g_curl.mime_data(p, d, n) : CURLE_FAILED_INIT;
}
CURLcode curl_mime_filedata(curl_mimepart* p, const char* f) {
  return Ready() ? g_curl.mime_filedata(p, f) : CURLE_FAILED_INIT;
}
CURLcode curl_mime_data_cb(curl_mimepart* p, curl_off_t size, curl_read_callback r,
                           curl_seek_callback s, curl_free_callback f, void* arg) {
  return Ready() ? g_curl.mime_data_cb(p, size, r, s, f, arg) : CURLE_FAILED_INIT;
}
CURLU* curl_url() { return Ready() ? g_curl.url() : nullptr; }
void curl_url_cleanup(CURLU* u) {
  if (Ready()) g_curl.url_cleanup(u);
}
CURLUcode curl_url_get(CURLU* u, CURLUPart what, char** part, unsigned int flags) {
  return Ready() ? g_curl.url_get(u, what, part, flags) : CURLUE_OUT_OF_MEMORY;
}
CURLUcode curl_url_set(CURLU* u, CURLUPart what, const char* part, unsigned int flags) {
  return Ready() ? g_curl.url_set(u, what, part, flags) : CURLUE_OUT_OF_MEMORY;
}

}  // extern "C"
