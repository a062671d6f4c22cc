#include "engine/impl/js_jsc.h"

#include <cmath>
#include <cstring>
#include <map>

#include "engine/impl/glib_support.h"

namespace zavenko {
namespace engine {
namespace impl {
namespace {

struct Extension {
  std::string name, code;
  std::vector<std::string> natives;
  RefPtr<JsHandler> handler;
  ExtensionScope scope;
};
std::vector<Extension>& Extensions() {
  static auto* v = new std::vector<Extension>();
  return *v;
}

std::map<JSCContext*, JsContextImpl*>& Contexts() {
  static auto* m = new std::map<JSCContext*, JsContextImpl*>();
  return *m;
}

thread_local std::vector<RefPtr<JsContext>> t_entered;

JSCContext* CurrentJsc() {
  if (!t_entered.empty()) {
    auto* c = static_cast<JsContextImpl*>(t_entered.back().get());
    if (c->jsc()) return c->jsc();
  }
  return jsc_context_get_current();
}

RefPtr<JsValue> Wrap(JSCValue* v) {  // takes ownership of one reference
  GObjectPtr<JSCValue> owned(v);
  if (!owned) return nullptr;
  return RefPtr<JsValue>(new JsValueImpl(owned.get()));
}

std::string TakeException(JSCContext* ctx) {
  JSCException* e = jsc_context_get_exception(ctx);
  if (!e) return std::string();
  GCharPtr text(jsc_exception_to_string(e));
  jsc_context_clear_exception(ctx);
  return text ? text.get() : "exception";
}

struct NativeBinding {
  std::string name;
  RefPtr<JsHandler> handler;
};

JSCValue* CallNative(GPtrArray* args, gpointer data) {
  auto* binding = static_cast<NativeBinding*>(data);
  JSCContext* jsc = jsc_context_get_current();
  JsContextImpl* ctx = JsContextImpl::FromJsc(jsc);
  if (!ctx) return jsc_value_new_undefined(jsc);
  RefPtr<JsContext> keep(ctx);
  ctx->Enter();
  JsValueList list;
  for (guint i = 0; args && i < args->len; ++i)
    list.push_back(RefPtr<JsValue>(new JsValueImpl(static_cast<JSCValue*>(args->pdata[i]))));
  RefPtr<JsValue> retval;
  std::string exception;
  try {
    binding->handler->Execute(binding->name, ctx->GetGlobal(), list, retval, exception);
  } catch (const std::exception& e) {
    exception = e.what();
  } catch (...) {
    exception = "native failed";
  }
  ctx->Exit();
  if (!exception.empty()) {
    jsc_context_throw(jsc, exception.c_str());
    return jsc_value_new_undefined(jsc);
  }
  auto* impl = static_cast<JsValueImpl*>(retval.get());
  if (!impl || !impl->jsc()) return jsc_value_new_undefined(jsc);
  return static_cast<JSCValue*>(g_object_ref(impl->jsc()));
}

JSCValue* NewNative(JSCContext* ctx, const std::string& name, RefPtr<JsHandler> handler) {
  return jsc_value_new_function_variadic(
      ctx, name.c_str(), G_CALLBACK(CallNative), new NativeBinding{name, std::move(handler)},
      [](gpointer d) { delete static_cast<NativeBinding*>(d); }, JSC_TYPE_VALUE);
}

}  // namespace

JsContextImpl::JsContextImpl(JSCContext* ctx, RefPtr<Browser> browser, RefPtr<Frame> frame)
    : ctx_(static_cast<JSCContext*>(g_object_ref(ctx))),
      browser_(std::move(browser)),
      frame_(std::move(frame)) {
  Contexts()[ctx_] = this;
}

JsContextImpl::~JsContextImpl() { Invalidate(); }

void JsContextImpl::Invalidate() {
  if (!ctx_) return;
  auto it = Contexts().find(ctx_);
  if (it != Contexts().end() && it->second == this) Contexts().erase(it);
  global_ = nullptr;
  g_object_unref(ctx_);
  ctx_ = nullptr;
}

JsContextImpl* JsContextImpl::FromJsc(JSCContext* ctx) {
  auto it = Contexts().find(ctx);
  return it == Contexts().end() ? nullptr : it->second;
}

bool JsContextImpl::Enter() {
  if (!ctx_) return false;
  t_entered.push_back(RefPtr<JsContext>(this));
  return true;
}

bool JsContextImpl::Exit() {
  for (auto it = t_entered.rbegin(); it != t_entered.rend(); ++it) {
    if (it->get() == this) {
      t_entered.erase(std::next(it).base());
      return true;
    }
  }
  return false;
}

bool JsContextImpl::IsSame(const RefPtr<JsContext>& other) const {
  auto* o = static_cast<const JsContextImpl*>(other.get());
  return o && o->ctx_ && o->ctx_ == ctx_;
}

RefPtr<JsValue> JsContextImpl::GetGlobal() {
  if (!ctx_) return nullptr;
  if (!global_) global_ = Wrap(jsc_context_get_global_object(ctx_));
  return global_;
}

bool JsContextImpl::Eval(const std::string& code, RefPtr<JsValue>* retval, std::string* exception) {
  if (!ctx_) return false;
  GObjectPtr<JSCValue> v(
      jsc_context_evaluate(ctx_, code.c_str(), static_cast<gssize>(code.size())));
  std::string e = TakeException(ctx_);
  if (!e.empty()) {
    if (exception) *exception = e;
    return false;
  }
  RefPtr<JsValue> r = Wrap(v.release());
  if (retval) *retval = r;
  return true;
}

void JsContextImpl::InstallExtensions() {
  if (!ctx_ || Extensions().empty()) return;
  const bool program_frame = frame_ && frame_->IsProgramFrame();
  auto installed_here = [program_frame](const Extension& ext) {
    return ext.scope == ExtensionScope::kEveryFrame || program_frame;
  };
  // The natives live in one hidden, read-only global that the extension texts refer to; an
  // extension not installed here keeps its place in it, empty. A frame's first real document
  // takes over the window of its initial empty one, and with it the table made for that one:
  // its entries are made anew.
  GObjectPtr<JSCValue> global(jsc_context_get_global_object(ctx_));
  GObjectPtr<JSCValue> kept(jsc_value_object_get_property(global.get(), "__engineNatives"));
  const bool reused = kept && jsc_value_is_array(kept.get());
  GObjectPtr<JSCValue> table(reused ? static_cast<JSCValue*>(g_object_ref(kept.get()))
                                    : jsc_value_new_array(ctx_, G_TYPE_NONE));
  for (size_t i = 0; i < Extensions().size(); ++i) {
    const Extension& ext = Extensions()[i];
    GObjectPtr<JSCValue> obj(jsc_value_new_object(ctx_, nullptr, nullptr));
    for (const std::string& n : ext.natives) {
      if (!installed_here(ext)) break;
      GObjectPtr<JSCValue> f(NewNative(ctx_, n, ext.handler));
      jsc_value_object_set_property(obj.get(), n.c_str(), f.get());
    }
    jsc_value_object_set_property_at_index(table.get(), static_cast<guint>(i), obj.get());
  }
  if (!reused)
    jsc_value_object_define_property_data(global.get(), "__engineNatives",
                                          static_cast<JSCValuePropertyFlags>(0), table.get());
  for (const Extension& ext : Extensions()) {
    if (!installed_here(ext)) continue;
    GObjectPtr<JSCValue> r(
        jsc_context_evaluate_with_source_uri(ctx_, ext.code.c_str(), -1, ext.name.c_str(), 1));
    TakeException(ctx_);
  }
}

// ---- values ----

JsValueImpl::JsValueImpl(JSCValue* v) : v_(v ? static_cast<JSCValue*>(g_object_ref(v)) : nullptr) {}
JsValueImpl::~JsValueImpl() {
  if (v_) g_object_unref(v_);
}

bool JsValueImpl::IsValid() const {
  if (!v_) return false;
  JsContextImpl* c = JsContextImpl::FromJsc(jsc_value_get_context(v_));
  return c && c->IsValid();
}
bool JsValueImpl::IsUndefined() const { return v_ && jsc_value_is_undefined(v_); }
bool JsValueImpl::IsNull() const { return v_ && jsc_value_is_null(v_); }
bool JsValueImpl::IsBool() const { return v_ && jsc_value_is_boolean(v_); }
bool JsValueImpl::IsInt() const {
  if (!v_ || !jsc_value_is_number(v_)) return false;
  double d = jsc_value_to_double(v_);
  return std::isfinite(d) && std::floor(d) == d && d >= INT32_MIN && d <= INT32_MAX;
}
bool JsValueImpl::IsDouble() const { return v_ && jsc_value_is_number(v_); }
bool JsValueImpl::IsString() const { return v_ && jsc_value_is_string(v_); }
bool JsValueImpl::IsObject() const { return v_ && jsc_value_is_object(v_); }
bool JsValueImpl::IsArray() const { return v_ && jsc_value_is_array(v_); }
bool JsValueImpl::IsFunction() const { return v_ && jsc_value_is_function(v_); }
bool JsValueImpl::IsSame(const RefPtr<JsValue>& other) const {
  auto* o = static_cast<const JsValueImpl*>(other.get());
  if (!o || !o->v_ || !v_) return false;
  JSCContext* ctx = jsc_value_get_context(v_);
  // Strict equality, evaluated by the engine itself.
  GObjectPtr<JSCValue> eq(jsc_context_evaluate(ctx, "(function(a,b){return a===b;})", -1));
  if (!eq) return false;
  GObjectPtr<JSCValue> r(
      jsc_value_function_call(eq.get(), JSC_TYPE_VALUE, v_, JSC_TYPE_VALUE, o->v_, G_TYPE_NONE));
  return r && jsc_value_to_boolean(r.get());
}
bool JsValueImpl::GetBoolValue() const { return v_ && jsc_value_to_boolean(v_); }
int32_t JsValueImpl::GetIntValue() const { return v_ ? jsc_value_to_int32(v_) : 0; }
double JsValueImpl::GetDoubleValue() const { return v_ ? jsc_value_to_double(v_) : 0.0; }
std::string JsValueImpl::GetStringValue() const {
  if (!v_ || !jsc_value_is_string(v_)) return std::string();
  // With its length: a NUL inside the text stays in it (the C string form ends there).
  GBytesPtr bytes(jsc_value_to_string_as_bytes(v_));
  gsize size = 0;
  const char* data =
      bytes ? static_cast<const char*>(g_bytes_get_data(bytes.get(), &size)) : nullptr;
  std::string text = data ? std::string(data, size) : std::string();
  // JavaScriptCore's UTF-8 ends at a lone surrogate, which has no UTF-8 form. The text's own
  // length (a page cannot redefine it on a string) tells when that happened.
  size_t units = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) != 0x80) ++units;
    if (c >= 0xF0) ++units;  // a character beyond the 16-bit range takes two units
  }
  GObjectPtr<JSCValue> length(jsc_value_object_get_property(v_, "length"));
  if (length && jsc_value_is_number(length.get()) &&
      jsc_value_to_double(length.get()) != static_cast<double>(units)) {
    return std::string(1, '\0');
  }
  return text;
}
bool JsValueImpl::HasValue(const std::string& key) const {
  return v_ && jsc_value_is_object(v_) && jsc_value_object_has_property(v_, key.c_str());
}
RefPtr<JsValue> JsValueImpl::GetValue(const std::string& key) const {
  if (!v_ || !jsc_value_is_object(v_)) return nullptr;
  return Wrap(jsc_value_object_get_property(v_, key.c_str()));
}
bool JsValueImpl::SetValue(const std::string& key, RefPtr<JsValue> value) {
  auto* o = static_cast<JsValueImpl*>(value.get());
  if (!v_ || !jsc_value_is_object(v_) || !o || !o->v_) return false;
  jsc_value_object_set_property(v_, key.c_str(), o->v_);
  return true;
}
bool JsValueImpl::DeleteValue(const std::string& key) {
  return v_ && jsc_value_is_object(v_) && jsc_value_object_delete_property(v_, key.c_str());
}
std::vector<std::string> JsValueImpl::GetKeys() const {
  std::vector<std::string> keys;
  if (!v_ || !jsc_value_is_object(v_)) return keys;
  GStrvPtr names(jsc_value_object_enumerate_properties(v_));
  for (gchar** p = names.get(); p && *p; ++p) keys.push_back(*p);
  return keys;
}
int JsValueImpl::GetArrayLength() const {
  if (!v_ || !jsc_value_is_array(v_)) return 0;
  GObjectPtr<JSCValue> len(jsc_value_object_get_property(v_, "length"));
  return len ? jsc_value_to_int32(len.get()) : 0;
}
RefPtr<JsValue> JsValueImpl::GetValue(int index) const {
  if (!v_ || !jsc_value_is_object(v_) || index < 0) return nullptr;
  return Wrap(jsc_value_object_get_property_at_index(v_, static_cast<guint>(index)));
}
bool JsValueImpl::SetValue(int index, RefPtr<JsValue> value) {
  auto* o = static_cast<JsValueImpl*>(value.get());
  if (!v_ || !jsc_value_is_object(v_) || !o || !o->v_ || index < 0) return false;
  jsc_value_object_set_property_at_index(v_, static_cast<guint>(index), o->v_);
  return true;
}
RefPtr<JsValue> JsValueImpl::ExecuteFunction(RefPtr<JsValue> self, const JsValueList& args) {
  exception_.clear();
  if (!v_ || !jsc_value_is_function(v_)) {
    exception_ = "not a function";
    return nullptr;
  }
  JSCContext* ctx = jsc_value_get_context(v_);
  auto* s = static_cast<JsValueImpl*>(self.get());
  const bool with_this = s && s->v_;
  std::vector<JSCValue*> params;
  GObjectPtr<JSCValue> undef;  // made only for a missing argument
  // Function.prototype.call carries a `this`; the GLib call API has no other way to pass
  // one. Without one the function is called directly (its `this` is then the global object).
  if (with_this) params.push_back(s->v_);
  for (auto& a : args) {
    auto* ai = static_cast<JsValueImpl*>(a.get());
    if (ai && ai->v_) {
      params.push_back(ai->v_);
      continue;
    }
    if (!undef) undef.reset(jsc_value_new_undefined(ctx));
    params.push_back(undef.get());
  }
  GObjectPtr<JSCValue> r(
      with_this ? jsc_value_object_invoke_methodv(v_, "call", params.size(), params.data())
                : jsc_value_function_callv(v_, params.size(), params.data()));
  exception_ = TakeException(ctx);
  if (!exception_.empty()) return nullptr;
  return Wrap(r.release());
}
RefPtr<JsValue> JsValueImpl::ExecuteFunctionWithContext(RefPtr<JsContext> context,
                                                        RefPtr<JsValue> self,
                                                        const JsValueList& args) {
  if (!context || !context->Enter()) {
    exception_ = "no context";
    return nullptr;
  }
  RefPtr<JsValue> r = ExecuteFunction(self, args);
  context->Exit();
  return r;
}

}  // namespace impl

