/*
 * Turns a unit folder into the host of its own address and back. The folder travels as lower-case
 * hex and the file as percent-encoded segments, and both directions put the folder through
 * IsSafeRelativePath.
 */
#include "zavenko/util/downloaded_pages.h"

#include "engine/program_page.h"
#include "zavenko/util/escape.h"
#include "zavenko/util/file_util.h"

namespace zavenko {
namespace {

// Host names are compared without case, and a folder's name may hold any character: hex
// keeps both apart.
std::string HexOf(const std::string& text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() * 2);
  for (unsigned char c : text) {
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

// Upper-case digits are refused, so a folder has just the one spelling that HexOf gives it.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string DownloadedPageAddress(const std::string& folder, const std::string& file) {
  if (!IsSafeRelativePath(folder) || !IsSafeRelativePath(file)) return std::string();
  return std::string(engine::kDownloadedPageScheme) + "://" + HexOf(folder) + "/" +
         PathSegmentsEncode(file);
}

std::string DownloadedPageFolder(const std::string& host) {
  if (host.empty() || host.size() % 2 != 0) return std::string();
  std::string folder;
  folder.reserve(host.size() / 2);
  for (size_t i = 0; i < host.size(); i += 2) {
    const int high = HexDigit(host[i]), low = HexDigit(host[i + 1]);
    if (high < 0 || low < 0) return std::string();
    folder += static_cast<char>(high * 16 + low);
  }
  // Valid hex can still name a bad path, so the decoded text is checked again: "2e2e" reads as
  // "..", which is refused.
  return IsSafeRelativePath(folder) ? folder : std::string();
}

}  // namespace zavenko
