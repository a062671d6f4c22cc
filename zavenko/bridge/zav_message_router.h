// The asynchronous query channel between page script and native handlers in the browser
// process. The renderer half installs "zavQuery" and "zavQueryCancel" in every context and
// sends queries to the browser; the browser half offers them to its handlers, which answer
// through a callback once or, for persistent queries, many times.
//
// Threads: the renderer half runs on RENDERER only. The browser half runs on UI; a
// callback's Success and Failure and the cancellation walks may be called from any thread
// and move themselves to UI.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/browser.h"
#include "engine/js.h"
#include "engine/process_message.h"
#include "engine/ref_counted.h"

namespace zavenko {

struct MessageRouterConfig {
  std::string query_function = "zavQuery";
  std::string cancel_function = "zavQueryCancel";
};

// The next id of a counter that wraps like an unsigned number and never issues 0.
template <typename Int>
Int NextRouterId(Int* counter) {
  using U = typename std::make_unsigned<Int>::type;
  U next = static_cast<U>(static_cast<U>(*counter) + 1u);
  if (next == 0) ++next;
  *counter = static_cast<Int>(next);
  return *counter;
}

// Browser id -> key -> record pointer. Records belong to the map's user: removing an entry
// does not delete its record. A browser whose last entry goes is removed too.
template <typename Key, typename Value>
class BrowserKeyedMap {
 public:
  using Inner = std::map<Key, Value>;
  // Answers whether to remove the entry; sets *stop to end the walk.
  using Visitor =
      std::function<bool(int browser_id, const Key& key, const Value& value, bool* stop)>;

  void Add(int browser_id, const Key& key, Value value) { map_[browser_id][key] = value; }

  // Finds the entry; `remove` says whether to take it out. False when absent.
  bool Find(int browser_id, const Key& key, bool remove, Value* out) {
    auto b = map_.find(browser_id);
    if (b == map_.end()) return false;
    auto e = b->second.find(key);
    if (e == b->second.end()) return false;
    if (out) *out = e->second;
    if (remove) {
      b->second.erase(e);
      if (b->second.empty()) map_.erase(b);
    }
    return true;
  }

  void FindAll(int browser_id, const Visitor& visitor) {
    bool stop = false;
    auto b = map_.find(browser_id);
    if (b != map_.end()) Walk(b, visitor, &stop);
  }

  void FindAll(const Visitor& visitor) {
    bool stop = false;
    for (auto b = map_.begin(); b != map_.end() && !stop;) {
      auto next = std::next(b);
      Walk(b, visitor, &stop);
      b = next;
    }
  }

  size_t size(int browser_id) const {
    auto b = map_.find(browser_id);
    return b == map_.end() ? 0 : b->second.size();
  }
  size_t size() const {
    size_t n = 0;
    for (auto& b : map_) n += b.second.size();
    return n;
  }
  bool empty() const { return map_.empty(); }
  void clear() { map_.clear(); }

 private:
  using Outer = std::map<int, Inner>;
  // Erases the browser entry when it becomes empty; `b` is invalid afterwards then.
  void Walk(typename Outer::iterator b, const Visitor& visitor, bool* stop) {
    Inner& inner = b->second;
    for (auto e = inner.begin(); e != inner.end() && !*stop;) {
      if (visitor(b->first, e->first, e->second, stop))
        e = inner.erase(e);
      else
        ++e;
    }
    if (inner.empty()) map_.erase(b);
  }
  Outer map_;
};

class MessageRouterRendererSide : public engine::RefCounted {
 public:
  // Null when either function name is empty.
  static engine::RefPtr<MessageRouterRendererSide> Create(const MessageRouterConfig& config);

  void OnContextCreated(engine::RefPtr<engine::Browser> browser,
                        engine::RefPtr<engine::Frame> frame,
                        engine::RefPtr<engine::JsContext> context);
  void OnContextReleased(engine::RefPtr<engine::Browser> browser,
                         engine::RefPtr<engine::Frame> frame,
                         engine::RefPtr<engine::JsContext> context);
  // True for the router's answer message.
  bool OnProcessMessageReceived(engine::RefPtr<engine::Browser> browser,
                                engine::RefPtr<engine::ProcessMessage> message);
  // Null browser or context: all of them.
  int GetPendingCount(engine::RefPtr<engine::Browser> browser,
                      engine::RefPtr<engine::JsContext> context);

 private:
  class V8Handler;
  struct PendingRequest {
    bool persistent = false;
    engine::RefPtr<engine::JsValue> success;
    engine::RefPtr<engine::JsValue> failure;
  };
  using RequestKey = std::pair<int, int>;  // context id, request id

  explicit MessageRouterRendererSide(const MessageRouterConfig& config);
  ~MessageRouterRendererSide() override;

