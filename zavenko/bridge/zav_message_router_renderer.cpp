// The renderer half of the query router (RENDERER thread): the two page functions, the
// pending requests of each context and the delivery of answers. It lives in its own file
// because only the web process has script values. The message layouts (argument indices)
// are shared with the browser half and must not drift apart: "zavQueryMsg" renderer to browser
// carries [frame id low, frame id high, is main, context id, request id, request, persistent,
// parameters]; browser to renderer [context id, request id, true, response] or
// [context id, request id, false, code, message]; "zavQueryCancelMsg" [context id,
// request id or 0 for every request of the context].
#include <vector>

#include "engine/message_limits.h"
#include "engine/thread.h"
#include "zavenko/bridge/zav_message_router.h"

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

namespace {

// Ends inside an open quote: each use appends the member name and the closing quote, as in
// "Invalid arguments; object member 'persistent' must have type boolean".
const char kMemberPrefix[] = "Invalid arguments; object member '";

}  // namespace

// ---- renderer half -------------------------------------------------------------------------

class MessageRouterRendererSide::V8Handler : public JsHandler {
 public:
  explicit V8Handler(RefPtr<MessageRouterRendererSide> router) : router_(std::move(router)) {}

  bool Execute(const std::string& name, RefPtr<JsValue> object, const JsValueList& arguments,
               RefPtr<JsValue>& retval, std::string& exception) override {
    if (name == router_->config_.query_function) return Query(arguments, retval, exception);
    if (name == router_->config_.cancel_function) return Cancel(arguments, retval, exception);
    return false;
  }

 private:
  bool Query(const JsValueList& args, RefPtr<JsValue>& retval, std::string& exception) {
    if (args.size() != 1 || !args[0] || !args[0]->IsObject()) {
      exception = "Invalid arguments; expecting a single object";
      return true;
    }
    RefPtr<JsValue> arg = args[0];
    RefPtr<JsValue> request = arg->HasValue("request") ? arg->GetValue("request") : nullptr;
    if (!request || !request->IsString()) {
      exception = std::string(kMemberPrefix) + "request' is required and must have type string";
      return true;
    }
    RefPtr<JsValue> success, failure, persistent, parameters;
    // The checks stop at the first wrong member, so exception describes that one and members after
    // it are not looked at.
    if (!Member(arg, "onSuccess", &success, &JsValue::IsFunction, "function", exception) ||
        !Member(arg, "onFailure", &failure, &JsValue::IsFunction, "function", exception) ||
        !Member(arg, "persistent", &persistent, &JsValue::IsBool, "boolean", exception) ||
        !Member(arg, "parameters", &parameters, &JsValue::IsString, "string", exception)) {
      return true;
    }
    // Both texts go to the browser as they are: one with a NUL would be cut there, and the
    // browser refuses a message past its limits without an answer, so both are refused here.
    const std::string request_text = request->GetStringValue();
    const std::string parameters_text = parameters ? parameters->GetStringValue() : std::string();
    engine::MessageBudget budget;
    // Refusing here, before SendQuery, means a rejected query uses no request id and leaves no
    // pending record.
    if (!budget.Text(request_text) || !budget.Text(parameters_text)) {
      exception = "Invalid arguments; " + budget.why();
      return true;
    }
    RefPtr<JsContext> context = JsContext::GetCurrentContext();
    if (!context) return false;
    RefPtr<Frame> frame = context->GetFrame();
    RefPtr<Browser> browser = context->GetBrowser();
    if (!frame || !browser) return false;
    // The context gets its id on its first query or cancel call and keeps it in this handler. 0
    // means none yet, and NextRouterId does not issue 0.
    if (context_id_ == 0) context_id_ = router_->ContextIdFor(context, true);
    // An absent "persistent" member left the pointer null, which counts as false. Missing
    // functions are passed on as null, and ExecuteAnswer then runs nothing.
    int request_id = router_->SendQuery(browser, frame->GetIdentifier(), frame->IsMain(),
                                        context_id_, request_text, parameters_text,
                                        persistent && persistent->GetBoolValue(), success, failure);
    // This is the id the page passes to the cancel function.
    retval = JsValue::CreateInt(request_id);
    return true;
  }

