// Escapes for the places texts go: URLs, HTML text and JavaScript string literals of the
// rendered pages, and hexadecimal decoding for cipher texts. Pure functions, callable from
// any thread; the two page escapes change their argument in place.
#pragma once

#include <string>

namespace zavenko {

// `url`, then "?" (or "&" when the URL already has a query), `key`, "=" and `value`. Neither
// key nor value is encoded: callers pass values that are already escaped.
std::string AppendUrlParam(const std::string& url, const std::string& key,
                           const std::string& value);

// Escapes bytes of 0x80 and above as "%XX" and a blank as "%20"; every other byte (including
// the URL's own "?", "&", "=", "/" and "%") stays, so whole URLs can be passed through.
std::string UrlEncode(const std::string& text);

// A "/"-separated relative path for a URL: in each segment every byte but letters, digits,
// "-", ".", "_" and "~" as "%XX", so that no "?", "#", "%" or "\" of a name acts as such;
// the separators stay.
std::string PathSegmentsEncode(const std::string& path);

// For HTML text and attribute values: line ends removed, tab/VT/FF as a blank, and the five
// entities for the characters that carry markup.
void EscapeHtml(std::string& text);

// For element text that other code goes on to read as words (a clause lined up with its
// sentence): only "&", "<" and ">" become entities, so the text cannot carry markup while its
// quotes ("It's") stay as they are. Answers the escaped copy.
std::string EscapeElementText(const std::string& text);

// For text placed inside a quoted script string literal: line ends removed, tab/VT/FF as a
// blank, quotes and backslashes escaped, and every "<" written "\x3C" so that the text can
// neither close the script element around it nor open a comment that changes where it ends.
void EscapeJsString(std::string& text);

// Each pair of characters becomes one byte, written to `out` (which has room for half the
// characters); a character that is no hexadecimal digit counts 0. False, writing nothing,
// when the number of characters is odd.
bool HexDecode(const char* first, const char* end, unsigned char* out);

}  // namespace zavenko
