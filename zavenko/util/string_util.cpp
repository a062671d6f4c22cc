#include "zavenko/util/string_util.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <utility>

namespace zavenko {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 character at `i` and moves `i` behind it. A malformed sequence yields
// U+FFFD and consumes only its longest valid-looking prefix, so the next character survives.
char32_t decode_utf8(std::string_view s, size_t& i) {
  unsigned char lead = static_cast<unsigned char>(s[i++]);
  if (lead < 0x80) return lead;
  int extra;
  char32_t cp;
  char32_t min;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    return kReplacement;
  }
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size()) return kReplacement;
    unsigned char c = static_cast<unsigned char>(s[i]);
    if ((c & 0xC0) != 0x80) return kReplacement;
    cp = (cp << 6) | (c & 0x3F);
    ++i;
    // Reject overlong forms, surrogates and values above U+10FFFF as early as they show.
    if (k == 0) {
      char32_t top = cp << (6 * (extra - 1));
      if ((extra == 2 && (top < min || (top >= 0xD800 && top <= 0xDFFF))) ||
          (extra == 3 && (top < min || top > 0x10FFFF))) {
        --i;  // the byte belongs to the next character
        return kReplacement;
      }
    }
  }
  return cp;
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void append_utf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}

std::string before_nul(const std::string& s) { return s.substr(0, s.find('\0')); }

std::u16string utf8_to_utf16(const std::string& s) {
  std::u16string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) append_utf16(out, decode_utf8(s, i));
  return out;
}

