// The HTTP plumbing of the fake: libmicrohttpd with one thread per connection, the request
// log, scripts and overrides, proof checking, redirect chains, gzip and cut-off replies.
#include "tests/fake_service/fake_service.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "tests/fake_service/fake_codec.h"
#include "zav_build_settings.h"

namespace zavtest {

// The state of one request, carried from callback to callback in *con_cls: UriLogged makes it,
// Answer fills the body and Completed deletes it. Further requests on a kept-alive connection get
// one each.
struct FakeService::Connection {
  // The URI as it was sent, query and percent escapes included; the url that Answer is given has
  // no query.
  std::string uri;
  std::string body;
  // False until the first call for the request, which comes before any byte of the body.
  bool headers_seen = false;
};

namespace {

// The cast matters: tolower is undefined for negative values, which bytes above 127 have where
// char is signed.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// At most 18 digits pass, so the value stays below 10^18 and std::stoll cannot overflow 64 bits on
// it. An empty text is refused.
bool AllDigits(const std::string& s) {
  return !s.empty() && s.size() < 19 &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The callbacks below run inside libmicrohttpd's C code, so nothing may be thrown through it.
MHD_Result CollectHeader(void* cls, MHD_ValueKind, const char* key, const char* value) {
  try {
    // Header names do not depend on case, so they are stored in lower case for FakeRequest::Header
    // to find. A repeated header keeps its last value.
    auto* headers = static_cast<std::map<std::string, std::string>*>(cls);
    (*headers)[Lower(key ? key : "")] = value ? value : "";
    return MHD_YES;
  } catch (...) {
    return MHD_NO;
  }
}

// What is returned here becomes the first *con_cls of the request. After a failure that is null,
// and Answer then makes the state itself.
void* UriLogged(void*, const char* uri, MHD_Connection*) {
  try {
    auto state = std::make_unique<FakeService::Connection>();
    state->uri = uri ? uri : "";
    // Ownership passes to the request's slot in libmicrohttpd until Completed deletes the object.
    return state.release();
  } catch (...) {
    return nullptr;
  }
}

// `cls` is the service given to MHD_start_daemon. MHD_NO, after a zero from Answer or an
// exception, makes libmicrohttpd close the connection without an answer.
MHD_Result AccessCallback(void* cls, MHD_Connection* connection, const char* url,
                          const char* method, const char*, const char* upload_data,
                          size_t* upload_size, void** con_cls) {
  try {
    return static_cast<FakeService*>(cls)->Answer(connection, url, method, upload_data, upload_size,
                                                  con_cls)
               ? MHD_YES
               : MHD_NO;
  } catch (...) {
    return MHD_NO;
  }
}

// Also called for requests that were broken off, so their state is freed too.
void CompletedCallback(void* cls, MHD_Connection*, void** con_cls, MHD_RequestTerminationCode) {
  static_cast<FakeService*>(cls)->Completed(con_cls);
}

// A reply that announces all of `bytes` but delivers no more than the first `limit` of them.
struct CutBody {
  std::string bytes;
  size_t limit;
};

ssize_t ReadCut(void* cls, uint64_t pos, char* buf, size_t max) {
  auto* cut = static_cast<CutBody*>(cls);
  // Ending with an error closes the connection in mid-body: with 100 bytes announced and a limit
  // of 40, the client gets 40 and then a broken connection.
  if (pos >= cut->limit) return MHD_CONTENT_READER_END_WITH_ERROR;
  size_t n = std::min<size_t>(max, cut->limit - pos);
  std::memcpy(buf, cut->bytes.data() + pos, n);
  return static_cast<ssize_t>(n);
}

void FreeCut(void* cls) { delete static_cast<CutBody*>(cls); }

// A body of `head`, then `size` times the character `fill`, then `tail`. The middle is made block
// by block, so a very large reply takes hardly any memory.
struct FillBody {
  std::string head;
  uint64_t size;
  char fill;
  std::string tail;
};

ssize_t ReadFill(void* cls, uint64_t pos, char* buf, size_t max) {
  auto* body = static_cast<FillBody*>(cls);
  // With a head of 2, a size of 10 and a tail of 3, positions 0-1 are head, 2-11 fill and 12-14
  // tail; position 15 ends the stream.
  const uint64_t head = body->head.size(), fill_end = head + body->size;
  if (pos < head) {
    // A block stays within one part and may be shorter than `max`; the next call goes on at the
    // new position.
    size_t n = static_cast<size_t>(std::min<uint64_t>(max, head - pos));
    std::memcpy(buf, body->head.data() + pos, n);
    return static_cast<ssize_t>(n);
  }
  if (pos < fill_end) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(max, fill_end - pos));
    std::memset(buf, body->fill, n);
    return static_cast<ssize_t>(n);
  }
  // This is what ends a chunked body, whose length libmicrohttpd was not told.
  if (pos >= fill_end + body->tail.size()) return MHD_CONTENT_READER_END_OF_STREAM;
  size_t n = static_cast<size_t>(std::min<uint64_t>(max, fill_end + body->tail.size() - pos));
  std::memcpy(buf, body->tail.data() + (pos - fill_end), n);
  return static_cast<ssize_t>(n);
}

void FreeFill(void* cls) { delete static_cast<FillBody*>(cls); }

// A given body sent block by block, slowly when paced.
struct PacedBody {
  std::string body;
  int paceMs;
  size_t paceBytes;
};

ssize_t ReadPaced(void* cls, uint64_t pos, char* buf, size_t max) {
  auto* paced = static_cast<PacedBody*>(cls);
  if (pos >= paced->body.size()) return MHD_CONTENT_READER_END_OF_STREAM;
  // Holds up this connection alone, as each has a thread of its own. The wait comes before every
  // block, the first included.
  if (paced->paceMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(paced->paceMs));
  // A paceBytes of 0 is raised to 1, since an empty block would make no progress. A body of 10
  // with paceBytes 4 goes out as 4, 4 and 2 when `max` is large enough.
  size_t n = static_cast<size_t>(
      std::min<uint64_t>({max, std::max<size_t>(paced->paceBytes, 1), paced->body.size() - pos}));
  std::memcpy(buf, paced->body.data() + pos, n);
  return static_cast<ssize_t>(n);
}

void FreePaced(void* cls) { delete static_cast<PacedBody*>(cls); }

std::string ContentTypeFor(const std::string& path) {
  // The ending is compared in lower case, so ".ZIP" and ".zip" give the same type.
  auto ends = [&](const char* ext) {
    std::string e = ext;
    return path.size() >= e.size() && Lower(path.substr(path.size() - e.size())) == e;
  };
  if (ends(".xml")) return "text/xml;charset=UTF-8";
  if (ends(".json")) return "application/json;charset=UTF-8";
  if (ends(".zip")) return "application/zip";
  if (ends(".mp3")) return "audio/mpeg";
  if (ends(".html")) return "text/html;charset=UTF-8";
  return "application/octet-stream";
}

}  // namespace

