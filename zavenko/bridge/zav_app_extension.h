// The page's native object `app`: the extension text "v8/app" with its 116 wrappers, the
// handler that runs the natives, and the conversions between script values and the typed
// argument lists of process messages. RENDERER thread only.
//
// The natives serve only the program's own pages ("http://webapps/" and
// "vidavo://webapps/"); every refused or malformed call raises "Invalid method arguments",
// followed by the reason when a text holds a NUL or a message is past its limits.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "engine/js.h"
#include "engine/message_limits.h"
#include "engine/ref_counted.h"
#include "engine/values.h"

namespace zavenko {

struct AppNative {
  const char* name;
  const char* params;  // the wrapper's parameter names, joined by ", "
};
extern const AppNative kAppNatives[];
extern const size_t kAppNativeCount;

extern const char kAppExtensionName[];
extern const char kInvalidMethodArguments[];

// The extension text, built once from the natives table.
const std::string& AppExtensionText();

// True for the addresses of the program's own pages.
bool IsProgramPageUrl(const std::string& url);

// Where `app.setMessageCallback` keeps the page callbacks.
class MessageCallbackRegistry {
 public:
  virtual ~MessageCallbackRegistry() = default;
  // Answers the key: name, "#" and a new UUID.
  virtual std::string SetMessageCallback(const std::string& name, int browser_id,
                                         engine::RefPtr<engine::JsContext> context,
                                         engine::RefPtr<engine::JsValue> function) = 0;
  virtual bool RemoveMessageCallback(const std::string& key, int browser_id) = 0;
};

// Script value -> list entry: arrays nest, strings, booleans, 32-bit integral numbers and
// other numbers keep their kind; everything else leaves the entry null. `budget` counts the
// message the list belongs to (engine/message_limits.h): the conversion stops at the first
// entry past a cap or text with a NUL and answers false, and the list, incomplete, must not
// be sent. `depth` is the nesting level of the array that holds the value (the argument
// list is level 1), so an array that holds itself ends at the nesting cap.
bool V8ValueToListItem(engine::ListValue* list, size_t index,
                       const engine::RefPtr<engine::JsValue>& value, engine::MessageBudget* budget,
                       int depth = 1);
bool V8ArrayToList(const engine::RefPtr<engine::JsValue>& source, engine::ListValue* target,
                   engine::MessageBudget* budget, int depth = 1);

class AppExtensionHandler : public engine::JsHandler {
 public:
  // `owner` keeps `registry` alive as long as the handler (the delegate that registers the
  // extension is both).
  AppExtensionHandler(MessageCallbackRegistry* registry, engine::RefPtr<engine::RefCounted> owner)
      : registry_(registry), owner_(std::move(owner)) {}

  bool Execute(const std::string& name, engine::RefPtr<engine::JsValue> object,
               const engine::JsValueList& arguments, engine::RefPtr<engine::JsValue>& retval,
               std::string& exception) override;

 private:
  // Each answers whether it handled the call; a refusal with a reason for the page sets it.
  bool SendMessage(const engine::JsValueList& args, std::string* refusal);
  bool SetMessageCallback(const engine::JsValueList& args, engine::RefPtr<engine::JsValue>& retval);
  bool RemoveMessageCallback(const engine::JsValueList& args,
                             engine::RefPtr<engine::JsValue>& retval);

  MessageCallbackRegistry* registry_;
  engine::RefPtr<engine::RefCounted> owner_;
};

}  // namespace zavenko