  // An absent member passes; a present one must be of its type.
  static bool Member(const RefPtr<JsValue>& arg, const char* key, RefPtr<JsValue>* out,
                     bool (JsValue::*is_type)() const, const char* type_name,
                     std::string& exception) {
    // *out stays null for an absent member, and Query reads that as not given.
    if (!arg->HasValue(key)) return true;
    RefPtr<JsValue> v = arg->GetValue(key);
    if (!v || !((*v).*is_type)()) {
      exception = std::string(kMemberPrefix) + key + "' must have type " + type_name;
      return false;
    }
    *out = v;
    return true;
  }

  bool Cancel(const JsValueList& args, RefPtr<JsValue>& retval, std::string& exception) {
    if (args.size() != 1 || !args[0] || !args[0]->IsInt()) {
      exception = "Invalid arguments; expecting a single integer";
      return true;
    }
    bool canceled = false;
    int request_id = args[0]->GetIntValue();
    // 0 must not get through: in a cancel message it means every request of the context. The page
    // gets false for it.
    if (request_id != 0) {
      RefPtr<JsContext> context = JsContext::GetCurrentContext();
      RefPtr<Browser> browser = context ? context->GetBrowser() : nullptr;
      if (browser) {
        if (context_id_ == 0) context_id_ = router_->ContextIdFor(context, true);
        canceled = router_->SendCancel(browser, context_id_, request_id);
      }
    }
    retval = JsValue::CreateBool(canceled);
    return true;
  }

  RefPtr<MessageRouterRendererSide> router_;
  int context_id_ = 0;
};

RefPtr<MessageRouterRendererSide> MessageRouterRendererSide::Create(
    const MessageRouterConfig& config) {
  if (config.query_function.empty() || config.cancel_function.empty()) return nullptr;
  return RefPtr<MessageRouterRendererSide>(new MessageRouterRendererSide(config));
}

MessageRouterRendererSide::MessageRouterRendererSide(const MessageRouterConfig& config)
    : config_(config),
      query_message_(config.query_function + "Msg"),
      cancel_message_(config.cancel_function + "Msg") {}

MessageRouterRendererSide::~MessageRouterRendererSide() {
  pending_.FindAll([](int, const RequestKey&, PendingRequest* const& r, bool*) {
    delete r;
    return true;
  });
}

void MessageRouterRendererSide::OnContextCreated(RefPtr<Browser> browser, RefPtr<Frame> frame,
                                                 RefPtr<JsContext> context) {
  // Only the program's own frames get the query functions: a downloaded page, another site's
  // page or a program page inside either never sees them.
  if (!frame || !frame->IsProgramFrame()) return;
  // Exit is owed only after a successful Enter, so a failure returns before anything is set.
  if (!context || !context->Enter()) return;
  // Both functions share this handler and so its context id; that is what lets the cancel function
  // reach requests made by the query function, and only those of its own context.
  RefPtr<V8Handler> handler(new V8Handler(RefPtr<MessageRouterRendererSide>(this)));
  RefPtr<JsValue> global = context->GetGlobal();
  for (const std::string* name : {&config_.query_function, &config_.cancel_function})
    global->SetValue(*name, JsValue::CreateFunction(*name, handler));
  // Pages may neither replace, list nor delete the two functions.
  std::string lock = "(function(g){";
  // defineProperty without a value keeps the one already there, so the functions must be set on
  // the global object before this runs. The names go into the script text unescaped and must be
  // plain identifiers.
  for (const std::string* name : {&config_.query_function, &config_.cancel_function}) {
    lock += "Object.defineProperty(g,'" + *name +
            "',{writable:false,enumerable:false,configurable:false});";
  }
  lock += "})(this);";
  context->Eval(lock, nullptr, nullptr);
  context->Exit();
}

