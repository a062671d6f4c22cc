// Private: JavaScript contexts and values over JavaScriptCore's GLib API (RENDERER thread).
#pragma once

#include <jsc/jsc.h>

#include "engine/js.h"

namespace zavenko {
namespace engine {
namespace impl {

class JsContextImpl : public JsContext {
 public:
  JsContextImpl(JSCContext* ctx, RefPtr<Browser> browser, RefPtr<Frame> frame);
  ~JsContextImpl() override;
  bool Enter() override;
  bool Exit() override;
  bool IsValid() const override { return ctx_ != nullptr; }
  bool IsSame(const RefPtr<JsContext>& other) const override;
  RefPtr<JsValue> GetGlobal() override;
  RefPtr<Browser> GetBrowser() override { return browser_; }
  RefPtr<Frame> GetFrame() override { return frame_; }
  bool Eval(const std::string& code, RefPtr<JsValue>* retval, std::string* exception) override;

  JSCContext* jsc() const { return ctx_; }
  // Runs every registered extension text in this context.
  void InstallExtensions();
  // The frame lost this document: values of it stop working.
  void Invalidate();
  static JsContextImpl* FromJsc(JSCContext* ctx);

 private:
  JSCContext* ctx_;  // owned reference; null once invalid
  // The global object, wrapped once: every native call passes it to its handler.
  RefPtr<JsValue> global_;
  RefPtr<Browser> browser_;
  RefPtr<Frame> frame_;
};

class JsValueImpl : public JsValue {
 public:
  explicit JsValueImpl(JSCValue* v);  // takes a new reference of its own
  ~JsValueImpl() override;
  JSCValue* jsc() const { return v_; }

  bool IsValid() const override;
  bool IsUndefined() const override;
  bool IsNull() const override;
  bool IsBool() const override;
  bool IsInt() const override;
  bool IsDouble() const override;
  bool IsString() const override;
  bool IsObject() const override;
  bool IsArray() const override;
  bool IsFunction() const override;
  bool IsSame(const RefPtr<JsValue>& other) const override;
  bool GetBoolValue() const override;
  int32_t GetIntValue() const override;
  double GetDoubleValue() const override;
  std::string GetStringValue() const override;
  bool HasValue(const std::string& key) const override;
  RefPtr<JsValue> GetValue(const std::string& key) const override;
  bool SetValue(const std::string& key, RefPtr<JsValue> value) override;
  bool DeleteValue(const std::string& key) override;
  std::vector<std::string> GetKeys() const override;
  int GetArrayLength() const override;
  RefPtr<JsValue> GetValue(int index) const override;
  bool SetValue(int index, RefPtr<JsValue> value) override;
  RefPtr<JsValue> ExecuteFunction(RefPtr<JsValue> self, const JsValueList& args) override;
  RefPtr<JsValue> ExecuteFunctionWithContext(RefPtr<JsContext> context, RefPtr<JsValue> self,
                                             const JsValueList& args) override;
  bool HasException() const override { return !exception_.empty(); }
  std::string GetException() const override { return exception_; }
  void ClearException() override { exception_.clear(); }

 private:
  JSCValue* v_;
  std::string exception_;
};

}  // namespace impl
}  // namespace engine
}  // namespace zavenko