// The name must be given in lower case, the form CollectHeader stores. An empty result does not
// tell a missing header from an empty one.
std::string FakeRequest::Header(const std::string& lower_name) const {
  auto it = headers.find(lower_name);
  return it == headers.end() ? "" : it->second;
}

// The first of several equal names wins.
std::string FakeRequest::Param(const std::string& name) const {
  for (const auto& p : params)
    if (p.first == name) return p.second;
  return "";
}

bool FakeRequest::HasParam(const std::string& name) const {
  for (const auto& p : params)
    if (p.first == name) return true;
  return false;
}

// Leaves the status and the content type at FakeReply's defaults; Text and Status name a type of
// their own.
FakeReply FakeReply::Json(std::string body) {
  FakeReply r;
  r.body = std::move(body);
  return r;
}

FakeReply FakeReply::Text(std::string body) {
  FakeReply r;
  r.body = std::move(body);
  r.contentType = "text/plain;charset=UTF-8";
  return r;
}

FakeReply FakeReply::Status(int status, std::string body, std::string type) {
  FakeReply r;
  r.status = status;
  r.body = std::move(body);
  r.contentType = std::move(type);
  return r;
}

// `count` is the number of redirects before the target is reached. With an empty target the chain
// leads back to the URL that was asked for; Answer works out the hops.
FakeReply FakeReply::Redirects(int count, std::string target) {
  FakeReply r;
  r.redirects = count;
  r.location = std::move(target);
  return r;
}

