// Serving requests of the program's own schemes, browser side. Requests arrive on the UI
// thread and are handed to the IO thread, where the resource manager and the scheme handlers
// run; the layer finishes them on the UI thread again.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/browser.h"
#include "engine/ref_counted.h"

namespace zavenko {
namespace engine {

// Header names compare without regard to case.
struct HeaderLess {
  bool operator()(const std::string& a, const std::string& b) const;
};
using HeaderMap = std::multimap<std::string, std::string, HeaderLess>;

class Request : public RefCounted {
 public:
  Request(std::string url, std::string method, HeaderMap headers)
      : url_(std::move(url)), method_(std::move(method)), headers_(std::move(headers)) {}
  const std::string& GetURL() const { return url_; }
  const std::string& GetMethod() const { return method_; }
  const HeaderMap& GetHeaderMap() const { return headers_; }
  // The first value of `name`, or "".
  std::string GetHeader(const std::string& name) const;

 private:
  const std::string url_, method_;
  const HeaderMap headers_;
};

struct Response {
  int status = 200;
  std::string status_text;
  std::string mime_type;
  HeaderMap headers;
};

class Callback : public RefCounted {
 public:
  virtual void Continue() = 0;
  virtual void Cancel() = 0;
};

// One request's answer. IO thread.
class ResourceHandler : public RefCounted {
 public:
  // False fails the request; true and then `callback->Continue()` (now or later) answers it.
  virtual bool ProcessRequest(RefPtr<Request> request, RefPtr<Callback> callback) = 0;
  // `response_length` -1 when unknown.
  virtual void GetResponseHeaders(Response* response, int64_t* response_length,
                                  std::string* redirect_url) = 0;
  // False when the answer is complete.
  virtual bool ReadResponse(void* data_out, int bytes_to_read, int* bytes_read,
                            RefPtr<Callback> callback) = 0;
  virtual void Cancel() {}
};

class SchemeHandlerFactory : public RefCounted {
 public:
  // IO thread; null fails the request.
  virtual RefPtr<ResourceHandler> Create(RefPtr<Browser> browser, RefPtr<Frame> frame,
                                         const std::string& scheme_name,
                                         RefPtr<Request> request) = 0;
};

// Browser side; `domain` "" serves every host of the scheme. The scheme must be one the layer
// registered with the engine ("vidavo", or kDownloadedPageScheme for downloaded pages).
bool RegisterSchemeHandlerFactory(const std::string& scheme, const std::string& domain,
                                  RefPtr<SchemeHandlerFactory> factory);

class StreamReader : public RefCounted {
 public:
  // Null when the file cannot be opened for reading.
  static RefPtr<StreamReader> CreateForFile(const std::string& path);
  static RefPtr<StreamReader> CreateForData(std::string data);
  virtual size_t Read(void* ptr, size_t size, size_t n) = 0;
  // `whence` as for fseek; 0 on success.
  virtual int Seek(int64_t offset, int whence) = 0;
  virtual int64_t Tell() = 0;
  virtual bool Eof() = 0;
};

// Answers a whole stream with a fixed status and type.
class StreamResourceHandler : public ResourceHandler {
 public:
  StreamResourceHandler(const std::string& mime_type, RefPtr<StreamReader> stream);
  StreamResourceHandler(int status, const std::string& status_text, const std::string& mime_type,
                        HeaderMap headers, RefPtr<StreamReader> stream);
  bool ProcessRequest(RefPtr<Request> request, RefPtr<Callback> callback) override;
  void GetResponseHeaders(Response* response, int64_t* response_length,
                          std::string* redirect_url) override;
  bool ReadResponse(void* data_out, int bytes_to_read, int* bytes_read,
                    RefPtr<Callback> callback) override;

 private:
  const int status_;
  const std::string status_text_, mime_type_;
  const HeaderMap headers_;
  RefPtr<StreamReader> stream_;
};

// The MIME type the system's table gives a file extension (without the dot), or "".
std::string GetMimeType(const std::string& extension);

// Address filter and providers consulted for requests of "http://webapps/" pages and for the
// addresses the filter was given to watch. IO thread.
class ResourceManager : public RefCounted {
 public:
  using UrlFilter = std::function<std::string(const std::string& url)>;

  class PendingRequest : public RefCounted {
   public:
    // The address after the filter.
    const std::string& url() const { return url_; }
    RefPtr<Request> request() const { return request_; }
    // Answers the request with `handler`; null fails it here (never a network fetch).
    void Continue(RefPtr<ResourceHandler> handler);
    // A taken request that was never continued fails rather than hang.
    ~PendingRequest() override {
      if (done_) done_(nullptr);
    }

   private:
    friend class ResourceManager;
    PendingRequest(std::string url, RefPtr<Request> request,
                   std::function<void(RefPtr<ResourceHandler>)> done)
        : url_(std::move(url)), request_(std::move(request)), done_(std::move(done)) {}
    const std::string url_;
    const RefPtr<Request> request_;
    std::function<void(RefPtr<ResourceHandler>)> done_;
  };

  class Provider {
   public:
    virtual ~Provider() = default;
    // True when the provider takes the request (and then continues it once).
    virtual bool OnRequest(RefPtr<PendingRequest> request) = 0;
  };

  // An address outside the program's pages whose requests are to pass the filter too (a web
  // site's sign-on pages): matched on the address without its query and fragment, and, when
  // `query_markers` is not empty, only when the query holds one of those texts. Other
  // requests to it go to the web site as usual.
  struct WatchedAddress {
    std::string address;
    std::vector<std::string> query_markers;
    bool operator==(const WatchedAddress& o) const {
      return address == o.address && query_markers == o.query_markers;
    }
  };

  void SetUrlFilter(UrlFilter filter, std::vector<WatchedAddress> watched = {});
  std::vector<WatchedAddress> GetWatchedAddresses() const;
  // Lower `order` first; equal orders keep their adding order.
  void AddProvider(std::unique_ptr<Provider> provider, int order, const std::string& identifier);

  // Runs the filter and the providers; `done` gets the handler (null: failed), or is never
  // called and the answer is false when no provider took the request.
  bool Handle(RefPtr<Request> request, std::function<void(RefPtr<ResourceHandler>)> done);
  std::string Filter(const std::string& url) const;

 private:
  struct Entry {
    int order;
    uint64_t seq;
    std::string identifier;
    std::unique_ptr<Provider> provider;
  };
  mutable std::mutex mutex_;  // guards the filter and the provider list
  UrlFilter filter_;
  std::vector<WatchedAddress> watched_;
  std::vector<Entry> providers_;
  uint64_t seq_ = 0;
};

}  // namespace engine
}  // namespace zavenko
