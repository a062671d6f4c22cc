// Escapes for values put into HTML attributes and text, script strings and addresses.
#include "zavenko/tmpl/template_escape.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The first place at or after `from` of a byte that HTML escaping replaces; the text's size
// when there is none. Sixteen bytes are compared at once where the processor can.
size_t NextMarkup(std::string_view text, size_t from) {
  size_t i = from;
#if defined(__SSE2__)
  const __m128i amp = _mm_set1_epi8('&'), quot = _mm_set1_epi8('"'), apos = _mm_set1_epi8('\''),
                lt = _mm_set1_epi8('<'), gt = _mm_set1_epi8('>');
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const __m128i hit =
        _mm_or_si128(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, amp), _mm_cmpeq_epi8(v, quot)),
                                  _mm_or_si128(_mm_cmpeq_epi8(v, apos), _mm_cmpeq_epi8(v, lt))),
                     _mm_cmpeq_epi8(v, gt));
    const int mask = _mm_movemask_epi8(hit);
    if (mask != 0) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  for (; i < text.size(); ++i)
    if (kHtmlMarkup.is[static_cast<unsigned char>(text[i])]) return i;
  return text.size();
}

void AppendHtml(std::string& out, std::string_view text) {
  // Runs without a markup character go out in one piece: most texts have none at all.
  size_t plain = 0;
  for (size_t i = NextMarkup(text, 0); i < text.size(); i = NextMarkup(text, i + 1)) {
    const char c = text[i];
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
