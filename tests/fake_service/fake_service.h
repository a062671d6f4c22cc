// A fake of the service's HTTP API and of its resource server, on 127.0.0.1 only.
//
// Tests start one in-process, point the client at BaseUrl() and assert on the requests it
// logged. Every endpoint has a default handler built from the service's reply tables (see
// fake_endpoints.cpp); a test changes one exchange with Script() (one-shot canned replies,
// queued) or a whole route with Override(). Requests are answered on their own threads, so
// slow replies do not hold up other exchanges. All members are safe to call from any thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct MHD_Daemon;

namespace zavtest {

// One request as the fake received it.
struct FakeRequest {
  std::string method;  // "GET", "POST"
  std::string path;    // "/index.do"
  std::string query;   // raw, as sent: "action=ping&hashcode=..."
  std::string route;   // "index.do?action=ping", or the path without its leading "/"
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  std::vector<std::pair<std::string, std::string>> params;  // query, then form body; decoded

  bool proofPresent = false;  // "zav_key" and "zav_os" both sent
  bool proofOk = false;       // deciphers to "<ms>@<n>", ms whole seconds, os "pc"
  int64_t proofTimeMs = 0;
  int64_t proofCounter = 0;

  bool HasHeader(const std::string& lower_name) const { return headers.count(lower_name) != 0; }
  std::string Header(const std::string& lower_name) const;
  // First value of a parameter (raw bytes after percent-decoding); "" when absent.
  std::string Param(const std::string& name) const;
  bool HasParam(const std::string& name) const;
};

// One answer. Defaults: 200, JSON content type, no delay.
struct FakeReply {
  int status = 200;
  std::string body;
  std::string contentType = "application/json;charset=UTF-8";
  std::vector<std::pair<std::string, std::string>> headers;
  int delayMs = 0;           // wait before answering
  bool gzip = false;         // send the body gzip-compressed with "Content-Encoding: gzip"
  long truncateAt = -1;      // announce the full length, send this many bytes, drop the connection
  int redirects = 0;         // answer with a chain of this many redirects ending at `location`
  std::string location;      // redirect target; empty = the request's own address
  int redirectStatus = 302;  // status of the chain's first redirect (later links are 302)
  // `fillBytes` bytes of `fill` put into `body` at `fillAt` (npos: after it), made while
  // they are sent: the fake never holds them whole. With `gzip` the whole is sent as one
  // compressed stream.
  uint64_t fillBytes = 0;
  char fill = 'x';
  size_t fillAt = std::string::npos;
  // An uncompressed body (made or given) is sent without announcing its length.
  bool chunked = false;
  // A given, uncompressed body is sent in blocks of `paceBytes` (1 or more) with this pause
  // before each (a slow peer; 2 bytes a second is a trickle).
  int paceMs = 0;
  size_t paceBytes = 16 * 1024;

  static FakeReply Json(std::string body);
  static FakeReply Text(std::string body);
  static FakeReply Status(int status, std::string body, std::string type = "text/html");
  // A chain of `count` redirects that ends at `target` (empty: at the same route, which then
  // gets its next script or its default answer).
  static FakeReply Redirects(int count, std::string target = "");
  // A made body of `bytes` bytes of `fill` (see fillBytes).
  static FakeReply Filled(uint64_t bytes, char fill = 'x', bool gzip = false);
};

// A user the sign-in endpoints know. Texts are UTF-8; the fake converts to GBK where the
// service does (query values, enciphered texts).
struct FakeAccount {
  std::string userName;
  std::string password;
  std::string token;  // hand-over token; empty = none
  std::string code;   // "code" of a userList entry
  uint64_t userId = 0;
  uint64_t sessionKey = 0;
  std::string userNames, picurl, gradeName, area, className, cityId;
  std::string orderType = "0";
  std::string userMsg;     // sent enciphered
  std::string moduleList;  // "a,b"
  std::string ossInfo;     // "id@key@bucket[@workDir]", sent enciphered; empty = member left out
};

// What the sign-in endpoints put in "checkCode".
enum class FakeCheckCode {
  kGood,          // enciphered "<MACHINEID>@<UUID>" of the request
  kMissing,       // no member
  kOtherUuid,     // right machine id, another UUID
  kOtherMachine,  // another machine id, right UUID
  kExtraPart,     // "<MACHINEID>@<UUID>@x"
  kNotHex,        // a text that is not hex
  kNumber,        // the right value's type replaced by a number
};

class FakeService;
using FakeHandler = std::function<FakeReply(const FakeRequest&, FakeService&)>;

class FakeService {
 public:
  // `cipher_key`: the shared key (first 8 bytes used); defaults to the build's default key.
  explicit FakeService(std::string cipher_key = DefaultCipherKey());
  ~FakeService();
  FakeService(const FakeService&) = delete;
  FakeService& operator=(const FakeService&) = delete;

