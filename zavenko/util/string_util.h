// The text layer of the program: encoding converters, splitting, trimming, replacing,
// formatting and a few number and path helpers. The narrow "ANSI" text of the program is
// UTF-8 on this system; wide text is UTF-16 in std::u16string. GBK (code page 936) is only
// what the service speaks on the wire and what old zip entry names hold.
// All functions are pure, keep no state and may be called from any thread. They return new
// strings, except the trim functions and AssignUtf8Repaired, which change their argument.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zavenko {

// Encoding converters. Each result ends at the first NUL of its input; malformed input is
// repaired (an invalid UTF-8 sequence or a lone surrogate becomes U+FFFD) rather than
// reported.
std::u16string AnsiToWide(const std::string& ansi);
std::string WideToAnsi(const std::u16string& wide);
// Narrow text is already UTF-8, so these two only repair invalid sequences.
std::string Utf8ToAnsi(const std::string& utf8);
std::string AnsiToUtf8(const std::string& ansi);
// `out` becomes Utf8ToAnsi(utf8), keeping the room it had: a list reads hundreds of texts
// straight from a statement's own bytes without a copy of each before its repair.
void AssignUtf8Repaired(std::string& out, std::string_view utf8);
// The same of a text handed over, given back without a copy when it needs no repair.
std::string Utf8ToAnsi(std::string&& utf8);
std::string AnsiToUtf8(std::string&& ansi);

// UTF-8 <-> GBK for the service's wire and zip entry names. A character GBK cannot hold
// becomes "?"; an invalid GBK byte becomes U+FFFD.
std::string Utf8ToGbk(const std::string& utf8);
std::string GbkToUtf8(const std::string& gbk);
// Bytes the text takes in GBK (two per Chinese character, one per ASCII character): the
// measure for rules that decide how a text looks by its length.
size_t GbkLength(const std::string& utf8);

// Items between occurrences of the whole `delimiter` text; empty items only with
// `keep_empty`. An empty delimiter gives the whole text as the only item.
std::vector<std::string> SplitString(const std::string& text, const std::string& delimiter,
                                     bool keep_empty);
std::vector<std::u16string> SplitWString(const std::u16string& text,
                                         const std::u16string& delimiter, bool keep_empty);

// White space is exactly space, tab, LF, VT, FF and CR, for narrow and wide text alike.
std::string& TrimLeft(std::string& text);
std::string& TrimRight(std::string& text);
std::string& Trim(std::string& text);
std::u16string& TrimLeftW(std::u16string& text);
std::u16string& TrimRightW(std::u16string& text);
std::u16string& TrimW(std::u16string& text);

// Replaces the first (or, with `all`, every) occurrence of `from`; inserted text is never
// searched again. An empty `from` leaves the text unchanged.
std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to,
                       bool all);

// printf-style formatting of any length.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Only the letters a-z change; every other byte (or UTF-16 unit) stays.
std::string ToUpperAscii(const std::string& text);
std::u16string ToUpperAsciiW(const std::u16string& text);

// Decodes "\uXXXX" escapes into text. A backslash before any other byte is dropped and the
// two bytes behind it are kept as they are; an escape of 0 ends the text.
std::string UnescapeUnicode(const std::string& text);

// The text after the last "/" or "\"; "" when the path ends with one.
std::string GetFileName(const std::string& path);

std::string UInt64ToString(uint64_t value);
// The leading decimal number of a text as the C library's readers take it: blanks (space,
// tab, LF, VT, FF, CR), an optional sign, then digits up to the first other character. No
// digits read as 0. The integer readers below differ only in what they do past their range.
struct LeadingDecimal {
  bool negative = false;
  uint64_t low = 0;     // the digits' value modulo 2^64
  bool beyond = false;  // the digits' value is 2^64 or more
};
LeadingDecimal ScanLeadingDecimal(const std::string& text);

// The leading number; out-of-range values wrap modulo 2^64 instead of being detected.
int64_t StringToInt64(const std::string& text);
// The leading number; out-of-range values become INT_MAX or INT_MIN.
int StringToIntClamped(const std::string& text);
// The leading number as the C library's strtoll reads it: out-of-range values saturate at
// the 64-bit limits and set `*overflow` (when given) instead of wrapping round.
int64_t ReadLeadingInt64(const std::string& text, bool* overflow = nullptr);

// The 36-character form of a UUID: hexadecimal digits in either letter case, "-" at 8, 13,
// 18 and 23. Names made from a UUID are checked with it before they reach the file system.
bool IsUuidText(const std::string& text);

}  // namespace zavenko
