// What every request-handler file of the pages' "JsExt." data requests shares: the claim of a
// request name, the exact argument layout check, the hop of a request onto the FILE thread
// and the reply under the request's full name.
//
// Dispatchers run on UI (where the delegate set receives messages); handler work runs on
// FILE, one request after another. A delegate holds no state between requests; a posted
// task keeps the delegate, the browser and its own copy of the message alive until it ran.
#pragma once

#include <initializer_list>
#include <string>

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

// True when `args` holds exactly these types, in this order. A request whose arguments
// differ is dropped without a reply: a page that sends it wrongly learns nothing from us.
inline bool HasLayout(const ListValue& args, std::initializer_list<ValueType> layout) {
  if (args.GetSize() != layout.size()) return false;
  size_t i = 0;
  for (ValueType t : layout)
    if (args.GetType(i++) != t) return false;
  return true;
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

// Sends `args` under `name` (the "#" key included) to the renderer of `browser`; with no
// browser the work was done and nothing is sent.
inline void Reply(const RefPtr<Browser>& browser, const std::string& name, const ListValue& args) {
  if (!browser) return;
  RefPtr<ProcessMessage> reply = ProcessMessage::Create(name);
  *reply->GetArgumentList() = args;
  browser->SendProcessMessage(reply);
}

}  // namespace handler_frame
}  // namespace zavenko