// No bytes are made here: Answer streams them through ReadFill or, with gzip, has FakeGzipFill
// compress them.
FakeReply FakeReply::Filled(uint64_t bytes, char fill, bool gzip) {
  FakeReply r;
  r.fillBytes = bytes;
  r.fill = fill;
  r.gzip = gzip;
  return r;
}

// The members are initialised before the body runs, so the endpoints register with a service that
// already has its key and maps.
FakeService::FakeService(std::string cipher_key) : key_(std::move(cipher_key)) {
  RegisterFakeEndpoints(*this);
}

// The daemon's threads use this object and must have ended before its members go away.
FakeService::~FakeService() { Stop(); }

std::string FakeService::DefaultCipherKey() { return ZAV_DEFAULT_CIPHER_KEY; }

// An empty key means plain HTTP.
bool FakeService::Start(uint16_t port) { return StartTls("", "", port); }

bool FakeService::StartTls(const std::string& key_pem, const std::string& cert_pem, uint16_t port) {
  // Already running counts as success; the key, certificate and port of this call are then
  // ignored.
  if (daemon_) return true;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Needed for a start after Stop(): left true, it would make every delayed reply be dropped at
    // once.
    stopping_ = false;
  }
  tls_ = !key_pem.empty();
  // Kept in members because the daemon is given pointers to these texts, which have to stay valid
  // while it runs.
  tls_key_ = key_pem;
  tls_cert_ = cert_pem;
  sockaddr_in addr;
  std::memset(&addr, 0, sizeof addr);
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never any other address
  // One thread per connection lets a delayed or paced reply wait without holding up the others.
  // Handlers therefore run at the same time as each other and as the test's own calls, which is
  // why the shared state is behind mutex_.
  unsigned int flags =
      MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_POLL;
  if (tls_) flags |= MHD_USE_TLS;
  // Without TLS the first entry is already the end mark, so the same start call serves both kinds.
  MHD_OptionItem tls_options[] = {
      {tls_ ? MHD_OPTION_HTTPS_MEM_KEY : MHD_OPTION_END, 0, const_cast<char*>(tls_key_.c_str())},
      {tls_ ? MHD_OPTION_HTTPS_MEM_CERT : MHD_OPTION_END, 0, const_cast<char*>(tls_cert_.c_str())},
      {MHD_OPTION_END, 0, nullptr},
  };
  daemon_ = MHD_start_daemon(
      flags, port, nullptr, nullptr, &AccessCallback, this, MHD_OPTION_SOCK_ADDR,
      reinterpret_cast<sockaddr*>(&addr), MHD_OPTION_URI_LOG_CALLBACK, &UriLogged, this,
      MHD_OPTION_NOTIFY_COMPLETED, &CompletedCallback, this, MHD_OPTION_CONNECTION_TIMEOUT,
      static_cast<unsigned int>(60), MHD_OPTION_ARRAY, tls_options, MHD_OPTION_END);
  if (!daemon_) return false;
  // With port 0 the system picks a free port, so the real one has to be asked for; BaseUrl depends
  // on it.
  const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
  port_ = info ? info->port : port;
  return port_ != 0;
}

