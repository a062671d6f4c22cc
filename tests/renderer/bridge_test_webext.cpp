// The web-process side of the bridge's WebKit tests: the program's own renderer application,
// plus a small test extension "test/bridge" that lets a page start a unit download through
// the renderer's relay and ask how many page callbacks the renderer still holds.
#include <string>

#include "engine/js.h"
#include "engine/render_handler.h"
#include "renderer/client_app_renderer.h"
#include "renderer/zav_renderer_delegate.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

using engine::JsContext;
using engine::JsValue;
using engine::RefPtr;

constexpr char kTestExtension[] =
    "var testbridge = {};(function() {"
    "  testbridge.download = function(unitType, unitId, path, callback) {"
    "    native function download(); return download(unitType, unitId, path, callback); };"
    "  testbridge.callbackCount = function() {"
    "    native function callbackCount(); return callbackCount(); };"
    "})();";

class TestNatives : public engine::JsHandler {
 public:
  explicit TestNatives(ClientAppRenderer* app) : app_(app) {}
  bool Execute(const std::string& name, RefPtr<JsValue>, const engine::JsValueList& args,
               RefPtr<JsValue>& retval, std::string& exception) override {
    RefPtr<JsContext> context = JsContext::GetCurrentContext();
    if (name == "download" && args.size() == 4 && context) {
      int percent = 0;
      std::string key = ZavRunner::Get()->DownloadUnitZipFile(
          args[0]->GetIntValue(), args[1]->GetIntValue(), args[2]->GetStringValue(), "",
          context->GetBrowser()->GetIdentifier(), context, args[3], &percent);
      retval = JsValue::CreateString(key);
      return true;
    }
    if (name == "callbackCount") {
      size_t count = 0;
      for (auto& d : app_->delegates())
        if (auto* z = dynamic_cast<ZavRendererDelegate*>(d.get())) count += z->callback_count();
      retval = JsValue::CreateInt(static_cast<int>(count));
      return true;
    }
    exception = "bad test call";
    return true;
  }

 private:
  ClientAppRenderer* app_;
};

class TestRendererApp : public ClientAppRenderer {
 public:
  using ClientAppRenderer::ClientAppRenderer;
  void OnWebKitInitialized() override {
    ClientAppRenderer::OnWebKitInitialized();
    engine::RegisterExtension("test/bridge", kTestExtension,
                              RefPtr<engine::JsHandler>(new TestNatives(this)));
  }
};

}  // namespace

namespace engine {
RefPtr<RenderProcessHandler> CreateRenderProcessHandler(const std::string& program_folder) {
  return RefPtr<RenderProcessHandler>(new TestRendererApp(program_folder));
}
}  // namespace engine
}  // namespace zavenko
