// Formatted texts and picture addresses of downloaded content (formatted_text.h).
#include "zavenko/pages/formatted_text.h"

#include <cstring>
#include <vector>

#include "zavenko/util/string_util.h"

namespace zavenko {
namespace page_kit {

const char* const kFormattingTags[] = {"b", "strong", "i", "em", "u", "sub", "sup", "br", nullptr};

namespace {

constexpr size_t kMaxOpenTags = 16;
constexpr size_t kMaxTagNameLength = 6;  // "strong"
constexpr size_t kMaxPictureBytes = size_t{4} << 20;

bool IsFormattingTag(const std::string& name) {
  for (const char* const* tag = kFormattingTags; *tag; ++tag)
    if (name == *tag) return true;
  return false;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A bare formatting tag at `at` ("<" in `text`): its lower-case name, whether it closes, and
// the index after its ">". False for anything else, which the caller escapes.
bool ReadTag(const std::string& text, size_t at, std::string* name, bool* closing, size_t* end) {
  size_t i = at + 1;
  *closing = i < text.size() && text[i] == '/';
  if (*closing) ++i;
  name->clear();
  while (i < text.size() && IsAsciiLetter(text[i]) && name->size() <= kMaxTagNameLength)
    *name += static_cast<char>(text[i++] | 0x20);
  if (!IsFormattingTag(*name)) return false;
  // "<br/>" and "<br />" are the one self-closing form.
  if (*name == "br" && !*closing) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i < text.size() && text[i] == '/') ++i;
  }
  if (i >= text.size() || text[i] != '>') return false;
  *end = i + 1;
  return true;
}

void AppendEscaped(std::string& out, char c) {
  switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += "&quot;";
      break;
    case '\'':
      out += "&#39;";
      break;
    case '\0':
      break;
    default:
      out += c;
  }
}

bool IsBase64Character(char c) {
  return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::string FormattedTextHtml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  std::vector<std::string> open;
  std::string name;
  for (size_t i = 0; i < text.size();) {
    bool closing = false;
    size_t end = 0;
    if (text[i] != '<' || !ReadTag(text, i, &name, &closing, &end)) {
      AppendEscaped(out, text[i++]);
      continue;
    }
    i = end;
    if (name == "br") {
      if (!closing) out += "<br>";
    } else if (!closing) {
      if (open.size() < kMaxOpenTags) {
        open.push_back(name);
        out += "<" + name + ">";
      }
    } else {
      size_t depth = open.size();
      while (depth > 0 && open[depth - 1] != name) --depth;
      // Closing an outer tag closes what was opened inside it first, so the markup stays
      // nested; a closing tag that matches nothing open is dropped.
      while (depth > 0 && open.size() >= depth) {
        out += "</" + open.back() + ">";
        open.pop_back();
      }
    }
  }
  while (!open.empty()) {
    out += "</" + open.back() + ">";
    open.pop_back();
  }
  // After the escape, so that the marks' backslashes cannot make markup of their own.
  out = ReplaceAll(out, "\\r\\n", "<br>", true);
  return ReplaceAll(out, "\\n", "<br>", true);
}

bool IsRasterDataAddress(const std::string& text) {
  static const char* const kTypes[] = {"png", "jpeg", "gif", "bmp"};
  static const char kPrefix[] = "data:image/";
  static const char kBase64[] = ";base64,";
  if (text.size() > kMaxPictureBytes || text.compare(0, strlen(kPrefix), kPrefix) != 0)
    return false;
  size_t at = strlen(kPrefix);
  bool typed = false;
  for (const char* type : kTypes) {
    const std::string head = std::string(type) + kBase64;
    if (text.compare(at, head.size(), head) == 0) {
      at += head.size();
      typed = true;
      break;
    }
  }
  if (!typed || at >= text.size()) return false;
  size_t padding = 0;
  for (size_t i = at; i < text.size(); ++i) {
    if (text[i] == '=') {
      if (++padding > 2) return false;
    } else if (padding > 0 || !IsBase64Character(text[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace page_kit
}  // namespace zavenko
