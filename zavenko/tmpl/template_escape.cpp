// Escapes for values put into HTML attributes and text, script strings and addresses.
#include "zavenko/tmpl/template_escape.h"

namespace zavenko {
namespace tmpl {

namespace {

// Which bytes HTML escaping replaces, looked up rather than compared one by one.
struct HtmlMarkup {
  bool is[256] = {};
  constexpr HtmlMarkup() : is() {
    is[static_cast<unsigned char>('&')] = is[static_cast<unsigned char>('"')] = true;
    is[static_cast<unsigned char>('\'')] = is[static_cast<unsigned char>('<')] = true;
    is[static_cast<unsigned char>('>')] = true;
  }
};
constexpr HtmlMarkup kHtmlMarkup;

void AppendHtml(std::string& out, std::string_view text) {
  // Runs without a markup character go out in one piece: most texts have none at all.
  size_t plain = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!kHtmlMarkup.is[static_cast<unsigned char>(c)]) continue;
    const char* entity = c == '&'    ? "&amp;"
                         : c == '"'  ? "&quot;"
                         : c == '\'' ? "&#39;"
                         : c == '<'  ? "&lt;"
                                     : "&gt;";
    out.append(text.data() + plain, i - plain);
    out += entity;
    plain = i + 1;
  }
  out.append(text.data() + plain, text.size() - plain);
}

void AppendJs(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\'':
        out += "\\'";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '<':
        // Every "<", not only the one of "</": "<!--" followed by "<script" would also
        // change how the rest of an inline <script> element is read.
        out += "\\x3C";
        break;
      default:
        out += c;
    }
  }
}

void AppendUrl(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  for (char c : text) {
    const unsigned char b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9')) {
      out += c;
    } else if (b == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0x0F];
    }
  }
}

}  // namespace

void AppendEscaped(std::string& out, std::string_view text, EscapeMode mode) {
  switch (mode) {
    case EscapeModeHtml:
      AppendHtml(out, text);
      return;
    case EscapeModeJs:
      AppendJs(out, text);
      return;
    case EscapeModeUrl:
      AppendUrl(out, text);
      return;
    case EscapeModeNone:
      break;
  }
  out.append(text);
}

}  // namespace tmpl
}  // namespace zavenko
