#include "zavenko/net/json_reply.h"

#include <cctype>
#include <limits>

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

int64_t ReadLeadingInt64(const std::string& text, bool* overflow) {
  if (overflow) *overflow = false;
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint64_t value = 0;
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    const unsigned digit = static_cast<unsigned>(text[i] - '0');
    if (value > (limit - digit) / 10) {
      value = limit;
      if (overflow) *overflow = true;
      for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
      }
      break;
    }
    value = value * 10 + digit;
  }
  if (negative)
    return value == (uint64_t{1} << 63) ? std::numeric_limits<int64_t>::min()
                                        : -static_cast<int64_t>(value);
  return static_cast<int64_t>(value);
}

}  // namespace zavenko
