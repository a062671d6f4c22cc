// The web-process side of the bridge's WebKit tests: the program's own renderer application,
// plus a small test extension "test/bridge" that lets a page start a unit download through
// the renderer's relay, ask how many page callbacks the renderer still holds, and send
// messages past the renderer's own checks, as a web process gone wrong would, so that the
// browser's entry check meets them.
#include <string>

#include "engine/js.h"
#include "engine/process_message.h"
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
    "  testbridge.sendRaw = function(name, args) {"
    "    native function sendRaw(); return sendRaw(name, args); };"
    "  testbridge.sendTree = function(name, width, levels) {"
    "    native function sendTree(); return sendTree(name, width, levels); };"
    "})();";

// `width` entries at each of `levels` levels; the innermost hold ints.
engine::ListValue Tree(int width, int levels) {
  engine::ListValue l;
  l.SetSize(static_cast<size_t>(width));
  for (int i = 0; i < width; ++i) l.SetInt(static_cast<size_t>(i), i);
  for (int k = 1; k < levels; ++k) {
    engine::ListValue outer;
    outer.SetSize(static_cast<size_t>(width));
    for (int i = 0; i < width; ++i) outer.SetList(static_cast<size_t>(i), l);
    l = outer;
  }
  return l;
}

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
    // Texts whole and ints, as they are, with no limit.
    if (name == "sendRaw" && args.size() == 2 && context && args[1]->IsArray()) {
      engine::RefPtr<engine::ProcessMessage> m =
          engine::ProcessMessage::Create(args[0]->GetStringValue());
      for (int i = 0, n = args[1]->GetArrayLength(); i < n; ++i) {
        RefPtr<JsValue> v = args[1]->GetValue(i);
        if (v->IsString())
          m->GetArgumentList()->SetString(static_cast<size_t>(i), v->GetStringValue());
        else
          m->GetArgumentList()->SetInt(static_cast<size_t>(i), v->GetIntValue());
      }
      retval = JsValue::CreateBool(context->GetBrowser()->SendProcessMessage(m));
      return true;
    }
    if (name == "sendTree" && args.size() == 3 && context) {
      engine::RefPtr<engine::ProcessMessage> m =
          engine::ProcessMessage::Create(args[0]->GetStringValue());
      *m->GetArgumentList() = Tree(args[1]->GetIntValue(), args[2]->GetIntValue());
      retval = JsValue::CreateBool(context->GetBrowser()->SendProcessMessage(m));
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