void FakeService::Stop() {
  // A second call does nothing, so the destructor may follow an explicit Stop().
  if (!daemon_) return;
  {
    // The flag is set and announced before the daemon is stopped, because MHD_stop_daemon waits
    // for the connection threads. A reply still waiting in WaitStopped would otherwise hold it up
    // for its whole delay.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  stop_cv_.notify_all();
  // Called without holding mutex_, since requests still running take it, in Dispatch for instance,
  // and could not finish otherwise.
  MHD_stop_daemon(daemon_);
  daemon_ = nullptr;
}

std::string FakeService::BaseUrl() const {
  return (tls_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_) + "/";
}

void FakeService::SetStaticRoot(const std::string& root) {
  std::lock_guard<std::mutex> lock(mutex_);
  static_root_ = root;
  // With the closing slash ServeStatic can simply join root and path. An empty root stays empty,
  // which turns static files off.
  if (!static_root_.empty() && static_root_.back() != '/') static_root_ += '/';
}

// Replies for one route queue up and are used one per request, in the order they were added; after
// that the registered handler answers again.
void FakeService::Script(const std::string& route, FakeReply reply) {
  std::lock_guard<std::mutex> lock(mutex_);
  scripts_[route].push_back(std::move(reply));
}

// Holds until it is replaced or ClearScripts() is called. It goes before scripted replies and is
// not subject to the proof check.
void FakeService::Override(const std::string& route, FakeHandler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  overrides_[route] = std::move(handler);
}

void FakeService::ClearScripts() {
  std::lock_guard<std::mutex> lock(mutex_);
  scripts_.clear();
  overrides_.clear();
}

// A later handler for the same route replaces the earlier one. `needs_proof` has an effect only
// while require_proof_ is set.
void FakeService::Handle(const std::string& route, FakeHandler handler, bool needs_proof) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[route] = Route{std::move(handler), needs_proof};
}

void FakeService::AddAccount(const FakeAccount& account) {
  std::lock_guard<std::mutex> lock(mutex_);
  accounts_.push_back(account);
}

// Returns a copy, as the log getters below do, so a caller holds no reference into data that
// another thread may be changing.
std::vector<FakeAccount> FakeService::Accounts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return accounts_;
}

void FakeService::SetCheckCode(FakeCheckCode mode) {
  std::lock_guard<std::mutex> lock(mutex_);
  check_code_ = mode;
}

FakeCheckCode FakeService::CheckCode() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return check_code_;
}

void FakeService::SetServerTimeMs(int64_t ms) {
  std::lock_guard<std::mutex> lock(mutex_);
  server_time_ms_ = ms;
}

int64_t FakeService::ServerTimeMs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // 0 stands for the real clock; another value stops the time there until it is set again.
  if (server_time_ms_ != 0) return server_time_ms_;
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void FakeService::SetUnitChanges(std::string new_stamp, std::vector<int> unit_ids) {
  std::lock_guard<std::mutex> lock(mutex_);
  unit_stamp_ = std::move(new_stamp);
  unit_ids_ = std::move(unit_ids);
}

// Both parts are read under one lock, so they belong to the same SetUnitChanges call.
std::pair<std::string, std::vector<int>> FakeService::UnitChanges() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return {unit_stamp_, unit_ids_};
}

void FakeService::SetRequireProof(bool require) {
  std::lock_guard<std::mutex> lock(mutex_);
  require_proof_ = require;
}

std::vector<FakeRequest> FakeService::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return log_;
}

// `route` must have the form BuildRequest gives it: the path without its leading slash, followed
// by "?action=..." when the query has an action.
std::vector<FakeRequest> FakeService::RequestsFor(const std::string& route) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<FakeRequest> out;
  for (const auto& r : log_)
    if (r.route == route) out.push_back(r);
  return out;
}

void FakeService::ClearRequests() {
  std::lock_guard<std::mutex> lock(mutex_);
  log_.clear();
}

std::string FakeService::Encipher(const std::string& plain) const {
  return FakeEncipherHex(key_, plain);
}

