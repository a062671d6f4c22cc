#include "zavenko/net/query_value.h"

#include "zavenko/runner/zav_uuid.h"
#include "zavenko/util/string_util.h"

namespace zavenko {

std::string PercentEncode(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 3);
  for (unsigned char c : bytes) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string EncodeQueryValue(const std::string& text) { return PercentEncode(Utf8ToGbk(text)); }

std::string NewRequestUuid() { return NewUuidText(); }

}  // namespace zavenko