std::string utf16_to_utf8(const std::u16string& w) {
  std::string out;
  out.reserve(w.size());
  for (size_t i = 0; i < w.size(); ++i) {
    char32_t u = w[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < w.size() && w[i + 1] >= 0xDC00 &&
        w[i + 1] <= 0xDFFF) {
      append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (w[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      append_utf8(out, kReplacement);
    } else {
      append_utf8(out, u);
    }
  }
  return out;
}

// Moves `i` over the well-formed characters up to `end`; it stops at the first byte of a
// malformed sequence, or at `end`.
void skip_well_formed(std::string_view s, size_t& i, size_t end) {
  while (i < end) {
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    // The well-formed two- and three-byte characters (Chinese texts are made of them) are
    // passed over without decoding: no overlong form, no surrogate.
    if (lead >= 0xC2 && lead <= 0xDF && i + 1 < end &&
        (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) {
      i += 2;
      continue;
    }
    if (lead >= 0xE0 && lead <= 0xEF && i + 2 < end) {
      const auto second = static_cast<unsigned char>(s[i + 1]);
      const auto third = static_cast<unsigned char>(s[i + 2]);
      if ((second & 0xC0) == 0x80 && (third & 0xC0) == 0x80 && (lead != 0xE0 || second >= 0xA0) &&
          (lead != 0xED || second < 0xA0)) {
        i += 3;
        continue;
      }
    }
    size_t next = i;
    const char32_t cp = decode_utf8(s, next);
    // U+FFFD itself is valid; any other replacement marks a malformed stretch.
    if (cp != kReplacement || (next - i == 3 && s.compare(i, 3, "\xEF\xBF\xBD") == 0)) {
      i = next;
      continue;
    }
    return;
  }
}

// `s` up to `end` with every malformed sequence replaced. A well-formed sequence decodes and
// encodes back to its own bytes, so valid stretches are copied whole and a valid text is
// copied once.
std::string repair_utf8(const std::string& s, size_t end) {
  size_t i = 0;
  skip_well_formed(s, i, end);
  if (i == end) return s.substr(0, end);
  std::string out;
  out.reserve(end);
  size_t copied = 0;
  while (i < end) {
    out.append(s, copied, i - copied);
    decode_utf8(s, i);  // over the malformed stretch
    append_utf8(out, kReplacement);
    copied = i;
    skip_well_formed(s, i, end);
  }
  out.append(s, copied, end - copied);
  return out;
}

std::string repair_utf8(const std::string& s) { return repair_utf8(s, s.size()); }

// The text before the first NUL, repaired.
std::string repair_utf8_before_nul(const std::string& s) {
  const size_t nul = s.find('\0');
  return repair_utf8(s, nul == std::string::npos ? s.size() : nul);
}

// The same of a text handed over: a well-formed one is given back without a copy.
std::string repair_utf8_before_nul(std::string&& s) {
  const size_t nul = s.find('\0');
  const size_t end = nul == std::string::npos ? s.size() : nul;
  size_t i = 0;
  skip_well_formed(s, i, end);
  if (i < end) return repair_utf8(s, end);
  s.resize(end);
  return std::move(s);
}

struct IconvCloser {
  void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

// Converts with iconv; on a sequence it cannot convert, appends `substitute` and skips
// `skip(input, position)` bytes. An iconv descriptor is not shareable, so each call opens one.
template <typename Skip>
std::string convert(const std::string& in, const char* to, const char* from,
                    const std::string& substitute, Skip skip) {
  // Nothing to convert: the converter's module (GBK's tables) is not even loaded.
  if (in.empty()) return "";
  iconv_t raw = iconv_open(to, from);
  if (raw == reinterpret_cast<iconv_t>(-1)) return "";
  IconvHandle cd(raw);
  std::string out;
  char buf[1024];
  size_t pos = 0;
  while (pos < in.size()) {
    char* src = const_cast<char*>(in.data()) + pos;
    size_t src_left = in.size() - pos;
    char* dst = buf;
    size_t dst_left = sizeof buf;
    size_t rc = iconv(raw, &src, &src_left, &dst, &dst_left);
    int err = errno;
    out.append(buf, dst - buf);
    pos = in.size() - src_left;
    if (rc != static_cast<size_t>(-1)) continue;
    if (err == E2BIG) continue;
    out += substitute;
    pos += skip(in, pos);
    iconv(raw, nullptr, nullptr, nullptr, nullptr);  // reset the shift state
  }
  return out;
}

size_t utf8_char_length(const std::string& s, size_t pos) {
  size_t i = pos;
  decode_utf8(s, i);
  return i - pos;
}

bool is_blank(char32_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

template <typename Str>
std::vector<Str> split(const Str& text, const Str& delimiter, bool keep_empty) {
  std::vector<Str> items;
  if (delimiter.empty()) {
    items.push_back(text);
    return items;
  }
  size_t start = 0;
  while (true) {
    size_t hit = text.find(delimiter, start);
    Str item = text.substr(start, hit == Str::npos ? Str::npos : hit - start);
    if (keep_empty || !item.empty()) items.push_back(item);
    if (hit == Str::npos) break;
    start = hit + delimiter.size();
  }
  return items;
}

template <typename Str>
Str& trim_left(Str& text) {
  size_t n = 0;
  while (n < text.size() && is_blank(text[n])) ++n;
  text.erase(0, n);
  return text;
}

template <typename Str>
Str& trim_right(Str& text) {
  size_t n = text.size();
  while (n > 0 && is_blank(text[n - 1])) --n;
  text.erase(n);
  return text;
}

template <typename Str>
Str to_upper_ascii(const Str& text) {
  Str out = text;
  for (auto& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<typename Str::value_type>(c - 32);
  }
  return out;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::u16string AnsiToWide(const std::string& ansi) { return utf8_to_utf16(before_nul(ansi)); }

std::string WideToAnsi(const std::u16string& wide) {
  return utf16_to_utf8(wide.substr(0, wide.find(u'\0')));
}

std::string Utf8ToAnsi(const std::string& utf8) { return repair_utf8_before_nul(utf8); }

void AssignUtf8Repaired(std::string& out, std::string_view utf8) {
  const size_t nul = utf8.find('\0');
  if (nul != std::string_view::npos) utf8 = utf8.substr(0, nul);
  out.clear();
  size_t i = 0, copied = 0;
  skip_well_formed(utf8, i, utf8.size());
  while (i < utf8.size()) {
    out.append(utf8.data() + copied, i - copied);
    decode_utf8(utf8, i);  // over the malformed stretch
    append_utf8(out, kReplacement);
    copied = i;
    skip_well_formed(utf8, i, utf8.size());
  }
  out.append(utf8.data() + copied, utf8.size() - copied);
}

std::string AnsiToUtf8(const std::string& ansi) { return repair_utf8_before_nul(ansi); }

std::string Utf8ToAnsi(std::string&& utf8) { return repair_utf8_before_nul(std::move(utf8)); }

std::string AnsiToUtf8(std::string&& ansi) { return repair_utf8_before_nul(std::move(ansi)); }

std::string Utf8ToGbk(const std::string& utf8) {
  // Repair first, so that iconv only ever refuses characters GBK cannot hold.
  return convert(repair_utf8(utf8), "CP936", "UTF-8", "?", utf8_char_length);
}

std::string GbkToUtf8(const std::string& gbk) {
  return convert(gbk, "UTF-8", "CP936", "\xEF\xBF\xBD",
                 [](const std::string&, size_t) { return size_t{1}; });
}

size_t GbkLength(const std::string& utf8) { return Utf8ToGbk(utf8).size(); }

std::vector<std::string> SplitString(const std::string& text, const std::string& delimiter,
                                     bool keep_empty) {
  return split(text, delimiter, keep_empty);
}

std::vector<std::u16string> SplitWString(const std::u16string& text,
                                         const std::u16string& delimiter, bool keep_empty) {
  return split(text, delimiter, keep_empty);
}

std::string& TrimLeft(std::string& text) { return trim_left(text); }
std::string& TrimRight(std::string& text) { return trim_right(text); }
std::string& Trim(std::string& text) { return trim_left(trim_right(text)); }
std::u16string& TrimLeftW(std::u16string& text) { return trim_left(text); }
std::u16string& TrimRightW(std::u16string& text) { return trim_right(text); }
std::u16string& TrimW(std::u16string& text) { return trim_left(trim_right(text)); }

std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to,
                       bool all) {
  if (from.empty()) return text;
  // Built forward into a new text: replacing in place moves the whole tail per match.
  std::string out;
  size_t copied = 0;
  size_t pos = 0;
  while ((pos = text.find(from, copied)) != std::string::npos) {
    if (out.empty()) out.reserve(text.size());
    out.append(text, copied, pos - copied);
    out += to;
    copied = pos + from.size();
    if (!all) break;
  }
  if (copied == 0) return text;
  out.append(text, copied, std::string::npos);
  return out;
}

std::string FormatString(const char* format, ...) {
  char small[512];
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  std::string out;
  if (n < 0) {
    out.clear();
  } else if (static_cast<size_t>(n) < sizeof small) {
    out.assign(small, n);
  } else {
    out.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(&out[0], out.size(), format, again);
    out.resize(n);
  }
  va_end(again);
  return out;
}

std::string ToUpperAscii(const std::string& text) { return to_upper_ascii(text); }
std::u16string ToUpperAsciiW(const std::u16string& text) { return to_upper_ascii(text); }

std::string UnescapeUnicode(const std::string& text) {
  // Plain bytes are UTF-8 text here, so runs of them are decoded as text, not byte by byte.
  std::u16string units;
  std::string run;
  auto flush = [&] {
    units += utf8_to_utf16(run);
    run.clear();
  };
  for (size_t i = 0; i < text.size();) {
    if (text[i] != '\\') {
      run += text[i++];
      continue;
    }
    if (i + 1 >= text.size()) break;  // a trailing backslash writes nothing
    if (text[i + 1] == 'u') {
      flush();
      unsigned value = 0;
      size_t j = i + 2;
      for (; j < text.size() && j < i + 6; ++j) {
        int h = hex_value(text[j]);
        if (h < 0) break;
        value = value * 16 + h;
      }
      units += static_cast<char16_t>(value);
      i = std::min(text.size(), i + 6);
    } else {
      run += text.substr(i + 1, 2);
      i += 3;
    }
  }
  flush();
  return WideToAnsi(units);
}

std::string GetFileName(const std::string& path) {
  size_t sep = path.find_last_of("/\\");
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string UInt64ToString(uint64_t value) { return std::to_string(value); }

LeadingDecimal ScanLeadingDecimal(const std::string& text) {
  LeadingDecimal number;
  size_t i = 0;
  while (i < text.size() && is_blank(static_cast<unsigned char>(text[i]))) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number.negative = text[i++] == '-';
  constexpr uint64_t kTenth = UINT64_MAX / 10;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
    if (number.low > kTenth || number.low * 10 > UINT64_MAX - digit) number.beyond = true;
    number.low = number.low * 10 + digit;  // unsigned: wraps, never undefined
  }
  return number;
}

int64_t StringToInt64(const std::string& text) {
  const LeadingDecimal number = ScanLeadingDecimal(text);
  return static_cast<int64_t>(number.negative ? ~number.low + 1 : number.low);
}

int StringToIntClamped(const std::string& text) {
  const LeadingDecimal number = ScanLeadingDecimal(text);
  if (number.negative) {
    const uint64_t most = uint64_t{1} << 31;  // the magnitude of INT_MIN
    if (number.beyond || number.low >= most) return INT_MIN;
    return -static_cast<int>(number.low);
  }
  if (number.beyond || number.low > static_cast<uint64_t>(INT_MAX)) return INT_MAX;
  return static_cast<int>(number.low);
}

int64_t ReadLeadingInt64(const std::string& text, bool* overflow) {
  const LeadingDecimal number = ScanLeadingDecimal(text);
  // The magnitude of INT64_MIN, or INT64_MAX.
  const uint64_t most = number.negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  const bool beyond = number.beyond || number.low > most;
  if (overflow) *overflow = beyond;
  const uint64_t magnitude = beyond ? most : number.low;
  return static_cast<int64_t>(number.negative ? ~magnitude + 1 : magnitude);
}

bool IsUuidText(const std::string& text) {
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (dash ? c != '-' : !hex) return false;
  }
  return true;
}

}  // namespace zavenko