  int ContextIdFor(const engine::RefPtr<engine::JsContext>& context, bool create);
  engine::RefPtr<engine::JsContext> ContextById(int context_id);
  // Called by the handler of a context.
  int SendQuery(engine::RefPtr<engine::Browser> browser, int64_t frame_id, bool is_main,
                int context_id, const std::string& request, const std::string& parameters,
                bool persistent, engine::RefPtr<engine::JsValue> success,
                engine::RefPtr<engine::JsValue> failure);
  bool SendCancel(engine::RefPtr<engine::Browser> browser, int context_id, int request_id);
  void ExecuteAnswer(int browser_id, int context_id, int request_id, bool is_success,
                     const std::string& response, int error_code, const std::string& error);

  const MessageRouterConfig config_;
  const std::string query_message_;
  const std::string cancel_message_;
  int context_counter_ = 0;
  int request_counter_ = 0;
  BrowserKeyedMap<RequestKey, PendingRequest*> pending_;
  std::map<int, engine::RefPtr<engine::JsContext>> contexts_;
};

class MessageRouterBrowserSide : public engine::RefCounted {
 public:
  // How a handler answers a query. Success and Failure may be called on any thread; a
  // callback whose query has ended ignores them.
  class Callback : public engine::RefCounted {
   public:
    virtual void Success(const std::string& response) = 0;
    virtual void Failure(int error_code, const std::string& error_message) = 0;
  };

  // Not counted: its owner keeps it alive while it is registered.
  class Handler {
   public:
    virtual ~Handler() = default;
    // True takes the query, which must then be answered through `callback`.
    virtual bool OnQuery(engine::RefPtr<engine::Browser> browser,
                         engine::RefPtr<engine::Frame> frame, int64_t query_id,
                         const std::string& request, bool persistent, const std::string& parameters,
                         engine::RefPtr<Callback> callback) {
      return false;
    }
    // The query ends without an answer; its callback must not be used any more.
    virtual void OnQueryCanceled(engine::RefPtr<engine::Browser> browser,
                                 engine::RefPtr<engine::Frame> frame, int64_t query_id) {}
  };

  // Null when either function name is empty.
  static engine::RefPtr<MessageRouterBrowserSide> Create(const MessageRouterConfig& config);

  // False when the handler is registered already. `first` is accepted for callers and does
  // not change the order, which is by object identity.
  bool AddHandler(Handler* handler, bool first);
  // Cancels every query the handler took, telling the renderer.
  bool RemoveHandler(Handler* handler);
  // Null browser or handler: all of them. Tells the renderer.
  void CancelPending(engine::RefPtr<engine::Browser> browser, Handler* handler);
  int GetPendingCount(engine::RefPtr<engine::Browser> browser, Handler* handler);

  // These three cancel without telling the renderer, whose page is going away.
  void OnBeforeClose(engine::RefPtr<engine::Browser> browser);
  void OnRenderProcessTerminated(engine::RefPtr<engine::Browser> browser);
  // Only a main-frame navigation cancels.
  void OnBeforeBrowse(engine::RefPtr<engine::Browser> browser, engine::RefPtr<engine::Frame> frame);

  bool OnProcessMessageReceived(engine::RefPtr<engine::Browser> browser,
                                engine::RefPtr<engine::ProcessMessage> message);

 private:
  class CallbackImpl;
  struct PendingQuery {
    engine::RefPtr<engine::Browser> browser;
    int64_t frame_id = 0;
    bool is_main_frame = false;
    int context_id = 0;
    int request_id = 0;
    bool persistent = false;
    engine::RefPtr<CallbackImpl> callback;
    Handler* handler = nullptr;
  };

  explicit MessageRouterBrowserSide(const MessageRouterConfig& config);
  ~MessageRouterBrowserSide() override;

  void OnQueryMessage(engine::RefPtr<engine::Browser> browser, const engine::ListValue& args);
  void OnCancelMessage(engine::RefPtr<engine::Browser> browser, int context_id, int request_id);
  void DeliverSuccess(int browser_id, int64_t query_id, const std::string& response);
  void DeliverFailure(int browser_id, int64_t query_id, int code, const std::string& message);
  void SendSuccess(engine::RefPtr<engine::Browser> browser, int context_id, int request_id,
                   const std::string& response);
  void SendFailure(engine::RefPtr<engine::Browser> browser, int context_id, int request_id,
                   int code, const std::string& message);
  void CancelQuery(int64_t query_id, PendingQuery* query, bool notify_renderer);
  // browser_id < 0: every browser.
  void CancelPendingFor(int browser_id, Handler* handler, bool notify_renderer);

  const MessageRouterConfig config_;
  const std::string query_message_;
  const std::string cancel_message_;
  int64_t query_counter_ = 0;
  std::set<Handler*> handlers_;
  BrowserKeyedMap<int64_t, PendingQuery*> pending_;
};

// Failures of the router itself.
constexpr int kRouterCanceledCode = -1;
extern const char kRouterCanceledMessage[];

}  // namespace zavenko
