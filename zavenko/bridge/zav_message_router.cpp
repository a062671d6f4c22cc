// The browser half of the query router (UI thread); the renderer half is in
// zav_message_router_renderer.cpp. The message layouts (argument indices) are shared by the
// two halves and must not drift apart: "zavQueryMsg" renderer to browser carries
// [frame id low, frame id high, is main, context id, request id, request, persistent,
// parameters]; browser to renderer [context id, request id, true, response] or
// [context id, request id, false, code, message]; "zavQueryCancelMsg" [context id,
// request id or 0 for every request of the context].
#include "zavenko/bridge/zav_message_router.h"

#include <vector>

#include "engine/thread.h"

namespace zavenko {

using engine::Browser;
using engine::Frame;
using engine::JsContext;
using engine::JsHandler;
using engine::JsValue;
using engine::JsValueList;
using engine::ListValue;
using engine::ProcessMessage;
using engine::RefPtr;
using engine::ThreadId;

// Sent for a canceled query and also for one that no handler took, so a page cannot tell the two
// apart by code or text.
const char kRouterCanceledMessage[] = "The query has been canceled";

// ---- browser half --------------------------------------------------------------------------

class MessageRouterBrowserSide::CallbackImpl : public MessageRouterBrowserSide::Callback {
 public:
  CallbackImpl(RefPtr<MessageRouterBrowserSide> router, int browser_id, int64_t query_id,
               bool persistent)
      : router_(std::move(router)),
        browser_id_(browser_id),
        query_id_(query_id),
        persistent_(persistent) {}

  // Off the UI thread the call posts itself there, holding a reference to this callback until it
  // runs, so router_ is read and cleared on one thread.
  void Success(const std::string& response) override {
    if (!engine::CurrentlyOn(ThreadId::UI)) {
      RefPtr<CallbackImpl> self(this);
      engine::PostTask(ThreadId::UI, [self, response] { self->Success(response); });
      return;
    }
    if (!router_) return;
    RefPtr<MessageRouterBrowserSide> router = router_;
    int browser_id = browser_id_;
    int64_t query_id = query_id_;
    // Posted even though this is the UI thread already: a handler may answer from inside OnQuery,
    // before OnQueryMessage has put the query into pending_. A direct call would find no record
    // and lose the answer.
    engine::PostTask(ThreadId::UI, [router, browser_id, query_id, response] {
      router->DeliverSuccess(browser_id, query_id, response);
    });
    // A one-time query is over after its first answer, so later calls stop at the null router_. A
    // persistent one stays attached for more.
    if (!persistent_) Detach();
  }

  void Failure(int error_code, const std::string& error_message) override {
    if (!engine::CurrentlyOn(ThreadId::UI)) {
      RefPtr<CallbackImpl> self(this);
      engine::PostTask(ThreadId::UI, [self, error_code, error_message] {
        self->Failure(error_code, error_message);
      });
      return;
    }
    if (!router_) return;
    RefPtr<MessageRouterBrowserSide> router = router_;
    int browser_id = browser_id_;
    int64_t query_id = query_id_;
    engine::PostTask(ThreadId::UI, [router, browser_id, query_id, error_code, error_message] {
      router->DeliverFailure(browser_id, query_id, error_code, error_message);
    });
    Detach();
  }

  // UI thread. Drops the reference to the router, so a handler that keeps the callback
  // does not keep the router alive.
  void Detach() { router_ = nullptr; }

