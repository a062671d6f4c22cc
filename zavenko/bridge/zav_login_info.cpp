/*
 * Turns the signed-in user's fields into one JSON text and hands it to the renderers.
 * OssInfoTextForRenderer prepares the storage text, a caller places it in the fields,
 * LoginInfoJson writes them out, and PublishLoginInfo sends the finished text without parsing or
 * checking it. The functions keep no state between calls.
 */
#include "zavenko/bridge/zav_login_info.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/process_message.h"
#include "engine/renderer_start.h"

namespace zavenko {

const char kOssAccessKeyPlaceholder[] = "browser-only";
const char kLoginInfoName[] = "Process.LoginInfo";

std::string OssInfoTextForRenderer(const std::string& access_id, const std::string& bucket_name,
                                   const std::string& work_dir) {
  // Id "a1", bucket "pics" and folder "w" give "a1@browser-only@pics@w"; an empty folder leaves
  // out its "@" too.
  std::string text = access_id + "@" + kOssAccessKeyPlaceholder + "@" + bucket_name;
  if (!work_dir.empty()) text += "@" + work_dir;
  return text;
}

std::string LoginInfoJson(const LoginInfoFields& f) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
  auto text = [&w](const char* key, const std::string& value) {
    w.Key(key);
    // The explicit length keeps a text with an embedded NUL whole.
    w.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
  };
  w.StartObject();
  w.Key("userId");
  w.Int(f.user_id);
  w.Key("sessionKey");
  w.Uint64(f.session_key);
  text("gradeName", f.grade_name);
  text("userName", f.user_name);
  text("userArea", f.area);
  text("userCityId", f.city_id);
  text("mm", f.module_list);
  w.Key("orderType");
  w.Int(f.order_type);
  text("userMsg", f.user_msg);
  text("ossInfoStr", f.oss_info);
  w.EndObject();
  return std::string(buffer.GetString(), buffer.GetSize());
}

void PublishLoginInfo(const engine::RefPtr<engine::Browser>& requesting, const std::string& json) {
  // Each send below gets a message object of its own.
  auto make = [&json] {
    engine::RefPtr<engine::ProcessMessage> m = engine::ProcessMessage::Create(kLoginInfoName);
    m->GetArgumentList()->SetString(0, json);
    return m;
  };
  // The requesting page's renderer first: its reply follows on the same path.
  if (requesting) requesting->SendProcessMessage(make());
  engine::SendToAllRenderersAndKeep(make());
}

}  // namespace zavenko