void MessageRouterRendererSide::OnContextReleased(RefPtr<Browser> browser, RefPtr<Frame> frame,
                                                  RefPtr<JsContext> context) {
  // Looks up without creating: a context that never got an id made no queries, so there is nothing
  // to undo.
  int context_id = ContextIdFor(context, false);
  if (context_id == 0) return;
  // Gives up the reference to the context. An answer already posted for it then finds no context,
  // and ExecuteAnswer runs no script.
  contexts_.erase(context_id);
  if (!browser) return;
  int dropped = 0;
  pending_.FindAll(browser->GetIdentifier(),
                   [&](int, const RequestKey& key, PendingRequest* const& r, bool*) {
                     if (key.first != context_id) return false;
                     delete r;
                     ++dropped;
                     return true;
                   });
  // One message with request id 0 ends all of the context's queries in the browser, however many
  // were dropped; with none dropped nothing is sent.
  if (dropped > 0) {
    RefPtr<ProcessMessage> m = ProcessMessage::Create(cancel_message_);
    m->GetArgumentList()->SetInt(0, context_id);
    m->GetArgumentList()->SetInt(1, 0);
    browser->SendProcessMessage(m);
  }
}

bool MessageRouterRendererSide::OnProcessMessageReceived(RefPtr<Browser> browser,
                                                         RefPtr<ProcessMessage> message) {
  // Queries and answers share one message name; the direction tells them apart.
  if (!message || message->GetName() != query_message_) return false;
  if (!browser) return true;
  const ListValue& a = message->args();
  int context_id = a.GetInt(0);
  int request_id = a.GetInt(1);
  bool is_success = a.GetBool(2);
  std::string response, error;
  int code = 0;
  if (is_success) {
    response = a.GetString(3);
  } else {
    code = a.GetInt(3);
    error = a.GetString(4);
  }
  int browser_id = browser->GetIdentifier();
  RefPtr<MessageRouterRendererSide> self(this);
  // The task copies the values read above and holds the router, so it needs neither message nor
  // browser. The record is looked up when the task runs, and a cancel in between simply makes the
  // answer disappear.
  engine::PostTask(ThreadId::RENDERER, [=] {
    self->ExecuteAnswer(browser_id, context_id, request_id, is_success, response, code, error);
  });
  return true;
}

int MessageRouterRendererSide::GetPendingCount(RefPtr<Browser> browser, RefPtr<JsContext> context) {
  if (pending_.empty()) return 0;
  if (!context)
    return static_cast<int>(browser ? pending_.size(browser->GetIdentifier()) : pending_.size());
  // Asking with create false keeps a mere count from registering the context; id 0 means it has no
  // requests.
  int context_id = ContextIdFor(context, false);
  if (context_id == 0) return 0;
  int count = 0;
  auto visit = [&](int, const RequestKey& key, PendingRequest* const&, bool*) {
    if (key.first == context_id) ++count;
    return false;
  };
  if (browser)
    pending_.FindAll(browser->GetIdentifier(), visit);
  else
    pending_.FindAll(visit);
  return count;
}

int MessageRouterRendererSide::ContextIdFor(const RefPtr<JsContext>& context, bool create) {
  if (!context) return 0;
  // Compared with IsSame, not by pointer, in a linear walk over the known contexts. The entry made
  // below holds a reference to the context until OnContextReleased erases it.
  for (auto& c : contexts_)
    if (c.second->IsSame(context)) return c.first;
  if (!create) return 0;
  int id = NextRouterId(&context_counter_);
  contexts_[id] = context;
  return id;
}

RefPtr<JsContext> MessageRouterRendererSide::ContextById(int context_id) {
  auto it = contexts_.find(context_id);
  return it == contexts_.end() ? nullptr : it->second;
}

