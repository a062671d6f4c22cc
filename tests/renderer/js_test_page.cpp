#include "tests/renderer/js_test_page.h"

#include <jsc/jsc.h>

#include "engine/impl/js_jsc.h"

namespace zavenko {
namespace testing {

using engine::impl::JsContextImpl;

JsTestPage::JsTestPage(engine::testing::TestBrowser* browser, engine::RefPtr<engine::Frame> frame) {
  JSCContext* jsc = jsc_context_new();
  auto* impl = new JsContextImpl(jsc, engine::RefPtr<engine::Browser>(browser), frame);
  g_object_unref(jsc);
  context_ = engine::RefPtr<engine::JsContext>(impl);
  impl->InstallExtensions();
}

JsTestPage::~JsTestPage() { Release(); }

std::string JsTestPage::Run(const std::string& code) {
  engine::RefPtr<engine::JsValue> result;
  std::string exception;
  // Wrapped so that the test sees the thrown message without the engine's decoration.
  std::string wrapped = "(function(){try{var r=(function(){" + code +
                        "})();return r===undefined?'undefined':JSON.stringify(r);}"
                        "catch(e){return 'throws: '+(e&&e.message!==undefined?e.message:e);}})()";
  if (!context_->Eval(wrapped, &result, &exception)) return "eval failed: " + exception;
  return result ? result->GetStringValue() : std::string();
}

void JsTestPage::Release() {
  if (context_) static_cast<JsContextImpl*>(context_.get())->Invalidate();
}

}  // namespace testing
}  // namespace zavenko
