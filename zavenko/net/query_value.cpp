#include "zavenko/net/query_value.h"

#include "zavenko/runner/zav_uuid.h"
#include "zavenko/util/string_util.h"

namespace zavenko {

std::string EncodeQueryValue(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  const std::string gbk = Utf8ToGbk(text);
  std::string out;
  out.reserve(gbk.size() * 3);
  for (unsigned char c : gbk) {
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

std::string NewRequestUuid() { return NewUuidText(); }

}  // namespace zavenko