int MessageRouterRendererSide::SendQuery(RefPtr<Browser> browser, int64_t frame_id, bool is_main,
                                         int context_id, const std::string& request,
                                         const std::string& parameters, bool persistent,
                                         RefPtr<JsValue> success, RefPtr<JsValue> failure) {
  int request_id = NextRouterId(&request_counter_);
  auto* record = new PendingRequest{persistent, std::move(success), std::move(failure)};
  // The record is stored before the message leaves, so that the answer finds it. It is owned
  // through pending_ until it is canceled, finished or dropped with its context.
  pending_.Add(browser->GetIdentifier(), RequestKey(context_id, request_id), record);

  RefPtr<ProcessMessage> m = ProcessMessage::Create(query_message_);
  ListValue* a = m->GetArgumentList();
  uint64_t id = static_cast<uint64_t>(frame_id);
  // SetInt takes an int, so the 64-bit frame id travels as two halves. 8589934591, or 0x1ffffffff,
  // is sent as -1 and 1, and the browser half joins them again through unsigned values.
  a->SetInt(0, static_cast<int>(static_cast<uint32_t>(id & 0xffffffffu)));
  a->SetInt(1, static_cast<int>(static_cast<uint32_t>(id >> 32)));
  a->SetBool(2, is_main);
  a->SetInt(3, context_id);
  a->SetInt(4, request_id);
  a->SetString(5, request);
  a->SetBool(6, persistent);
  a->SetString(7, parameters);
  browser->SendProcessMessage(m);
  return request_id;
}

bool MessageRouterRendererSide::SendCancel(RefPtr<Browser> browser, int context_id,
                                           int request_id) {
  PendingRequest* record = nullptr;
  // Fails for an id that was already answered for good, canceled before or made in another
  // context. A canceled request runs neither page function.
  if (!pending_.Find(browser->GetIdentifier(), RequestKey(context_id, request_id), true, &record))
    return false;
  delete record;
  RefPtr<ProcessMessage> m = ProcessMessage::Create(cancel_message_);
  m->GetArgumentList()->SetInt(0, context_id);
  m->GetArgumentList()->SetInt(1, request_id);
  browser->SendProcessMessage(m);
  return true;
}

void MessageRouterRendererSide::ExecuteAnswer(int browser_id, int context_id, int request_id,
                                              bool is_success, const std::string& response,
                                              int error_code, const std::string& error) {
  PendingRequest* record = nullptr;
  // A failure ends the request even when it is persistent. A success ends only a one-time request,
  // so remove stays false just for a persistent success.
  bool remove = !is_success;
  if (!pending_.Find(browser_id, RequestKey(context_id, request_id), false, &record)) return;
  if (is_success && !record->persistent) remove = true;
  // Taken out before the page's function runs: if that function cancels this same id, SendCancel
  // finds nothing and cannot delete the record a second time.
  if (remove) pending_.Find(browser_id, RequestKey(context_id, request_id), true, nullptr);

  RefPtr<JsContext> context = ContextById(context_id);
  // A local reference, because a persistent request's function may cancel its own request, and
  // that deletes the record while the function runs. Below, record is touched only when it was
  // removed from the map here.
  RefPtr<JsValue> fn = is_success ? record->success : record->failure;
  // Without a usable context or a matching function the answer is dropped, but the record is still
  // deleted at the end when remove is set.
  if (context && context->IsValid() && fn && context->Enter()) {
    JsValueList args;
    if (is_success) {
      args.push_back(JsValue::CreateString(response));
    } else {
      args.push_back(JsValue::CreateInt(error_code));
      args.push_back(JsValue::CreateString(error));
    }
    // The page's answer and anything it throws are of no concern to the router.
    fn->ExecuteFunctionWithContext(context, nullptr, args);
    context->Exit();
  }
  if (remove) delete record;
}

}  // namespace zavenko
