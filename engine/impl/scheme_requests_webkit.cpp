// Requests of the program's "vidavo" scheme, from their arrival to their finish. WebKit hands
// each request over on the UI thread; the resource manager or a registered scheme handler
// factory answers it on the IO thread; the answer is posted back, and the request is finished
// on the UI thread. A small answer (every page, template, script and picture) is read out
// whole on IO and handed over in memory, so WebKit reads it on the UI thread without a hop;
// a larger one gets a stream that GLib's workers read from the handler. Every WebKit call on
// a request runs on the UI thread.
#include "engine/impl/scheme_requests_webkit.h"

#include <gio/gio.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "engine/app.h"
#include "engine/call_guarded.h"
#include "engine/impl/browser_webkit.h"
#include "engine/impl/glib_support.h"
#include "engine/impl/handler_stream.h"
#include "engine/impl/layer_state.h"
#include "engine/impl/protocol.h"
#include "engine/resource.h"
#include "engine/thread.h"

namespace zavenko {
namespace engine {
namespace impl {
namespace {

RefPtr<SchemeHandlerFactory> FindFactory(const std::string& scheme, const std::string& host) {
  std::shared_ptr<LayerState> state = State();
  if (!state) return nullptr;
  std::lock_guard<std::mutex> lock(state->routes_mutex);
  for (auto& r : state->routes)
    if (r.scheme == scheme && (r.domain.empty() || r.domain == host)) return r.factory;
  return nullptr;
}

// Answers of up to this size are read out whole on IO and handed to WebKit in memory: a page,
// a template or a script then costs no hop to a GLib worker and on to IO for every read.
// Larger ones (films, sound) stream as WebKit reads them.
constexpr int64_t kWholeAnswerLimit = 512 * 1024;
// The least room offered to a read past the announced length, where the handler says it is
// done.
constexpr int64_t kReadRoom = 4096;

// One request of the scheme, from its arrival to its finish. The WebKit request is touched on
// the UI thread only.
class SchemeJob : public RefCounted {
 public:
  SchemeJob(WebKitURISchemeRequest* request) : request_(request) { g_object_ref(request_); }
  ~SchemeJob() override {
    // Released on whichever thread drops the last reference; the unref must be the UI's.
    WebKitURISchemeRequest* r = request_;
    if (CurrentlyOn(ThreadId::UI)) {
      g_object_unref(r);
      return;
    }
    PostTask(ThreadId::UI, [r] { g_object_unref(r); });
  }
  void FinishError(const std::string& text) {
    RefPtr<SchemeJob> self(this);
    PostTask(ThreadId::UI, [self, text] {
      if (self->finished_) return;
      self->finished_ = true;
      GErrorPtr e(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, text.c_str()));
      webkit_uri_scheme_request_finish_error(self->request_, e.get());
    });
  }
  // The answer streamed from `handler` as WebKit reads it.
  void FinishWith(RefPtr<ResourceHandler> handler, Response response, int64_t length) {
    RefPtr<SchemeJob> self(this);
    PostTask(ThreadId::UI, [self, handler, response, length] {
      if (self->finished_) return;
      GObjectPtr<GInputStream> stream(NewHandlerStream(handler));
      self->Finish(stream.get(), response, length);
    });
  }
  // The whole answer, already read.
  void FinishWhole(std::string body, Response response, int64_t length) {
    RefPtr<SchemeJob> self(this);
    auto moved = std::make_shared<std::string>(std::move(body));
    PostTask(ThreadId::UI, [self, moved, response, length] {
      if (self->finished_) return;
      // The bytes pass to GLib without a copy; it frees them with the stream.
      auto* owned = new std::string(std::move(*moved));
      GBytesPtr bytes(g_bytes_new_with_free_func(
          owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::string*>(p); },
          owned));
      GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
      self->Finish(stream.get(), response, length);
    });
  }

 private:
  // UI thread.
  void Finish(GInputStream* stream, const Response& response, int64_t length) {
    finished_ = true;
    GObjectPtr<WebKitURISchemeResponse> owned(webkit_uri_scheme_response_new(stream, length));
    WebKitURISchemeResponse* r = owned.get();
    std::string mime = response.mime_type.empty() ? "text/html" : response.mime_type;
    webkit_uri_scheme_response_set_content_type(r, mime.c_str());
    const char* text = response.status_text.empty() ? nullptr : response.status_text.c_str();
    webkit_uri_scheme_response_set_status(r, response.status, text);
    SoupMessageHeaders* h = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (auto& kv : response.headers)
      soup_message_headers_append(h, kv.first.c_str(), kv.second.c_str());
    webkit_uri_scheme_response_set_http_headers(r, h);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request_, r);
  }

