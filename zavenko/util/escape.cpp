/*
 * Rewrites text byte by byte for the place it is going to, and reads hexadecimal back into bytes.
 * The escapes build a new string in one pass over the input, so the characters an escape adds are
 * not escaped again. The two in-place page escapes first drop line ends through a shared helper
 * and swap the finished copy in at the end.
 */
#include "zavenko/util/escape.h"

#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

// Pairs go first: removing "\n" alone would leave the "\r" of each "\r\n" behind.
std::string without_line_ends(const std::string& text) {
  return ReplaceAll(ReplaceAll(text, "\r\n", "", true), "\n", "", true);
}

// The 0 for other characters looks the same as a real "0", so the answer of HexDecode vouches for
// the length only.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

}  // namespace

std::string AppendUrlParam(const std::string& url, const std::string& key,
                           const std::string& value) {
  return url + (url.find('?') == std::string::npos ? "?" : "&") + key + "=" + value;
}

std::string UrlEncode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // As an unsigned value the byte 0xC3 compares as 195 and indexes kHex with 12 and 3, giving
    // "%C3"; a negative char would fail the comparison.
    unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 0x80) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    } else if (c == ' ') {
      out += "%20";
    } else {
      out += ch;
    }
  }
  return out;
}

std::string PathSegmentsEncode(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(path.size());
  for (unsigned char c : path) {
    // The slash passes as the separator: "a b/c#1" becomes "a%20b/c%231".
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                            c == '~' || c == '/';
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

std::string EscapeElementText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

void EscapeHtml(std::string& text) {
  std::string out;
  for (char c : without_line_ends(text)) {
    switch (c) {
      case '\t':
      case '\v':
      case '\f':
        out += ' ';
        break;
      case '"':
        out += "&quot;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '\'':
        out += "&apos;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  text.swap(out);
}

void EscapeJsString(std::string& text) {
  std::string in = without_line_ends(text);
  std::string out;
  for (size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    switch (c) {
      case '\t':
      case '\v':
      case '\f':
        out += ' ';
        break;
      case '"':
        out += "\\\"";
        break;
      case '\'':
        out += "\\'";
        break;
      // Left single, a backslash would join with the character after it, or at the end of the text
      // escape the literal's closing quote.
      case '\\':
        out += "\\\\";
        break;
      case '<':
        // Every "<", not only "</": "<!--<script>" would otherwise change how the script
        // element around the literal ends.
        out += "\\x3C";
        break;
      default:
        out += c;
    }
  }
  text.swap(out);
}

bool HexDecode(const char* first, const char* end, unsigned char* out) {
  if ((end - first) % 2 != 0) return false;
  // The first digit is the high half: "1F" gives 1 << 4 | 15 = 31. An empty range writes nothing
  // and answers true.
  for (const char* p = first; p < end; p += 2) {
    *out++ = static_cast<unsigned char>(hex_digit(p[0]) << 4 | hex_digit(p[1]));
  }
  return true;
}

}  // namespace zavenko
