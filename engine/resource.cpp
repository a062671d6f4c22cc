// The engine-independent half of request serving: headers, stream readers, the stream
// handler and the resource manager.
#include "engine/resource.h"

#include <gio/gio.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>

#include "engine/impl/protocol.h"
#include "platform/unique_file.h"

namespace zavenko {
namespace engine {

// As the map's order, this makes "Content-Type" and "content-type" the same key, so lookups and
// repeated headers meet whatever their spelling.
bool HeaderLess::operator()(const std::string& a, const std::string& b) const {
  return strcasecmp(a.c_str(), b.c_str()) < 0;
}

std::string Request::GetHeader(const std::string& name) const {
  auto it = headers_.find(name);
  return it == headers_.end() ? std::string() : it->second;
}

namespace {

class FileStreamReader : public StreamReader {
 public:
  explicit FileStreamReader(platform::UniqueFile f) : f_(std::move(f)) {}
  size_t Read(void* ptr, size_t size, size_t n) override { return fread(ptr, size, n, f_.get()); }
  int Seek(int64_t offset, int whence) override { return fseeko(f_.get(), offset, whence); }
  int64_t Tell() override { return ftello(f_.get()); }
  bool Eof() override { return feof(f_.get()) != 0; }

 private:
  const platform::UniqueFile f_;
};

class DataStreamReader : public StreamReader {
 public:
  explicit DataStreamReader(std::string data) : data_(std::move(data)) {}
  // Hands out whole items only: with 10 bytes left, size 4 and n 5, it copies 2 items (8 bytes)
  // and leaves 2 bytes unread. The subtraction cannot wrap because pos_ never passes the end.
  size_t Read(void* ptr, size_t size, size_t n) override {
    // Guards the division below.
    if (size == 0) return 0;
    size_t items = std::min(n, (data_.size() - pos_) / size);
    memcpy(ptr, data_.data() + pos_, items * size);
    pos_ += items * size;
    return items;
  }
  // Accepts targets from 0 up to and including the size; with 10 bytes, offset -3 from SEEK_END
  // gives 7. A target outside fails with -1 and leaves the position as it was.
  int Seek(int64_t offset, int whence) override {
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? pos_ : data_.size();
    int64_t to = base + offset;
    if (to < 0 || to > static_cast<int64_t>(data_.size())) return -1;
    pos_ = static_cast<size_t>(to);
    return 0;
  }
  int64_t Tell() override { return static_cast<int64_t>(pos_); }
  // True as soon as the position reaches the end, whereas the file reader's feof turns true only
  // after a read has run into it.
  bool Eof() override { return pos_ >= data_.size(); }