 private:
  RefPtr<MessageRouterBrowserSide> router_;  // null once detached; UI thread only
  const int browser_id_;
  const int64_t query_id_;
  const bool persistent_;
};

RefPtr<MessageRouterBrowserSide> MessageRouterBrowserSide::Create(
    const MessageRouterConfig& config) {
  if (config.query_function.empty() || config.cancel_function.empty()) return nullptr;
  return RefPtr<MessageRouterBrowserSide>(new MessageRouterBrowserSide(config));
}

// Both halves derive the message names this way, "zavQuery" giving "zavQueryMsg", so they must be
// created with the same config to understand each other.
MessageRouterBrowserSide::MessageRouterBrowserSide(const MessageRouterConfig& config)
    : config_(config),
      query_message_(config.query_function + "Msg"),
      cancel_message_(config.cancel_function + "Msg") {}

MessageRouterBrowserSide::~MessageRouterBrowserSide() {
  // pending_ stores plain pointers and frees none of them, so the remaining records are deleted
  // here, without telling handlers or renderer.
  pending_.FindAll([](int, const int64_t&, PendingQuery* const& q, bool*) {
    delete q;
    return true;
  });
}

bool MessageRouterBrowserSide::AddHandler(Handler* handler, bool first) {
  if (!handler) return false;
  return handlers_.insert(handler).second;
}

bool MessageRouterBrowserSide::RemoveHandler(Handler* handler) {
  if (handlers_.erase(handler) == 0) return false;
  // -1 selects every browser, so the handler's queries end wherever they came from.
  CancelPendingFor(-1, handler, true);
  return true;
}

void MessageRouterBrowserSide::CancelPending(RefPtr<Browser> browser, Handler* handler) {
  CancelPendingFor(browser ? browser->GetIdentifier() : -1, handler, true);
}

int MessageRouterBrowserSide::GetPendingCount(RefPtr<Browser> browser, Handler* handler) {
  if (pending_.empty()) return 0;
  if (!handler) {
    return static_cast<int>(browser ? pending_.size(browser->GetIdentifier()) : pending_.size());
  }
  int count = 0;
  // The visitor answers false so that counting takes nothing out of the map.
  auto visit = [&](int, const int64_t&, PendingQuery* const& q, bool*) {
    if (q->handler == handler) ++count;
    return false;
  };
  if (browser)
    pending_.FindAll(browser->GetIdentifier(), visit);
  else
    pending_.FindAll(visit);
  return count;
}

void MessageRouterBrowserSide::OnBeforeClose(RefPtr<Browser> browser) {
  if (browser) CancelPendingFor(browser->GetIdentifier(), nullptr, false);
}

void MessageRouterBrowserSide::OnRenderProcessTerminated(RefPtr<Browser> browser) {
  if (browser) CancelPendingFor(browser->GetIdentifier(), nullptr, false);
}

// A main-frame navigation ends the queries of the browser's subframes too. When only a subframe
// navigates nothing ends here; its queries go when the renderer half releases the context and
// sends a cancel message with request id 0.
void MessageRouterBrowserSide::OnBeforeBrowse(RefPtr<Browser> browser, RefPtr<Frame> frame) {
  if (browser && frame && frame->IsMain())
    CancelPendingFor(browser->GetIdentifier(), nullptr, false);
}

bool MessageRouterBrowserSide::OnProcessMessageReceived(RefPtr<Browser> browser,
                                                        RefPtr<ProcessMessage> message) {
  if (!message) return false;
  const std::string& name = message->GetName();
  if (name == query_message_) {
    // A router message without a browser is dropped but still reported as handled.
    if (browser) OnQueryMessage(browser, message->args());
    return true;
  }
  if (name == cancel_message_) {
    if (browser) OnCancelMessage(browser, message->args().GetInt(0), message->args().GetInt(1));
    return true;
  }
  return false;
}

void MessageRouterBrowserSide::OnQueryMessage(RefPtr<Browser> browser, const ListValue& a) {
  // Each half goes through uint32_t first, because a negative int widened directly would set the
  // upper 32 bits. Low -1 and high 1 give 0x1ffffffff, that is 8589934591; a sign-extended low
  // half would turn that into -1.
  int64_t frame_id =
      static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(a.GetInt(1))) << 32) |
                           static_cast<uint64_t>(static_cast<uint32_t>(a.GetInt(0))));
  bool is_main = a.GetBool(2);
  int context_id = a.GetInt(3);
  int request_id = a.GetInt(4);
  std::string request = a.GetString(5);
  bool persistent = a.GetBool(6);
  std::string parameters = a.GetString(7);

  if (handlers_.empty()) {
    SendFailure(browser, context_id, request_id, kRouterCanceledCode, kRouterCanceledMessage);
    return;
  }
  int64_t query_id = NextRouterId(&query_counter_);
  // The main frame is looked up as such and its id ignored; CancelQuery picks the frame by the
  // same rule.
  RefPtr<Frame> frame = is_main ? browser->GetMainFrame() : browser->GetFrame(frame_id);
  RefPtr<CallbackImpl> callback(new CallbackImpl(RefPtr<MessageRouterBrowserSide>(this),
                                                 browser->GetIdentifier(), query_id, persistent));
  // Handlers added or removed while they are asked do not change this walk.
  std::vector<Handler*> handlers(handlers_.begin(), handlers_.end());
  // The first handler to return true takes the query, and the others are not asked. Only then is
  // the record made, which is why answers are delivered by a posted task.
  for (Handler* h : handlers) {
    if (!h->OnQuery(browser, frame, query_id, request, persistent, parameters,
                    RefPtr<Callback>(callback.get()))) {
      continue;
    }
    pending_.Add(browser->GetIdentifier(), query_id,
                 new PendingQuery{browser, frame_id, is_main, context_id, request_id, persistent,
                                  callback, h});
    return;
  }
  // A handler that refused the query may still hold the callback; detaching it makes later calls
  // do nothing.
  callback->Detach();
  SendFailure(browser, context_id, request_id, kRouterCanceledCode, kRouterCanceledMessage);
}

