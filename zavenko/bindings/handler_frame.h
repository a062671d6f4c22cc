// What every request-handler file of the pages' "JsExt." data requests shares: the claim of a
// request name, the exact argument layout check, the hop of a request onto the FILE thread
// and the reply under the request's full name; and FileRequestDelegate, which does all four
// for a delegate whose requests take that path, so that such a file holds only its names,
// their layouts and their work.
//
// Dispatchers run on UI (where the delegate set receives messages); handler work runs on
// FILE, one request after another. A delegate holds no state between requests; a posted
// task keeps the delegate, the browser and its own copy of the message alive until it ran.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "engine/browser.h"
#include "engine/process_message.h"
#include "engine/ref_counted.h"
#include "engine/thread.h"
#include "engine/values.h"
#include "zavenko/bridge/zav_message_delegate_set.h"

namespace zavenko {
namespace handler_frame {

using engine::Browser;
using engine::ListValue;
using engine::ProcessMessage;
using engine::RefPtr;
using engine::ValueType;

// "JsExt." and the request name claims the message of that very name and, unless the
// request is exact-only, that name followed by "#" and any key (the empty key included).
inline bool Claims(const std::string& message_name, const char* request_name,
                   bool exact_only = false) {
  return ClaimsRequest(message_name, request_name, exact_only);
}

// True when `args` holds exactly the types of `layout`, in this order.
template <class Types>
bool MatchesLayout(const ListValue& args, const Types& layout) {
  if (args.GetSize() != layout.size()) return false;
  size_t i = 0;
  for (ValueType t : layout)
    if (args.GetType(i++) != t) return false;
  return true;
}

// True when `args` holds exactly these types, in this order. A request whose arguments
// differ is dropped without a reply: a page that sends it wrongly learns nothing from us.
inline bool HasLayout(const ListValue& args, std::initializer_list<ValueType> layout) {
  return MatchesLayout(args, layout);
}

// Carry: what the re-posted message holds. kArguments copies every argument at its index
// with its type (the layout was checked before); kNone starts with an empty list.
enum class Carry { kNone, kArguments };

// On FILE: true, the caller goes on with the work. Elsewhere: posts `method` with a fresh
// message of the same name to FILE and answers false (the caller returns at once).
template <class Delegate>
bool OnFileThread(Delegate* self, void (Delegate::*method)(RefPtr<Browser>, RefPtr<ProcessMessage>),
                  const RefPtr<Browser>& browser, const RefPtr<ProcessMessage>& message,
                  Carry carry) {
  if (engine::CurrentlyOn(engine::ThreadId::FILE)) return true;
  RefPtr<ProcessMessage> fresh =
      carry == Carry::kArguments ? message->Copy() : ProcessMessage::Create(message->GetName());
  RefPtr<Delegate> keep(self);
  engine::PostTask(engine::ThreadId::FILE,
                   [keep, method, browser, fresh] { ((*keep).*method)(browser, fresh); });
  return false;
}

// The engine's named thread the caller runs on, so that work can be posted back to it;
// false on any other thread.
inline bool CurrentThread(engine::ThreadId* out) {
  for (engine::ThreadId t : {engine::ThreadId::UI, engine::ThreadId::IO, engine::ThreadId::FILE,
                             engine::ThreadId::RENDERER}) {
    if (engine::CurrentlyOn(t)) {
      *out = t;
      return true;
    }
  }
  return false;
}

// The reply of the many requests that answer one bool.
inline ListValue BoolReply(bool value) {
  ListValue reply;
  reply.SetBool(0, value);
  return reply;
}

// Sends `args` under `name` (the "#" key included) to the renderer of `browser`; with no
// browser the work was done and nothing is sent.
inline void Reply(const RefPtr<Browser>& browser, const std::string& name, const ListValue& args) {
  if (!browser) return;
  RefPtr<ProcessMessage> reply = ProcessMessage::Create(name);
  *reply->GetArgumentList() = args;
  browser->SendProcessMessage(reply);
}

// A delegate whose every request takes the common path: the request's name is claimed (also
// with "#" and a key), a request whose arguments differ from its layout is dropped without
// a reply, and the rest moves to FILE, where the work runs and its answer is sent under the
// message's full name. A request with a layout carries its checked arguments to FILE; one
// that takes any arguments carries none, so its work never reads what nobody checked.
//
// `Delegate` derives from FileRequestDelegate<Delegate> and names its requests in its
// constructor; the table is only read after that, from UI and FILE alike.
template <class Delegate>
class FileRequestDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) final {
    const Request* r = m ? Find(m->GetName()) : nullptr;
    if (!r) return false;
    if (r->any_arguments || MatchesLayout(m->args(), r->layout)) Run(browser, m);
    return true;
  }

 protected:
  // Runs on FILE with the carried arguments; its answer is sent, and std::nullopt sends
  // nothing.
  using Work = std::optional<ListValue> (Delegate::*)(const RefPtr<Browser>& browser,
                                                      const ListValue& args);

  // The first request whose name claims a message handles it, in the order named here.
  void Accept(const char* request, std::initializer_list<ValueType> layout, Work work) {
    requests_.push_back({request, false, std::vector<ValueType>(layout), work});
  }
  void AcceptAnyArguments(const char* request, Work work) {
    requests_.push_back({request, true, {}, work});
  }

 private:
  struct Request {
    const char* name;
    bool any_arguments;
    std::vector<ValueType> layout;
    Work work;
  };

  const Request* Find(const std::string& message_name) const {
    for (const Request& r : requests_)
      if (Claims(message_name, r.name)) return &r;
    return nullptr;
  }

  void Run(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) {
    const Request* r = Find(m->GetName());
    if (!OnFileThread(this, &FileRequestDelegate::Run, browser, m,
                      r->any_arguments ? Carry::kNone : Carry::kArguments))
      return;
    const std::optional<ListValue> answer =
        (static_cast<Delegate*>(this)->*(r->work))(browser, m->args());
    if (answer) Reply(browser, m->GetName(), *answer);
  }

  std::vector<Request> requests_;
};

}  // namespace handler_frame
}  // namespace zavenko