 private:
  const std::string data_;
  size_t pos_ = 0;
};

std::mutex g_watched_mutex;  // guards the two below
std::set<std::string> g_watched;
void (*g_watched_hook)() = nullptr;

}  // namespace

namespace impl {
std::vector<std::string> WatchedAddresses() {
  std::lock_guard<std::mutex> lock(g_watched_mutex);
  return std::vector<std::string>(g_watched.begin(), g_watched.end());
}
// Installing a hook does not call it; addresses recorded earlier are read through
// WatchedAddresses().
void SetWatchedChangedHook(void (*hook)()) {
  std::lock_guard<std::mutex> lock(g_watched_mutex);
  g_watched_hook = hook;
}
}  // namespace impl

RefPtr<StreamReader> StreamReader::CreateForFile(const std::string& path) {
  // The "e" opens the file close-on-exec, so programs started from this process do not inherit the
  // descriptor.
  platform::UniqueFile f(fopen(path.c_str(), "rbe"));
  if (!f) return nullptr;
  return RefPtr<StreamReader>(new FileStreamReader(std::move(f)));
}

RefPtr<StreamReader> StreamReader::CreateForData(std::string data) {
  return RefPtr<StreamReader>(new DataStreamReader(std::move(data)));
}

StreamResourceHandler::StreamResourceHandler(const std::string& mime_type,
                                             RefPtr<StreamReader> stream)
    : StreamResourceHandler(200, "OK", mime_type, HeaderMap(), std::move(stream)) {}

StreamResourceHandler::StreamResourceHandler(int status, const std::string& status_text,
                                             const std::string& mime_type, HeaderMap headers,
                                             RefPtr<StreamReader> stream)
    : status_(status),
      status_text_(status_text),
      mime_type_(mime_type),
      headers_(std::move(headers)),
      stream_(std::move(stream)) {}

// The stream exists since construction, so the answer continues at once, before this call returns.
bool StreamResourceHandler::ProcessRequest(RefPtr<Request>, RefPtr<Callback> callback) {
  callback->Continue();
  return true;
}

void StreamResourceHandler::GetResponseHeaders(Response* response, int64_t* response_length,
                                               std::string*) {
  response->status = status_;
  response->status_text = status_text_;
  response->mime_type = mime_type_;
  response->headers = headers_;
  *response_length = -1;
  if (stream_) {
    // The length counts from the current position: a stream of 100 bytes standing at 20 reports
    // 80. Seeking back matters, since ReadResponse goes on from wherever the stream stands. If
    // Tell or the seek to the end fails, the length stays -1 (unknown).
    int64_t here = stream_->Tell();
    if (here >= 0 && stream_->Seek(0, SEEK_END) == 0) {
      *response_length = stream_->Tell() - here;
      stream_->Seek(here, SEEK_SET);
    }
  }
}

bool StreamResourceHandler::ReadResponse(void* data_out, int bytes_to_read, int* bytes_read,
                                         RefPtr<Callback>) {
  *bytes_read = 0;
  // Without a stream the body is empty and the first read already ends the answer.
  if (!stream_ || bytes_to_read <= 0) return false;
  *bytes_read = static_cast<int>(stream_->Read(data_out, 1, bytes_to_read));
  // An item size of 1 makes the count a byte count. Zero bytes ends the answer, whether the stream
  // is at its end or a read failed.
  return *bytes_read > 0;
}

std::string GetMimeType(const std::string& extension) {
  if (extension.empty()) return std::string();
  // GLib guesses from a file name, so the extension gets a made-up one: "html" is asked as
  // "x.html". No content is passed.
  std::string name = "x." + extension;
  gboolean uncertain = FALSE;
  gchar* type = g_content_type_guess(name.c_str(), nullptr, 0, &uncertain);
  std::string result;
  if (type) {
    gchar* mime = g_content_type_get_mime_type(type);
    // The guess for an unknown name is the generic binary type: no answer is better. (A name
    // alone always leaves some guesses "uncertain", ".html" among them, so that flag is no use.)
    if (mime && strcmp(mime, "application/octet-stream") != 0) result = mime;
    g_free(mime);
    g_free(type);
  }
  return result;
}

void ResourceManager::PendingRequest::Continue(RefPtr<ResourceHandler> handler) {
  // The function is taken out before it runs, and done_ is cleared explicitly because a moved-from
  // std::function has no specified content. A second Continue, or the destructor, then finds
  // nothing to call, so the request is answered once.
  auto done = std::move(done_);
  done_ = nullptr;
  if (done) done(std::move(handler));
}

void ResourceManager::SetUrlFilter(UrlFilter filter, std::vector<WatchedAddress> watched) {
  std::lock_guard<std::mutex> lock(mutex_);
  filter_ = std::move(filter);
  watched_ = std::move(watched);
  void (*hook)() = nullptr;
  {
    std::lock_guard<std::mutex> wl(g_watched_mutex);
    // Carried to the web processes as one text each: the address and its markers, one a line.
    for (const WatchedAddress& w : watched_) {
      // An address A with markers "x=1" and "y" becomes "A\nx=1\ny". The set is shared by the
      // whole process and holds equal entries once.
      std::string entry = w.address;
      for (const std::string& m : w.query_markers) entry += "\n" + m;
      g_watched.insert(entry);
    }
    hook = g_watched_hook;
  }
  // Called after g_watched_mutex is released, so the hook can call WatchedAddresses(), which takes
  // that mutex. This manager's mutex_ is still held here, so the hook must not call back into the
  // manager.
  if (hook) hook();
}

std::vector<ResourceManager::WatchedAddress> ResourceManager::GetWatchedAddresses() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return watched_;
}

void ResourceManager::AddProvider(std::unique_ptr<Provider> provider, int order,
                                  const std::string& identifier) {
  std::lock_guard<std::mutex> lock(mutex_);
  Entry e{order, seq_++, identifier, std::move(provider)};
  // upper_bound finds the place behind all entries of the same order: adding order 5 to 0, 5, 10
  // puts it between 5 and 10.
  auto at = std::upper_bound(providers_.begin(), providers_.end(), e,
                             [](const Entry& a, const Entry& b) { return a.order < b.order; });
  providers_.insert(at, std::move(e));
}

std::string ResourceManager::Filter(const std::string& url) const {
  // Copied under the lock and run outside it, so a slow filter blocks nobody and a filter may use
  // the manager itself.
  UrlFilter filter;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    filter = filter_;
  }
  return filter ? filter(url) : url;
}

// The address is filtered once, then offered to the providers in order until one takes it. Each
// provider gets a PendingRequest of its own with a copy of `done`, and may answer inside OnRequest
// or keep the reference and answer later. request() still carries the address from before the
// filter.
bool ResourceManager::Handle(RefPtr<Request> request,
                             std::function<void(RefPtr<ResourceHandler>)> done) {
  std::string url = Filter(request->GetURL());
  // Copying the list lets OnRequest run without mutex_; a provider added meanwhile is first asked
  // for the next request.
  std::vector<Provider*> providers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& e : providers_) providers.push_back(e.provider.get());
  }
  // Providers are never removed, so the pointers outlive the lock.
  for (Provider* p : providers) {
    RefPtr<PendingRequest> pending(new PendingRequest(url, request, done));
    if (p->OnRequest(pending)) return true;
    pending->done_ = nullptr;  // declined: its end must not fail the request
  }
  return false;
}

}  // namespace engine
}  // namespace zavenko