  WebKitURISchemeRequest* request_;
  bool finished_ = false;  // UI thread
};

// What is left of an answer whose start was read out already: that start, then the handler.
class RestOfAnswer : public ResourceHandler {
 public:
  RestOfAnswer(std::string start, RefPtr<ResourceHandler> handler)
      : start_(std::move(start)), handler_(std::move(handler)) {}
  bool ProcessRequest(RefPtr<Request>, RefPtr<Callback>) override { return false; }
  void GetResponseHeaders(Response*, int64_t*, std::string*) override {}
  bool ReadResponse(void* data_out, int bytes_to_read, int* bytes_read,
                    RefPtr<Callback> callback) override {
    if (pos_ < start_.size() && bytes_to_read > 0) {
      size_t n = std::min(start_.size() - pos_, static_cast<size_t>(bytes_to_read));
      memcpy(data_out, start_.data() + pos_, n);
      pos_ += n;
      *bytes_read = static_cast<int>(n);
      return true;
    }
    return handler_->ReadResponse(data_out, bytes_to_read, bytes_read, std::move(callback));
  }
  void Cancel() override { handler_->Cancel(); }

 private:
  const std::string start_;
  size_t pos_ = 0;
  RefPtr<ResourceHandler> handler_;
};

// Reads a small answer out whole on IO. A pending read goes on when the handler calls back; an
// answer that outgrows the limit after all streams on from where the reading stopped.
class WholeRead : public RefCounted {
 public:
  WholeRead(RefPtr<SchemeJob> job, RefPtr<ResourceHandler> handler, Response response,
            int64_t length)
      : job_(std::move(job)),
        handler_(std::move(handler)),
        response_(std::move(response)),
        length_(length) {
    body_.reserve(static_cast<size_t>(length_ + kReadRoom));
  }
  // IO thread.
  void Step();

 private:
  RefPtr<SchemeJob> job_;
  RefPtr<ResourceHandler> handler_;
  Response response_;
  const int64_t length_;
  std::string body_;
};

// Takes a pending read of WholeRead up again on IO, once.
class ResumeWholeRead : public Callback {
 public:
  explicit ResumeWholeRead(RefPtr<WholeRead> read) : read_(std::move(read)) {}
  void Continue() override { Resume(); }
  void Cancel() override { Resume(); }

 private:
  void Resume() {
    if (fired_.exchange(true)) return;
    RefPtr<WholeRead> read = read_;
    PostTask(ThreadId::IO, [read] { read->Step(); });
  }
  RefPtr<WholeRead> read_;
  std::atomic<bool> fired_{false};
};

void WholeRead::Step() {
  for (;;) {
    const int64_t have = static_cast<int64_t>(body_.size());
    const int64_t want =
        std::min(std::max(length_ - have, kReadRoom), kWholeAnswerLimit + 1 - have);
    body_.resize(static_cast<size_t>(have + want));
    int n = 0;
    RefPtr<Callback> resume(new ResumeWholeRead(RefPtr<WholeRead>(this)));
    const bool more = CallGuarded("resource handler read", false, [&] {
      return handler_->ReadResponse(&body_[static_cast<size_t>(have)], static_cast<int>(want), &n,
                                    resume);
    });
    n = more ? std::max(0, std::min(n, static_cast<int>(want))) : 0;
    body_.resize(static_cast<size_t>(have + n));
    if (!more) {
      job_->FinishWhole(std::move(body_), std::move(response_), length_);
      return;
    }
    if (n == 0) return;  // pending: `resume` carries on
    if (static_cast<int64_t>(body_.size()) > kWholeAnswerLimit) {
      job_->FinishWith(RefPtr<ResourceHandler>(new RestOfAnswer(std::move(body_), handler_)),
                       std::move(response_), length_);
      return;
    }
  }
}

// IO thread: the handler has its answer ready.
void Answer(RefPtr<SchemeJob> job, RefPtr<ResourceHandler> handler) {
  Response response;
  int64_t length = -1;
  std::string redirect;
  if (!CallGuarded("resource handler headers", false, [&] {
        handler->GetResponseHeaders(&response, &length, &redirect);
        return true;
      })) {
    job->FinishError("handler failed");
    return;
  }
  if (length >= 0 && length <= kWholeAnswerLimit) {
    RefPtr<WholeRead> read(new WholeRead(job, handler, std::move(response), length));
    read->Step();
    return;
  }
  job->FinishWith(handler, response, length);
}

// What the load-error page says of a program file the page server has not got (or refuses).
constexpr char kFileNotServed[] = "The program has no such file";

class JobCallback : public Callback {
 public:
  JobCallback(RefPtr<SchemeJob> job, RefPtr<ResourceHandler> handler)
      : job_(std::move(job)), handler_(std::move(handler)) {}
  void Continue() override {
    if (fired_.exchange(true)) return;
    // Called back from inside ProcessRequest: StartHandler answers once the handler has
    // returned (its reads may take a lock it holds now), without a second trip through IO.
    if (CurrentlyOn(ThreadId::IO) && inside_) {
      continued_inside_ = true;
      return;
    }
    RefPtr<SchemeJob> job = job_;
    RefPtr<ResourceHandler> handler = handler_;
    PostTask(ThreadId::IO, [job, handler] { Answer(job, handler); });
  }
  void Cancel() override {
    if (fired_.exchange(true)) return;
    // The page server declines only files it does not have or may not serve.
    job_->FinishError(kFileNotServed);
  }
  // IO thread.
  bool Process(RefPtr<Request> request) {
    inside_ = true;
    bool ok = CallGuarded("resource handler", false, [&] {
      return handler_->ProcessRequest(std::move(request), RefPtr<Callback>(this));
    });
    inside_ = false;
    if (ok && continued_inside_) Answer(job_, handler_);
    return ok;
  }

