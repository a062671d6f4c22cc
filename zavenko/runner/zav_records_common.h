// Small helpers shared by the learning-record files of the singleton (internal).
#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <ctime>
#include <string>

#include "zavenko/util/time_text.h"

namespace zavenko {
namespace records {

// The local time now as the 14-digit stamp.
inline std::string Now14() {
  std::tm local{};
  ToLocalTime(local, static_cast<int64_t>(std::time(nullptr)));
  return FormatTimestamp14(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                           local.tm_min, local.tm_sec);
}

inline bool HasNul(const std::string& text) { return text.find('\0') != std::string::npos; }

// A member that must be a JSON integer; 0 when missing or of another kind.
inline int32_t JsonInt(const rapidjson::Value& object, const char* name) {
  if (!object.IsObject()) return 0;
  auto it = object.FindMember(name);
  if (it == object.MemberEnd() || !it->value.IsInt()) return 0;
  return it->value.GetInt();
}

// A member that must be a string; "" when missing or of another kind.
inline std::string JsonText(const rapidjson::Value& object, const char* name) {
  if (!object.IsObject()) return "";
  auto it = object.FindMember(name);
  if (it == object.MemberEnd() || !it->value.IsString()) return "";
  return std::string(it->value.GetString(), it->value.GetStringLength());
}

}  // namespace records
}  // namespace zavenko
