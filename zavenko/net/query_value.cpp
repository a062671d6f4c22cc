#include "zavenko/net/query_value.h"

#include <uuid/uuid.h>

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

std::string NewRequestUuid() {
  uuid_t id;
  uuid_generate_random(id);
  char text[37];
  uuid_unparse_lower(id, text);
  return text;
}

}  // namespace zavenko
