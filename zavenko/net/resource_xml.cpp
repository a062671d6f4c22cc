#include "zavenko/net/resource_xml.h"

#include <cctype>
#include <limits>

#include "zavenko/net/httpclient_abstract.h"
#include "zavenko/util/string_util.h"

namespace zavenko {

bool LoadResourceXml(const httpclient_abstract& request, const std::string& reply,
                     pugi::xml_document* doc) {
  doc->reset();
  if (!request.IsSuccessStatus()) return false;
  if (!doc->load_buffer(reply.data(), reply.size(), pugi::parse_default, pugi::encoding_auto)) {
    doc->reset();
    return false;
  }
  return true;
}

std::string XmlText(const pugi::xml_node& parent, const char* name) {
  return parent.child(name).child_value();
}

int32_t XmlInt(const pugi::xml_node& parent, const char* name) {
  const int64_t value = ReadLeadingInt64(XmlText(parent, name));
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

bool ParseStrictInt32(const std::string& text, int32_t* value) {
  size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  size_t i = begin;
  bool negative = false;
  if (i < end && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i == end) return false;
  int64_t number = 0;
  for (; i < end; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
    if (number > int64_t{std::numeric_limits<int32_t>::max()} + 1) return false;
  }
  if (negative) number = -number;
  if (number > std::numeric_limits<int32_t>::max() || number < std::numeric_limits<int32_t>::min())
    return false;
  *value = static_cast<int32_t>(number);
  return true;
}

bool XmlStrictInt(const pugi::xml_node& parent, const char* name, int32_t* value) {
  return ParseStrictInt32(XmlText(parent, name), value);
}

std::string JoinResourceUrl(const std::string& base, const std::string& path) {
  std::string head = base;
  while (!head.empty() && head.back() == '/') head.pop_back();
  size_t start = 0;
  while (start < path.size() && path[start] == '/') ++start;
  return head + "/" + path.substr(start);
}

}  // namespace zavenko
