/*
 * Builds the renderer's test surroundings and turns message arguments into text that tests can
 * compare. Constructing a fixture points a new runner at the temporary folder, marks it as a
 * renderer's, and then makes sure the shared delegate exists. Pages are bound to the fixture's
 * browser, so what their scripts send can be read back there.
 */
#include "tests/renderer/app_fixture.h"

namespace zavenko {
namespace testing {

using engine::ValueType;

std::string DescribeList(const engine::ListValue& list) {
  std::string out;
  for (size_t i = 0; i < list.GetSize(); ++i) {
    if (i) out += ",";
    // The kind is written with the value, so the int 3 and the string 3 give different texts.
    // Nested lists recurse inside brackets, and an empty list gives an empty text.
    switch (list.GetType(i)) {
      case ValueType::kNull:
        out += "null";
        break;
      case ValueType::kBool:
        out += list.GetBool(i) ? "bool:true" : "bool:false";
        break;
      case ValueType::kInt:
        out += "int:" + std::to_string(list.GetInt(i));
        break;
      case ValueType::kDouble: {
        char text[32];
        snprintf(text, sizeof text, "double:%g", list.GetDouble(i));
        out += text;
        break;
      }
      case ValueType::kString:
        out += "string:" + list.GetString(i);
        break;
      case ValueType::kList:
        out += "[" + DescribeList(list.GetList(i)) + "]";
        break;
      default:
        out += "?";
        break;
    }
  }
  return out;
}

ZavRendererDelegate* AppFixture::delegate() {
  static ZavRendererDelegate* d = [] {
    auto* created = new ZavRendererDelegate();
    created->AddRef();  // kept for the life of the process, like the extension
    created->OnWebKitInitialized(nullptr);
    return created;
  }();
  return d;
}

AppFixture::AppFixture() : runner(new ZavRunner()), browser(new engine::testing::TestBrowser(3)) {
  tasks.SetCurrentThread(engine::ThreadId::RENDERER);
  runner->SetAppDir(dir.path());
  runner->SetRendererProcess(true);
  // The first fixture creates and initialises the delegate here; later ones get the same object.
  delegate();
}

AppFixture::~AppFixture() = default;

std::unique_ptr<JsTestPage> AppFixture::MainPage() {
  return std::unique_ptr<JsTestPage>(new JsTestPage(browser.get(), browser->GetMainFrame()));
}

std::unique_ptr<JsTestPage> AppFixture::FramePage(int64_t frame_id, const std::string& url) {
  auto frame = browser->AddFrame(frame_id, "f", url);
  return std::unique_ptr<JsTestPage>(
      new JsTestPage(browser.get(), engine::RefPtr<engine::Frame>(frame.get())));
}

}  // namespace testing
}  // namespace zavenko
