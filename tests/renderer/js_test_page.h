// A JavaScript context for tests of the bridge without a web process: JavaScriptCore runs
// in the test itself, bound to a browser and frame of the layer's test double, with every
// registered extension installed as a page would have it.
#pragma once

#include <string>

#include "engine/js.h"
#include "engine/testing/test_layer.h"

namespace zavenko {
namespace testing {

class JsTestPage {
 public:
  JsTestPage(engine::testing::TestBrowser* browser, engine::RefPtr<engine::Frame> frame);
  ~JsTestPage();

  engine::RefPtr<engine::JsContext> context() const { return context_; }
  // Runs `code` and answers JSON.stringify of its value, or "throws: " and the message.
  std::string Run(const std::string& code);
  // The frame loses this document: its values stop working.
  void Release();

 private:
  engine::RefPtr<engine::JsContext> context_;
};

}  // namespace testing
}  // namespace zavenko