void MessageRouterBrowserSide::OnCancelMessage(RefPtr<Browser> browser, int context_id,
                                               int request_id) {
  std::vector<std::pair<int64_t, PendingQuery*>> canceled;
  // Request id 0 ends every query of the context; with another id the walk stops at its first
  // match.
  pending_.FindAll(browser->GetIdentifier(),
                   [&](int, const int64_t& id, PendingQuery* const& q, bool* stop) {
                     if (q->context_id != context_id) return false;
                     if (request_id != 0 && q->request_id != request_id) return false;
                     canceled.emplace_back(id, q);
                     if (request_id != 0) *stop = true;
                     return true;
                   });
  // The renderer half deletes its own records before it sends the cancel message, so it is not
  // notified.
  for (auto& c : canceled) CancelQuery(c.first, c.second, false);
}

void MessageRouterBrowserSide::DeliverSuccess(int browser_id, int64_t query_id,
                                              const std::string& response) {
  PendingQuery* q = nullptr;
  // The query may have been canceled between the posting and this call. The lookup by id notices
  // that, where a stored pointer would dangle.
  if (!pending_.Find(browser_id, query_id, false, &q)) return;
  SendSuccess(q->browser, q->context_id, q->request_id, response);
  // A persistent record stays for the next answer; a one-time record leaves the map before it is
  // deleted, so no stale pointer remains.
  if (!q->persistent) {
    pending_.Find(browser_id, query_id, true, nullptr);
    delete q;
  }
}

void MessageRouterBrowserSide::DeliverFailure(int browser_id, int64_t query_id, int code,
                                              const std::string& message) {
  PendingQuery* q = nullptr;
  // Taken out in the same step, persistent or not: a failure is the last answer a query gets.
  if (!pending_.Find(browser_id, query_id, true, &q)) return;
  SendFailure(q->browser, q->context_id, q->request_id, code, message);
  delete q;
}

void MessageRouterBrowserSide::SendSuccess(RefPtr<Browser> browser, int context_id, int request_id,
                                           const std::string& response) {
  RefPtr<ProcessMessage> m = ProcessMessage::Create(query_message_);
  ListValue* a = m->GetArgumentList();
  a->SetInt(0, context_id);
  a->SetInt(1, request_id);
  // Index 2 tells the renderer how to read index 3: after true it is the response text, after
  // false an integer code with the message at 4.
  a->SetBool(2, true);
  a->SetString(3, response);
  browser->SendProcessMessage(m);
}

void MessageRouterBrowserSide::SendFailure(RefPtr<Browser> browser, int context_id, int request_id,
                                           int code, const std::string& message) {
  RefPtr<ProcessMessage> m = ProcessMessage::Create(query_message_);
  ListValue* a = m->GetArgumentList();
  a->SetInt(0, context_id);
  a->SetInt(1, request_id);
  a->SetBool(2, false);
  a->SetInt(3, code);
  a->SetString(4, message);
  browser->SendProcessMessage(m);
}

// The caller has already taken the query out of pending_ and passes on ownership. An answer the
// handler gives during OnQueryCanceled is posted as usual but then finds no record, so the page
// does not receive it.
void MessageRouterBrowserSide::CancelQuery(int64_t query_id, PendingQuery* query,
                                           bool notify_renderer) {
  if (notify_renderer) {
    SendFailure(query->browser, query->context_id, query->request_id, kRouterCanceledCode,
                kRouterCanceledMessage);
  }
  RefPtr<Frame> frame = query->is_main_frame ? query->browser->GetMainFrame()
                                             : query->browser->GetFrame(query->frame_id);
  query->handler->OnQueryCanceled(query->browser, frame, query_id);
  // Breaks the callback's reference to the router before the record goes, since the handler may
  // keep the callback longer.
  query->callback->Detach();
  delete query;
}

void MessageRouterBrowserSide::CancelPendingFor(int browser_id, Handler* handler,
                                                bool notify_renderer) {
  if (!engine::CurrentlyOn(ThreadId::UI)) {
    RefPtr<MessageRouterBrowserSide> self(this);
    engine::PostTask(ThreadId::UI, [self, browser_id, handler, notify_renderer] {
      self->CancelPendingFor(browser_id, handler, notify_renderer);
    });
    return;
  }
  if (pending_.empty()) return;
  // Taken out first and cancelled afterwards, so a handler that reacts to its
  // cancellation never meets the map in the middle of a walk.
  std::vector<std::pair<int64_t, PendingQuery*>> canceled;
  auto visit = [&](int, const int64_t& id, PendingQuery* const& q, bool*) {
    // A null handler matches every query. With browser_id -1 and a null handler all pending
    // queries end.
    if (handler && q->handler != handler) return false;
    canceled.emplace_back(id, q);
    return true;
  };
  if (browser_id >= 0)
    pending_.FindAll(browser_id, visit);
  else
    pending_.FindAll(visit);
  for (auto& c : canceled) CancelQuery(c.first, c.second, notify_renderer);
}

}  // namespace zavenko
