// The playable dubbing addresses (dubbing_play_address.h).
#include "zavenko/pages/dubbing/dubbing_play_address.h"

#include <cctype>

#include "zavenko/util/file_util.h"

namespace zavenko {
namespace dubbing {
namespace {

const char kProgramScheme[] = "vidavo://webapps/";

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// `text` with its %XX escapes decoded; false for a broken escape.
bool PercentDecoded(const std::string& text, std::string* out) {
  out->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      *out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return false;
    const int high = HexValue(text[i + 1]);
    const int low = HexValue(text[i + 2]);
    if (high < 0 || low < 0) return false;
    *out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return true;
}

bool IsProgramFile(const std::string& address) {
  if (address.compare(0, sizeof kProgramScheme - 1, kProgramScheme) != 0) return false;
  const std::string path = address.substr(sizeof kProgramScheme - 1);
  if (path.find_first_of("?#") != std::string::npos) return false;
  std::string decoded;
  return IsSafeRelativePath(path) && PercentDecoded(path, &decoded) && IsSafeRelativePath(decoded);
}

}  // namespace

std::string WebAddressHost(const std::string& address) {
  size_t start = 0;
  if (StartsWithNoCase(address, "http://"))
    start = 7;
  else if (StartsWithNoCase(address, "https://"))
    start = 8;
  else
    return "";
  const size_t end = address.find_first_of("/?#", start);
  const std::string server =
      address.substr(start, end == std::string::npos ? std::string::npos : end - start);
  std::string host;
  bool in_port = false;
  for (char c : server) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (in_port) {
      if (!std::isdigit(u)) return "";
    } else if (c == ':') {
      in_port = true;
    } else if (std::isalnum(u) || c == '.' || c == '-') {
      host += static_cast<char>(std::tolower(u));
    } else {
      return "";  // "@", "\", "%", blanks, NUL, "[": nothing a service base of ours holds
    }
  }
  return host;
}

bool IsPlayableDubbingAddress(const std::string& address,
                              const std::vector<std::string>& service_urls) {
  if (address.empty() || address.find('\0') != std::string::npos) return false;
  if (IsProgramFile(address)) return true;
  const std::string host = WebAddressHost(address);
  if (host.empty()) return false;
  for (const std::string& url : service_urls)
    if (WebAddressHost(url) == host) return true;
  return false;
}

}  // namespace dubbing
}  // namespace zavenko
