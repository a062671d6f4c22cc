// The web-process side of the dispatcher's WebKit tests: the program's own renderer
// application, plus "testquery.user()", which answers who the renderer's runner holds as
// signed in ("<id>|<name>"), so a page can see a log-out reach its renderer.
#include <string>

#include "engine/js.h"
#include "engine/render_handler.h"
#include "renderer/client_app_renderer.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

using engine::JsValue;
using engine::RefPtr;

constexpr char kTestExtension[] =
    "var testquery = {};(function() {"
    "  testquery.user = function() { native function user(); return user(); };"
    "})();";

class TestNatives : public engine::JsHandler {
 public:
  bool Execute(const std::string& name, RefPtr<JsValue>, const engine::JsValueList&,
               RefPtr<JsValue>& retval, std::string& exception) override {
    ZavRunner* runner = ZavRunner::Get();
    if (name == "user" && runner) {
      retval = JsValue::CreateString(std::to_string(runner->GetCurUserId()) + "|" +
                                     runner->GetCurUserName());
      return true;
    }
    exception = "bad test call";
    return true;
  }
};

class TestRendererApp : public ClientAppRenderer {
 public:
  using ClientAppRenderer::ClientAppRenderer;
  void OnWebKitInitialized() override {
    ClientAppRenderer::OnWebKitInitialized();
    engine::RegisterExtension("test/query", kTestExtension,
                              RefPtr<engine::JsHandler>(new TestNatives()));
  }
};

}  // namespace

namespace engine {
RefPtr<RenderProcessHandler> CreateRenderProcessHandler(const std::string& program_folder) {
  return RefPtr<RenderProcessHandler>(new TestRendererApp(program_folder));
}
}  // namespace engine
}  // namespace zavenko