using impl::CurrentJsc;
using impl::Wrap;

RefPtr<JsContext> JsContext::GetCurrentContext() {
  if (!impl::t_entered.empty()) return impl::t_entered.back();
  JSCContext* c = jsc_context_get_current();
  return c ? RefPtr<JsContext>(impl::JsContextImpl::FromJsc(c)) : nullptr;
}
bool JsContext::InContext() { return GetCurrentContext() != nullptr; }

#define ENGINE_CREATE(expr)       \
  JSCContext* ctx = CurrentJsc(); \
  if (!ctx) return nullptr;       \
  return Wrap(expr)

RefPtr<JsValue> JsValue::CreateUndefined() { ENGINE_CREATE(jsc_value_new_undefined(ctx)); }
RefPtr<JsValue> JsValue::CreateNull() { ENGINE_CREATE(jsc_value_new_null(ctx)); }
RefPtr<JsValue> JsValue::CreateBool(bool v) { ENGINE_CREATE(jsc_value_new_boolean(ctx, v)); }
RefPtr<JsValue> JsValue::CreateInt(int32_t v) { ENGINE_CREATE(jsc_value_new_number(ctx, v)); }
RefPtr<JsValue> JsValue::CreateDouble(double v) { ENGINE_CREATE(jsc_value_new_number(ctx, v)); }
RefPtr<JsValue> JsValue::CreateString(const std::string& v) {
  impl::GBytesPtr bytes(g_bytes_new(v.data(), v.size()));
  ENGINE_CREATE(jsc_value_new_string_from_bytes(ctx, bytes.get()));
}
RefPtr<JsValue> JsValue::CreateArray(int length) {
  JSCContext* ctx = CurrentJsc();
  if (!ctx) return nullptr;
  RefPtr<JsValue> a = Wrap(jsc_value_new_array(ctx, G_TYPE_NONE));
  if (length > 0) {
    impl::GObjectPtr<JSCValue> len(jsc_value_new_number(ctx, length));
    jsc_value_object_set_property(static_cast<impl::JsValueImpl*>(a.get())->jsc(), "length",
                                  len.get());
  }
  return a;
}
RefPtr<JsValue> JsValue::CreateObject() {
  ENGINE_CREATE(jsc_value_new_object(ctx, nullptr, nullptr));
}
RefPtr<JsValue> JsValue::CreateFunction(const std::string& name, RefPtr<JsHandler> handler) {
  ENGINE_CREATE(impl::NewNative(ctx, name, std::move(handler)));
}
#undef ENGINE_CREATE

