#include "zavenko/util/ini_file.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>

namespace zavenko {
namespace {

std::string trim_blanks(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

bool equals_ignoring_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> ReadIniString(const std::string& path, const std::string& section,
                                         const std::string& key) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string line;
  bool in_section = false;
  bool first_line = true;
  while (std::getline(in, line)) {
    // Files saved by Windows editors may start with a UTF-8 byte-order mark.
    if (first_line && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    first_line = false;
    std::string t = trim_blanks(line);
    if (t.empty() || t[0] == ';' || t[0] == '#') continue;
    if (t[0] == '[') {
      size_t close = t.find(']');
      in_section = close != std::string::npos &&
                   equals_ignoring_case(trim_blanks(t.substr(1, close - 1)), section);
      continue;
    }
    if (!in_section) continue;
    size_t eq = t.find('=');
    if (eq == std::string::npos) continue;
    if (equals_ignoring_case(trim_blanks(t.substr(0, eq)), key))
      return trim_blanks(t.substr(eq + 1));
  }
  return std::nullopt;
}

int ReadIniInt(const std::string& path, const std::string& section, const std::string& key,
               int fallback) {
  std::optional<std::string> v = ReadIniString(path, section, key);
  if (!v || v->empty()) return fallback;
  const char* s = v->c_str();
  char* end = nullptr;
  errno = 0;
  long n = std::strtol(s, &end, 10);
  if (end == s) return fallback;
  // A value beyond int would wrap into another, plausible-looking one ("timePort=4294967333"
  // into 37), so it counts as no number at all.
  if (errno == ERANGE || n > INT_MAX || n < INT_MIN) return fallback;
  return static_cast<int>(n);
}

}  // namespace zavenko
