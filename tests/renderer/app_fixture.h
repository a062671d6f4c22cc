// A renderer without a web process: the renderer's runner in a temporary program folder,
// the `app` extension registered with a real callback registry, and pages of JavaScript
// bound to frames of the layer's test double.
#pragma once

#include <memory>
#include <string>

#include "engine/testing/test_layer.h"
#include "renderer/zav_renderer_delegate.h"
#include "tests/renderer/js_test_page.h"
#include "tests/support/temp_dir.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace testing {

// "int:1,double:2.5,string:a,bool:true,[int:3],null"
std::string DescribeList(const engine::ListValue& list);

class AppFixture {
 public:
  AppFixture();
  ~AppFixture();

  // A page in the browser's main frame, or in a new frame at `url`.
  std::unique_ptr<JsTestPage> MainPage();
  std::unique_ptr<JsTestPage> FramePage(int64_t frame_id, const std::string& url);

  // The extension keeps its registry for the life of the process, so one delegate serves
  // every test of the program.
  static ZavRendererDelegate* delegate();

  engine::testing::TestTaskBackend tasks;
  zavtest::TempDir dir;
  std::unique_ptr<ZavRunner> runner;
  engine::RefPtr<engine::testing::TestBrowser> browser;
};

}  // namespace testing
}  // namespace zavenko
