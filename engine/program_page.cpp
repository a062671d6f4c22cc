/*
 * Classifies and converts the program's page addresses by their leading text alone. One prefix
 * test that ignores case backs every check, and both conversions share one helper. Nothing is
 * stored, so calls need no order and no lock.
 */
#include "engine/program_page.h"

#include <strings.h>

#include <cstring>

namespace zavenko {
namespace engine {
namespace {

bool HasPrefixIgnoringCase(const std::string& url, const char* prefix) {
  size_t n = std::strlen(prefix);
  return url.size() >= n && ::strncasecmp(url.c_str(), prefix, n) == 0;
}

std::string Swap(const std::string& url, const char* from, const char* to) {
  if (!HasPrefixIgnoringCase(url, from)) return url;
  return to + url.substr(std::strlen(from));
}

}  // namespace

bool IsProgramPage(const std::string& url) {
  return HasPrefixIgnoringCase(url, kProgramPagePrefix) ||
         HasPrefixIgnoringCase(url, kProgramServedPrefix);
}

bool IsServedProgramPage(const std::string& url) {
  return HasPrefixIgnoringCase(url, kProgramServedPrefix);
}

bool IsDownloadedPage(const std::string& url) {
  return HasPrefixIgnoringCase(url, (std::string(kDownloadedPageScheme) + "://").c_str());
}

std::string ToServedAddress(const std::string& url) {
  return Swap(url, kProgramPagePrefix, kProgramServedPrefix);
}

std::string ToPageAddress(const std::string& url) {
  return Swap(url, kProgramServedPrefix, kProgramPagePrefix);
}

}  // namespace engine
}  // namespace zavenko