  static std::string DefaultCipherKey();

  // Binds 127.0.0.1:`port` (0 = a free port). False when it cannot.
  bool Start(uint16_t port = 0);
  // The same over TLS with the given PEM key and certificate; BaseUrl() is then "https://".
  bool StartTls(const std::string& key_pem, const std::string& cert_pem, uint16_t port = 0);
  void Stop();
  uint16_t Port() const { return port_; }
  // "http://127.0.0.1:<port>/" (or "https://...")
  std::string BaseUrl() const;

  // Files under `root` answer GETs of routes that no endpoint handles (the resource server).
  void SetStaticRoot(const std::string& root);

  // --- scripting ---
  // Queues a one-shot reply for `route` ("index.do?action=ping", "GrammarLib/libCatalog.xml").
  // Scripts and overrides answer as told, without the proof check of the default handlers.
  void Script(const std::string& route, FakeReply reply);
  // Replaces the route's handler until ClearScripts(); an override wins over scripts.
  void Override(const std::string& route, FakeHandler handler);
  void ClearScripts();
  // Registers or replaces a default endpoint handler (used by the endpoint table).
  void Handle(const std::string& route, FakeHandler handler, bool needs_proof);

  // --- service state used by the default handlers ---
  void AddAccount(const FakeAccount& account);
  std::vector<FakeAccount> Accounts() const;
  void SetCheckCode(FakeCheckCode mode);
  FakeCheckCode CheckCode() const;
  void SetServerTimeMs(int64_t ms);  // 0 = the real clock
  int64_t ServerTimeMs() const;
  void SetUnitChanges(std::string new_stamp, std::vector<int> unit_ids);
  std::pair<std::string, std::vector<int>> UnitChanges() const;
  // Serves `route` as a paged list: page N (the "pageNum" parameter) answers
  // {"result":true,"totalPage":<pages>,"timestamp":<stamp>,<member>:[<items of page N>]},
  // each item a JSON text. A page number out of range gets an empty list.
  void SetPagedList(const std::string& route, const std::string& member,
                    std::vector<std::vector<std::string>> pages, const std::string& stamp);
  // Refuse non-plain routes whose proof is missing or wrong (default true).
  void SetRequireProof(bool require);

  // --- the request log ---
  std::vector<FakeRequest> Requests() const;
  std::vector<FakeRequest> RequestsFor(const std::string& route) const;
  void ClearRequests();

  // The shared cipher as the service applies it (texts given as they are, no conversion).
  std::string Encipher(const std::string& plain) const;
  std::string Decipher(const std::string& hex) const;

  // Called by libmicrohttpd's threads.
  struct Connection;
  int Answer(void* connection, const char* url, const char* method, const char* upload_data,
             size_t* upload_size, void** con_cls);
  void Completed(void** con_cls);

 private:
  struct Route {
    FakeHandler handler;
    bool needs_proof = false;
  };
  FakeRequest BuildRequest(void* connection, Connection* state, const char* url,
                           const char* method) const;
  FakeReply Dispatch(const FakeRequest& request);
  FakeReply ServeStatic(const FakeRequest& request) const;
  void CheckProof(FakeRequest& request) const;
  bool WaitStopped(int ms);  // true when stopping

  const std::string key_;
  MHD_Daemon* daemon_ = nullptr;
  uint16_t port_ = 0;
  bool tls_ = false;
  std::string tls_key_, tls_cert_;  // must outlive the daemon

  mutable std::mutex mutex_;  // guards everything below
  std::condition_variable stop_cv_;
  bool stopping_ = false;
  std::string static_root_;
  std::map<std::string, Route> routes_;
  std::map<std::string, FakeHandler> overrides_;
  std::map<std::string, std::deque<FakeReply>> scripts_;
  std::vector<FakeRequest> log_;
  std::vector<FakeAccount> accounts_;
  FakeCheckCode check_code_ = FakeCheckCode::kGood;
  int64_t server_time_ms_ = 0;
  std::string unit_stamp_ = "20260101000000";
  std::vector<int> unit_ids_;
  bool require_proof_ = true;
};

// Installs the default endpoint handlers of the service (fake_endpoints.cpp).
void RegisterFakeEndpoints(FakeService& service);

}  // namespace zavtest