std::string FakeService::Decipher(const std::string& hex) const {
  return FakeDecipherHex(key_, hex);
}

// Returns true as soon as the service is stopping and false after `ms` milliseconds. The condition
// also covers a stop that came before the wait, and wake-ups without a cause.
bool FakeService::WaitStopped(int ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  return stop_cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
}

// Records its findings in the request and refuses nothing itself; Dispatch acts on proofOk. The
// deciphered header has the form time@counter: together with a zav_os of "pc", 5000@3 passes,
// while 5001@3 fails on the whole second and 5000@0 on the counter.
void FakeService::CheckProof(FakeRequest& request) const {
  std::string key = request.Header("zav_key");
  std::string os = request.Header("zav_os");
  request.proofPresent = request.HasHeader("zav_key") && request.HasHeader("zav_os");
  std::string plain = Decipher(key);
  size_t at = plain.find('@');
  if (at == std::string::npos) return;
  std::string ms = plain.substr(0, at), n = plain.substr(at + 1);
  // Checked before std::stoll, which throws on a text that is not a number or is too large.
  if (!AllDigits(ms) || !AllDigits(n)) return;
  request.proofTimeMs = std::stoll(ms);
  request.proofCounter = std::stoll(n);
  request.proofOk = os == "pc" && request.proofTimeMs % 1000 == 0 && request.proofCounter >= 1;
}

FakeRequest FakeService::BuildRequest(void* connection, Connection* state, const char* url,
                                      const char* method) const {
  FakeRequest r;
  r.method = method ? method : "";
  // "/a/b?x=1" is split into the path "/a/b" and the query "x=1"; the path keeps its percent
  // escapes.
  size_t q = state->uri.find('?');
  r.path = q == std::string::npos ? state->uri : state->uri.substr(0, q);
  if (r.path.empty()) r.path = url ? url : "/";
  r.query = q == std::string::npos ? "" : state->uri.substr(q + 1);
  MHD_get_connection_values(static_cast<MHD_Connection*>(connection), MHD_HEADER_KIND,
                            &CollectHeader, &r.headers);
  r.body = state->body;
  r.params = FakeParseForm(r.query);
  if (r.method == "POST" &&
      r.Header("content-type").find("application/x-www-form-urlencoded") != std::string::npos) {
    auto form = FakeParseForm(r.body);
    // Form fields come after those of the query, so for a name given in both, Param returns the
    // query's value.
    r.params.insert(r.params.end(), form.begin(), form.end());
  }
  r.route = r.path.substr(r.path.empty() || r.path[0] != '/' ? 0 : 1);
  // The first action of the query becomes part of the route: "/a?x=1&action=b" gives "a?action=b".
  // An action in the body of a post does not count.
  for (const auto& p : FakeParseForm(r.query)) {
    if (p.first == "action") {
      r.route += "?action=" + p.second;
      break;
    }
  }
  CheckProof(r);
  return r;
}

FakeReply FakeService::ServeStatic(const FakeRequest& request) const {
  std::string root;
  {
    // The root is copied under the lock and the file is read without it, so a large file does not
    // hold up other requests.
    std::lock_guard<std::mutex> lock(mutex_);
    root = static_root_;
  }
  // Decoded before the test for "..", so an escaped form of it is found as well.
  std::string rel = FakePercentDecode(request.path.substr(1));
  // The slashes added on both sides let one search find ".." at the start, in the middle and at
  // the end: "../x" becomes "/../x/" and "a/.." becomes "/a/../". A name such as "a..b" does not
  // match.
  if (root.empty() || rel.empty() || request.method != "GET" ||
      ("/" + rel + "/").find("/../") != std::string::npos)
    return FakeReply::Status(404, "<html><body>404 Not Found</body></html>");
  std::ifstream in(root + rel, std::ios::binary);
  if (!in) return FakeReply::Status(404, "<html><body>404 Not Found</body></html>");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  FakeReply r;
  r.body = bytes.str();
  r.contentType = ContentTypeFor(rel);
  return r;
}

