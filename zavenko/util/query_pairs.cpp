#include "zavenko/util/query_pairs.h"

namespace zavenko {
namespace {

bool IsKeyChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '+' || c == '%';
}

}  // namespace

std::optional<std::string> FindQueryPairValue(std::string_view text,
                                              std::initializer_list<std::string_view> keys) {
  size_t i = 0;
  while (i < text.size()) {
    if (!IsKeyChar(text[i])) {
      ++i;
      continue;
    }
    size_t key_end = i;
    while (key_end < text.size() && IsKeyChar(text[key_end])) ++key_end;
    if (key_end == text.size() || text[key_end] != '=') {
      i = key_end;  // a run of key characters not ending in "=" holds no key
      continue;
    }
    const size_t value_start = key_end + 1;
    size_t value_end = text.find('&', value_start);
    if (value_end == std::string_view::npos) value_end = text.size();
    const std::string_view key = text.substr(i, key_end - i);
    for (std::string_view wanted : keys) {
      if (key == wanted) return std::string(text.substr(value_start, value_end - value_start));
    }
    i = value_end;  // the value, "=" and all, belongs to this pair
  }
  return std::nullopt;
}

}  // namespace zavenko
