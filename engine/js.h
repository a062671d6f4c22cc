// JavaScript values, contexts and native handlers of the renderer side. Everything here runs
// on the RENDERER thread. Creators and calls use the context entered last (a native call
// enters its frame's context for its duration).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/browser.h"
#include "engine/ref_counted.h"

namespace zavenko {
namespace engine {

class JsValue;
class JsHandler;
using JsValueList = std::vector<RefPtr<JsValue>>;

class JsContext : public RefCounted {
 public:
  // The context entered last on this thread, or null.
  static RefPtr<JsContext> GetCurrentContext();
  static bool InContext();

  virtual bool Enter() = 0;
  virtual bool Exit() = 0;
  // False once the context has been released.
  virtual bool IsValid() const = 0;
  virtual bool IsSame(const RefPtr<JsContext>& other) const = 0;
  virtual RefPtr<JsValue> GetGlobal() = 0;
  virtual RefPtr<Browser> GetBrowser() = 0;
  virtual RefPtr<Frame> GetFrame() = 0;
  // Runs `code` in this context; false with the exception's text when it throws.
  virtual bool Eval(const std::string& code, RefPtr<JsValue>* retval, std::string* exception) = 0;
};

class JsValue : public RefCounted {
 public:
  static RefPtr<JsValue> CreateUndefined();
  static RefPtr<JsValue> CreateNull();
  static RefPtr<JsValue> CreateBool(bool v);
  static RefPtr<JsValue> CreateInt(int32_t v);
  static RefPtr<JsValue> CreateDouble(double v);
  static RefPtr<JsValue> CreateString(const std::string& v);
  static RefPtr<JsValue> CreateArray(int length);
  static RefPtr<JsValue> CreateObject();
  static RefPtr<JsValue> CreateFunction(const std::string& name, RefPtr<JsHandler> handler);

  virtual bool IsValid() const = 0;
  virtual bool IsUndefined() const = 0;
  virtual bool IsNull() const = 0;
  virtual bool IsBool() const = 0;
  // A number with an integral value inside the 32-bit range.
  virtual bool IsInt() const = 0;
  virtual bool IsDouble() const = 0;
  virtual bool IsString() const = 0;
  virtual bool IsObject() const = 0;
  virtual bool IsArray() const = 0;
  virtual bool IsFunction() const = 0;
  virtual bool IsSame(const RefPtr<JsValue>& other) const = 0;

  virtual bool GetBoolValue() const = 0;
  virtual int32_t GetIntValue() const = 0;
  virtual double GetDoubleValue() const = 0;
  // The text as UTF-8, whole: a NUL in it stays in it. A text that has no UTF-8 form (it holds
  // a lone surrogate) comes back as a single NUL, so that it is refused wherever a text with a
  // NUL is, rather than cut.
  virtual std::string GetStringValue() const = 0;

  virtual bool HasValue(const std::string& key) const = 0;
  virtual RefPtr<JsValue> GetValue(const std::string& key) const = 0;
  virtual bool SetValue(const std::string& key, RefPtr<JsValue> value) = 0;
  virtual bool DeleteValue(const std::string& key) = 0;
  virtual std::vector<std::string> GetKeys() const = 0;
  virtual int GetArrayLength() const = 0;
  virtual RefPtr<JsValue> GetValue(int index) const = 0;
  virtual bool SetValue(int index, RefPtr<JsValue> value) = 0;

  // Calls a function; null when it throws, with the text in GetException.
  virtual RefPtr<JsValue> ExecuteFunction(RefPtr<JsValue> self, const JsValueList& args) = 0;
  virtual RefPtr<JsValue> ExecuteFunctionWithContext(RefPtr<JsContext> context,
                                                     RefPtr<JsValue> self,
                                                     const JsValueList& args) = 0;
  virtual bool HasException() const = 0;
  virtual std::string GetException() const = 0;
  virtual void ClearException() = 0;
};

class JsHandler : public RefCounted {
 public:
  // Answers true when it handled `name`; a non-empty `exception` is thrown into the page.
  virtual bool Execute(const std::string& name, RefPtr<JsValue> object,
                       const JsValueList& arguments, RefPtr<JsValue>& retval,
                       std::string& exception) = 0;
};

// Where an extension is installed: in every new context, or only in those of program frames
// (Frame::IsProgramFrame), so that no other document ever sees its objects.
enum class ExtensionScope { kEveryFrame, kProgramFrames };

// An extension text run in each new context of its scope; each `native function N();`
// declaration in it becomes a function that calls `handler` with the name N. Register before
// the first page.
bool RegisterExtension(const std::string& name, const std::string& code, RefPtr<JsHandler> handler,
                       ExtensionScope scope = ExtensionScope::kEveryFrame);

}  // namespace engine
}  // namespace zavenko
