// Page callbacks, reply delivery and the login hand-over of the renderer.
#include "renderer/zav_renderer_delegate.h"

#include <rapidjson/document.h>

#include <vector>

#include "zavenko/bridge/zav_app_natives.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/runner/zav_uuid.h"
#include "zavenko/runner/zav_v8_list.h"
#include "zavenko/util/json_text.h"
#include "zavenko/util/string_util.h"

namespace zavenko {

using engine::Browser;
using engine::Frame;
using engine::JsContext;
using engine::JsValue;
using engine::ProcessMessage;
using engine::RefPtr;

const char kLoginInfoMessage[] = "Process.LoginInfo";

namespace {

// A missing key, a number in quotes and a fraction all give 0. A value above the signed range
// keeps its bits: 18446744073709551615 comes back as -1, and the cast to uint64_t that
// ReadLoginInfo applies to the session key turns it into the same large number again.
int64_t JsonInt64(const rapidjson::Value& root, const char* key) {
  auto it = root.FindMember(key);
  if (it == root.MemberEnd()) return 0;
  if (it->value.IsInt64()) return it->value.GetInt64();
  if (it->value.IsUint64()) return static_cast<int64_t>(it->value.GetUint64());
  return 0;
}

std::string JsonString(const rapidjson::Value& root, const char* key) {
  auto it = root.FindMember(key);
  if (it == root.MemberEnd() || !it->value.IsString()) return std::string();
  return std::string(it->value.GetString(), it->value.GetStringLength());
}

}  // namespace

void ZavRendererDelegate::OnWebKitInitialized(ClientAppRenderer* app) {
  // The delegate passes itself twice, as a plain pointer and as a counted reference; the reference
  // lets the handler keep the delegate alive for as long as pages can call it.
  engine::RegisterExtension(
      kAppExtensionName, AppExtensionText(),
      RefPtr<engine::JsHandler>(new AppExtensionHandler(this, RefPtr<engine::RefCounted>(this))),
      engine::ExtensionScope::kProgramFrames);
}

void ZavRendererDelegate::OnContextCreated(ClientAppRenderer* app, RefPtr<Browser> browser,
                                           RefPtr<Frame> frame, RefPtr<JsContext> context) {}

void ZavRendererDelegate::OnContextReleased(ClientAppRenderer* app, RefPtr<Browser> browser,
                                            RefPtr<Frame> frame, RefPtr<JsContext> context) {
  // erase returns the next valid position, so the iterator is advanced by hand only when the entry
  // stays. Contexts are compared with IsSame, not by pointer, because two wrappers can stand for
  // one context.
  for (auto it = callbacks_.begin(); it != callbacks_.end();) {
    if (it->second.first && it->second.first->IsSame(context))
      it = callbacks_.erase(it);
    else
      ++it;
  }
  if (ZavRunner* runner = ZavRunner::Get()) runner->RemoveAllUzfDownloadCallback(context);
}

bool ZavRendererDelegate::OnProcessMessageReceived(ClientAppRenderer* app, RefPtr<Browser> browser,
                                                   RefPtr<ProcessMessage> message) {
  if (!message) return false;
  const std::string& name = message->GetName();
  if (name == kLoginInfoMessage) {
    const engine::ListValue& args = message->args();
    // A login message with any other arguments is still claimed, but leaves the stored user as it
    // was.
    if (args.GetSize() == 1 && args.GetType(0) == engine::ValueType::kString)
      ReadLoginInfo(args.GetString(0));
    return true;
  }
  if (name == kLogoutMessage) {
    ClearSignedInUser(ZavRunner::Get());
    return true;
  }
  if (callbacks_.empty() || !browser) return false;
  // The message name must be the full key that SetMessageCallback returned, not the bare name.
  // After registering "list" in browser 3, a reply named "list" finds nothing, while "list#"
  // followed by the generated id finds the entry, and only for browser 3.
  auto it = callbacks_.find(Key(name, browser->GetIdentifier()));
  if (it == callbacks_.end()) return false;
  // Held here: the page callback may remove its own entry.
  RefPtr<JsContext> context = it->second.first;
  RefPtr<JsValue> function = it->second.second;
  // Enter comes last in the chain, so none of the early returns leaves a context entered. The
  // entry stays in the map in these cases.
  if (!context || !context->IsValid() || !function || !context->Enter()) return false;
  // Built after Enter, so that the array belongs to the callback's own context.
  RefPtr<JsValue> array = JsValue::CreateArray(static_cast<int>(message->args().GetSize()));
  SetV8ArrayFromList(message->args(), array);
  RefPtr<JsValue> result = function->ExecuteFunction(nullptr, {JsValue::CreateString(name), array});
  // Only a real boolean true from the page counts as handled; undefined, 1 or a missing result
  // gives false.
  bool handled = result && result->IsBool() && result->GetBoolValue();
  context->Exit();
  return handled;
}

std::string ZavRendererDelegate::SetMessageCallback(const std::string& name, int browser_id,
                                                    RefPtr<JsContext> context,
                                                    RefPtr<JsValue> function) {
  // The generated id lets a page register the same name several times without replacing an earlier
  // callback. The returned key is the only handle for removing it.
  std::string key = name + "#" + NewUuidText();
  callbacks_[Key(key, browser_id)] = Entry(context, function);
  return key;
}

bool ZavRendererDelegate::RemoveMessageCallback(const std::string& key, int browser_id) {
  // False means that no such entry exists for this browser: it was removed before, went with its
  // context, or belongs to another browser id.
  return callbacks_.erase(Key(key, browser_id)) > 0;
}

void ZavRendererDelegate::ReadLoginInfo(const std::string& json) {
  ZavRunner* runner = ZavRunner::Get();
  if (!runner) return;
  rapidjson::Document doc;
  if (!ParseJsonText(json, doc) || !doc.IsObject()) return;

  // All fields are read before the first setter runs. A field that is absent becomes 0 or empty
  // and is stored like that, so a new login replaces these values of the previous user instead of
  // merging with them.
  const int32_t user_id = static_cast<int32_t>(JsonInt64(doc, "userId"));
  const uint64_t session_key = static_cast<uint64_t>(JsonInt64(doc, "sessionKey"));
  const int32_t order_type = static_cast<int32_t>(JsonInt64(doc, "orderType"));
  // These five texts are converted from UTF-8 before they are stored; mm and ossInfoStr are passed
  // on unconverted.
  const std::string grade = Utf8ToAnsi(JsonString(doc, "gradeName"));
  const std::string user_name = Utf8ToAnsi(JsonString(doc, "userName"));
  const std::string area = Utf8ToAnsi(JsonString(doc, "userArea"));
  const std::string city = Utf8ToAnsi(JsonString(doc, "userCityId"));
  const std::string msg = Utf8ToAnsi(JsonString(doc, "userMsg"));
  const std::string mm = JsonString(doc, "mm");
  const std::string oss = JsonString(doc, "ossInfoStr");

  if (!oss.empty()) {
    // "a@b@c" sets three parts and an empty fourth, "a@b@c@d" sets all four. With any other number
    // of parts, as with an empty text, the runner keeps the OSS values it already had.
    std::vector<std::string> parts = SplitString(oss, "@", false);
    if (parts.size() == 3) runner->SetOssInfo(parts[0], parts[1], parts[2], std::string());
    if (parts.size() == 4) runner->SetOssInfo(parts[0], parts[1], parts[2], parts[3]);
  }
  runner->SetCurUserOrderType(order_type);
  runner->SetCurUserMsg(msg);
  runner->SetCurUserId(user_id);
  runner->SetSessionKey(session_key);
  runner->SetLastLoginUserId(user_id);
  runner->SetLoggedIn(true);
  runner->SetCurUserGradeName(grade);
  runner->SetCurUserName(user_name);
  runner->SetCurUserArea(area);
  runner->SetCurUserCityId(city);
  // An empty mm stores an empty list, which drops the modules of an earlier login; "7,12" stores
  // "7" and "12".
  runner->SetUserModuleList(mm.empty() ? std::vector<std::string>() : SplitString(mm, ",", false));
}

namespace zav_renderer_delegate {
void createRenderDelegates(ClientAppRenderer::DelegateSet& delegates) {
  delegates.insert(RefPtr<ClientAppRenderer::Delegate>(new ZavRendererDelegate()));
}
}  // namespace zav_renderer_delegate

}  // namespace zavenko
