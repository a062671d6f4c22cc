#include "zavenko/net/json_reply.h"

#include "zavenko/util/json_text.h"

namespace zavenko {

// The parse stack starts small; replies are modest.
JsonReply::JsonReply() : doc_(nullptr, 1024) {}

const rapidjson::Value* JsonReply::Root(const std::string& text) {
  if (!parsed_) {
    parsed_ = ParseJsonText(text, doc_);
  }
  return parsed_ ? &doc_ : nullptr;
}

const rapidjson::Value* JsonMember(const rapidjson::Value* object, const char* key) {
  if (!object || !object->IsObject()) return nullptr;
  auto it = object->FindMember(key);
  return it == object->MemberEnd() ? nullptr : &it->value;
}

bool IsResultOk(const rapidjson::Value* root) {
  const rapidjson::Value* v = JsonMember(root, "result");
  return v && v->IsBool() && v->GetBool();
}

bool IsCodeOk(const rapidjson::Value* root) {
  const rapidjson::Value* v = JsonMember(root, "code");
  return v && v->IsInt64() && v->GetInt64() == 0;
}

std::string JsonString(const rapidjson::Value* object, const char* key) {
  const rapidjson::Value* v = JsonMember(object, key);
  return v && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : "";
}

bool JsonIsString(const rapidjson::Value* object, const char* key) {
  const rapidjson::Value* v = JsonMember(object, key);
  return v && v->IsString();
}

int JsonInt(const rapidjson::Value* object, const char* key, int fallback) {
  const rapidjson::Value* v = JsonMember(object, key);
  return v && v->IsInt() ? v->GetInt() : fallback;
}

}  // namespace zavenko