 private:
  RefPtr<SchemeJob> job_;
  RefPtr<ResourceHandler> handler_;
  std::atomic<bool> fired_{false};
  // IO thread only.
  bool inside_ = false;
  bool continued_inside_ = false;
};

// IO thread.
void StartHandler(RefPtr<SchemeJob> job, RefPtr<ResourceHandler> handler, RefPtr<Request> request) {
  if (!handler) {
    job->FinishError(kFileNotServed);
    return;
  }
  RefPtr<JobCallback> cb(new JobCallback(job, handler));
  if (!cb->Process(std::move(request))) cb->Cancel();
}

}  // namespace

void OnSchemeRequest(WebKitURISchemeRequest* request, gpointer) {
  std::shared_ptr<LayerState> state = State();
  if (!state) {
    // Only a request outliving its context gets here; without the secret nothing is trusted.
    GErrorPtr e(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "engine stopped"));
    webkit_uri_scheme_request_finish_error(request, e.get());
    return;
  }
  const std::string& secret = state->secret;
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  HeaderMap headers;
  std::string original;
  if (SoupMessageHeaders* h = webkit_uri_scheme_request_get_http_headers(request)) {
    SoupMessageHeadersIter it;
    soup_message_headers_iter_init(&it, h);
    const char *name, *value;
    while (soup_message_headers_iter_next(&it, &name, &value)) {
      if (g_ascii_strcasecmp(name, kOriginalUrlHeader) == 0) {
        std::string v = value;
        if (v.size() > secret.size() && v.compare(0, secret.size() + 1, secret + " ") == 0)
          original = v.substr(secret.size() + 1);
        continue;
      }
      headers.emplace(name, value);
    }
  }
  // The marker must describe this very request, as the web process would have rewritten it.
  if (!original.empty() && RewriteAddress(original, WatchedAddresses()) != uri) original.clear();
  RefPtr<ResourceManager> manager;
  int browser_id = 0;
  if (WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request)) {
    browser_id = static_cast<int>(webkit_web_view_get_page_id(view));
    manager = ResourceManagerOf(browser_id);
  }
  std::string scheme = webkit_uri_scheme_request_get_scheme(request);
  std::string host;
  if (GUriPtr parsed{g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr)}) {
    if (const char* h = g_uri_get_host(parsed.get())) host = h;
  }
  RefPtr<SchemeJob> job(new SchemeJob(request));
  // Requests the web process rewrote carry the address the page asked for: the resource
  // manager sees that one, the scheme handlers the rest.
  bool via_manager = !original.empty();
  RefPtr<Request> req(new Request(via_manager ? original : std::string(uri),
                                  method ? method : "GET", std::move(headers)));
  bool posted = PostTask(ThreadId::IO, [job, req, manager, via_manager, scheme, host, browser_id] {
    if (via_manager) {
      if (manager && manager->Handle(req, [job, req](RefPtr<ResourceHandler> handler) {
            // The provider may continue from any thread; handlers run on the IO thread.
            PostTask(ThreadId::IO, [job, req, handler] { StartHandler(job, handler, req); });
          })) {
        return;
      }
      // No provider: fail here rather than let the address reach the network.
      job->FinishError(kFileNotServed);
      return;
    }
    RefPtr<SchemeHandlerFactory> factory = FindFactory(scheme, host);
    RefPtr<ResourceHandler> handler;
    if (factory) {
      RefPtr<Browser> browser = GetBrowserById(browser_id);
      RefPtr<Frame> frame = browser ? browser->GetMainFrame() : nullptr;
      handler = CallGuarded("scheme handler factory", RefPtr<ResourceHandler>(),
                            [&] { return factory->Create(browser, frame, scheme, req); });
    }
    StartHandler(job, handler, req);
  });
  if (!posted) job->FinishError("engine stopped");
}

}  // namespace impl

bool RegisterSchemeHandlerFactory(const std::string& scheme, const std::string& domain,
                                  RefPtr<SchemeHandlerFactory> factory) {
  if ((scheme != impl::kScheme && scheme != kDownloadedPageScheme) || !factory) return false;
  std::shared_ptr<impl::LayerState> state = impl::State();
  if (!state) return false;
  std::lock_guard<std::mutex> lock(state->routes_mutex);
  state->routes.push_back({scheme, domain, std::move(factory)});
  return true;
}

}  // namespace engine
}  // namespace zavenko