// The first of these to exist answers: an override, the next scripted reply, the registered
// handler, a static file. The request is logged before that choice, so refused and unknown ones
// are in the log too.
FakeReply FakeService::Dispatch(const FakeRequest& request) {
  FakeHandler handler;
  bool needs_proof = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    log_.push_back(request);
    auto o = overrides_.find(request.route);
    if (o != overrides_.end()) {
      handler = o->second;
    } else {
      auto s = scripts_.find(request.route);
      if (s != scripts_.end() && !s->second.empty()) {
        // Moved out first, because pop_front destroys the queue's element. The early return also
        // passes by the proof check.
        FakeReply reply = std::move(s->second.front());
        s->second.pop_front();
        return reply;
      }
      auto rt = routes_.find(request.route);
      if (rt != routes_.end()) {
        // The handler is copied so that it can run after the lock is released. It is given the
        // service, whose methods lock mutex_ themselves, and a thread must not lock a std::mutex
        // twice.
        handler = rt->second.handler;
        needs_proof = rt->second.needs_proof && require_proof_;
      }
    }
  }
  if (needs_proof && !request.proofOk)
    return FakeReply::Status(403, "{\"result\":false,\"msg\":\"zav_key refused\"}",
                             "application/json;charset=UTF-8");
  if (handler) return handler(request, *this);
  return ServeStatic(request);
}