namespace {

bool IsJsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool IsNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$';
}
bool IsNamePart(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

// `native function N();` starting at `at` (blanks as the declaration allows them): the end of
// the declaration and N, or 0 when the text there is something else. Read by hand, in one
// pass, so a long extension text costs no recursion.
size_t MatchNativeDeclaration(const std::string& code, size_t at, std::string* name) {
  size_t i = at;
  auto word = [&](const char* w) {
    size_t n = std::strlen(w);
    if (code.compare(i, n, w) != 0) return false;
    i += n;
    return true;
  };
  auto blanks = [&](bool required) {
    size_t from = i;
    while (i < code.size() && IsJsSpace(code[i])) ++i;
    return !required || i > from;
  };
  if (!word("native") || !blanks(true) || !word("function") || !blanks(true)) return 0;
  if (i >= code.size() || !IsNameStart(code[i])) return 0;
  size_t name_start = i;
  while (i < code.size() && IsNamePart(code[i])) ++i;
  *name = code.substr(name_start, i - name_start);
  blanks(false);
  if (!word("(")) return 0;
  blanks(false);
  if (!word(")")) return 0;
  blanks(false);
  if (!word(";")) return 0;
  return i;
}

}  // namespace

bool RegisterExtension(const std::string& name, const std::string& code, RefPtr<JsHandler> handler,
                       ExtensionScope scope) {
  if (!handler) return false;
  impl::Extension ext{name, std::string(), {}, handler, scope};
  size_t index = impl::Extensions().size();
  // Each `native function N();` becomes an ordinary (hoisted) function that forwards to the
  // native bound to the handler under N.
  std::string out;
  size_t last = 0;
  for (size_t at = code.find("native"); at != std::string::npos; at = code.find("native", at + 1)) {
    std::string n;
    size_t end = MatchNativeDeclaration(code, at, &n);
    if (end == 0) continue;
    ext.natives.push_back(n);
    out += code.substr(last, at - last);
    out += "function " + n + "() { return __engineNatives[" + std::to_string(index) + "]." + n +
           ".apply(this, arguments); }";
    last = end;
    at = end - 1;
  }
  out += code.substr(last);
  ext.code = std::move(out);
  impl::Extensions().push_back(std::move(ext));
  return true;
}

}  // namespace engine
}  // namespace zavenko