// Runs several times for one request: first with the headers alone, then with any blocks of the
// body, and at last with an upload size of 0, when the reply is made. 1 means go on; 0 closes the
// connection.
int FakeService::Answer(void* connection, const char* url, const char* method,
                        const char* upload_data, size_t* upload_size, void** con_cls) {
  auto* state = static_cast<Connection*>(*con_cls);
  // Happens when UriLogged gave back null; the url used instead carries no query.
  if (!state) {
    state = new Connection;
    state->uri = url ? url : "/";
    *con_cls = state;
  }
  // A reply queued in this first call would come before the body of a POST had been read.
  if (!state->headers_seen) {
    state->headers_seen = true;
    return 1;
  }
  if (*upload_size != 0) {
    // The size is then set to 0 to tell libmicrohttpd that the whole block was taken; what is left
    // over would be offered again.
    state->body.append(upload_data, *upload_size);
    *upload_size = 0;
    return 1;
  }
  auto* conn = static_cast<MHD_Connection*>(connection);
  FakeRequest request = BuildRequest(connection, state, url, method);

  FakeReply reply;
  std::string route_of_hop;
  if (request.path == "/__hop") {
    // A link of a redirect chain: "left" more hops, then "to".
    int left = std::atoi(request.Param("left").c_str());
    std::string to = request.Param("to");
    {
      // Hops do not pass through Dispatch, so they are logged here.
      std::lock_guard<std::mutex> lock(mutex_);
      log_.push_back(request);
    }
    reply.status = 302;
    reply.contentType = "text/html";
    reply.headers.emplace_back("Location", left > 0 ? BaseUrl() +
                                                          "__hop?left=" + std::to_string(left - 1) +
                                                          "&to=" + FakePercentEncode(to)
                                                    : to);
  } else {
    reply = Dispatch(request);
    if (reply.redirects > 0) {
      // Without a location the chain ends at the URL just asked for, query included, where the
      // next scripted reply or the usual handler answers.
      std::string to = reply.location.empty()
                           ? BaseUrl() + request.path.substr(1) +
                                 (request.query.empty() ? "" : "?" + request.query)
                           : reply.location;
      // For 3 redirects this reply leads to left=1, that hop to left=0 and that one to the target,
      // which makes three. For 1 redirect this reply names the target directly.
      std::string first = reply.redirects == 1
                              ? to
                              : BaseUrl() + "__hop?left=" + std::to_string(reply.redirects - 2) +
                                    "&to=" + FakePercentEncode(to);
      // Replaces the reply altogether: apart from the redirect status, its settings, such as body
      // and delay, are dropped.
      FakeReply hop;
      hop.status = reply.redirectStatus;
      hop.contentType = "text/html";
      hop.headers.emplace_back("Location", first);
      reply = hop;
    }
  }

  // Waits for the stop signal instead of sleeping, so Stop() can break the delay off; the client
  // then gets no answer.
  if (reply.delayMs > 0 && WaitStopped(reply.delayMs)) return 0;

  const bool made = reply.fillBytes > 0;
  // A fillAt beyond the body is pulled back to its end. The body "abcd" with fillAt 2 becomes
  // "ab", the fill, then "cd".
  const size_t at = std::min(reply.fillAt, reply.body.size());
  const std::string head = made ? reply.body.substr(0, at) : "";
  const std::string tail = made ? reply.body.substr(at) : "";
  // Not used for a filled reply without gzip, whose bytes ReadFill makes.
  std::string body = !reply.gzip ? reply.body
                     : made      ? FakeGzipFill(head, reply.fillBytes, reply.fill, tail)
                                 : FakeGzip(reply.body);
  MHD_Response* response;
  // The first matching branch wins. So truncateAt has no effect on an uncompressed reply that is
  // filled, chunked or paced, while a gzip reply can be truncated but is neither chunked nor
  // paced.
  if (made && !reply.gzip) {
    const uint64_t size = head.size() + reply.fillBytes + tail.size();
    auto fill = std::make_unique<FillBody>(FillBody{head, reply.fillBytes, reply.fill, tail});
    // An unknown size makes libmicrohttpd send the body in chunks, without a Content-Length.
    response = MHD_create_response_from_callback(reply.chunked ? MHD_SIZE_UNKNOWN : size, 64 * 1024,
                                                 &ReadFill, fill.get(), &FreeFill);
    if (response) fill.release();  // the response frees it from now on
  } else if (!reply.gzip && (reply.chunked || reply.paceMs > 0)) {
    auto paced = std::make_unique<PacedBody>(PacedBody{body, reply.paceMs, reply.paceBytes});
    response = MHD_create_response_from_callback(reply.chunked ? MHD_SIZE_UNKNOWN : body.size(),
                                                 16 * 1024, &ReadPaced, paced.get(), &FreePaced);
    if (response) paced.release();  // the response frees it from now on
  } else if (reply.truncateAt >= 0 && static_cast<size_t>(reply.truncateAt) < body.size()) {
    auto cut = std::make_unique<CutBody>(CutBody{body, static_cast<size_t>(reply.truncateAt)});
    // Announces the full size although ReadCut stops at truncateAt; the client can tell from that
    // gap that the body is incomplete.
    response = MHD_create_response_from_callback(body.size(), 1024, &ReadCut, cut.get(), &FreeCut);
    if (response) cut.release();  // the response frees it from now on
  } else {
    // The copy is needed because `body` is a local string, gone before the reply has been sent.
    response = MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()),
                                               MHD_RESPMEM_MUST_COPY);
  }
  if (!response) return 0;
  if (!reply.contentType.empty())
    MHD_add_response_header(response, "Content-Type", reply.contentType.c_str());
  if (reply.gzip) MHD_add_response_header(response, "Content-Encoding", "gzip");
  for (const auto& h : reply.headers)
    MHD_add_response_header(response, h.first.c_str(), h.second.c_str());
  MHD_Result rc = MHD_queue_response(conn, static_cast<unsigned>(reply.status), response);
  // Gives up this function's own hold on the response. The queued one lives until it has been
  // sent, and its free callback runs after that.
  MHD_destroy_response(response);
  return rc == MHD_YES;
}

void FakeService::Completed(void** con_cls) {
  // Deleting a null pointer does nothing, so a request that never got a state is fine here.
  delete static_cast<Connection*>(*con_cls);
  *con_cls = nullptr;
}

}  // namespace zavtest
