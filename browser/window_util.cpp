/*
 * Turns CSS colour text into packed ARGB, finds the working and documents folders, and converts
 * between logical and device pixels. Colour text is trimmed and then tried as "#" hex, keyword,
 * rgb()/rgba() and, for lenient callers, bare hex; the output is written only on success. The
 * folder functions report failure with an empty string. The pixel conversions take the factor as
 * an argument and share no state with the cached display scale.
 */
#include "browser/window_util.h"

#include <glib.h>
#include <limits.h>
#include <strings.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/app.h"

namespace zavenko {
namespace {

struct NamedColor {
  const char* name;
  uint32_t rgb;
};
// The colour keywords of CSS 2 and the few later ones pages commonly use.
const NamedColor kNamedColors[] = {
    {"black", 0x000000},    {"silver", 0xC0C0C0}, {"gray", 0x808080},    {"grey", 0x808080},
    {"white", 0xFFFFFF},    {"maroon", 0x800000}, {"red", 0xFF0000},     {"purple", 0x800080},
    {"fuchsia", 0xFF00FF},  {"green", 0x008000},  {"lime", 0x00FF00},    {"olive", 0x808000},
    {"yellow", 0xFFFF00},   {"navy", 0x000080},   {"blue", 0x0000FF},    {"teal", 0x008080},
    {"aqua", 0x00FFFF},     {"orange", 0xFFA500}, {"magenta", 0xFF00FF}, {"cyan", 0x00FFFF},
    {"pink", 0xFFC0CB},     {"brown", 0xA52A2A},  {"gold", 0xFFD700},    {"lightgray", 0xD3D3D3},
    {"darkgray", 0xA9A9A9},
};

bool IsHex(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Digits come as RGB with an optional alpha last, while the result carries alpha in its top byte:
// "11223380" becomes 0x80112233. Without alpha digits the colour is opaque.
bool ParseHex(const std::string& hex, uint32_t* argb) {
  if (!IsHex(hex)) return false;
  auto nib = [&](size_t i) {
    return static_cast<uint32_t>(strtoul(hex.substr(i, 1).c_str(), nullptr, 16));
  };
  auto byte = [&](size_t i) {
    return static_cast<uint32_t>(strtoul(hex.substr(i, 2).c_str(), nullptr, 16));
  };
  uint32_t a = 255, r, g, b;
  switch (hex.size()) {
    case 3:
    case 4:
      // Multiplying by 17 doubles the digit, as CSS short forms require: "f80" gives 255, 136 and
      // 0, the same as "ff8800".
      r = nib(0) * 17, g = nib(1) * 17, b = nib(2) * 17;
      if (hex.size() == 4) a = nib(3) * 17;
      break;
    case 6:
    case 8:
      r = byte(0), g = byte(2), b = byte(4);
      if (hex.size() == 8) a = byte(6);
      break;
    default:
      return false;
  }
  *argb = a << 24 | r << 16 | g << 8 | b;
  return true;
}

// A colour channel: an integer 0-255 or a percentage; clamped as CSS does.
bool ParseChannel(std::string s, double scale, uint32_t* out) {
  while (!s.empty() && isspace(static_cast<unsigned char>(s.front()))) s.erase(0, 1);
  while (!s.empty() && isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  if (s.empty()) return false;
  bool percent = s.back() == '%';
  if (percent) s.pop_back();
  char* end = nullptr;
  double v = strtod(s.c_str(), &end);
  // The whole text must be one finite number, so "12px", "nan" and a lone "%" are refused rather
  // than read in part.
  if (end == s.c_str() || *end != '\0' || !std::isfinite(v)) return false;
  // A percentage is always taken of 255 and ignores `scale`, which serves plain alpha values:
  // "50%" and an alpha of "0.5" both reach 127.5 and round to 128.
  if (percent)
    v = v * 255.0 / 100.0;
  else
    v *= scale;
  v = v < 0 ? 0 : v > 255 ? 255 : v;
  *out = static_cast<uint32_t>(std::lround(v));
  return true;
}

}  // namespace

bool ParseCssColor(const std::string& input, bool strict, uint32_t* argb) {
  std::string text = input;
  while (!text.empty() && isspace(static_cast<unsigned char>(text.front()))) text.erase(0, 1);
  while (!text.empty() && isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  if (text.empty()) return false;
  // Text with a "#" is settled here; a bad one such as "#12345" does not fall through to the later
  // forms, even when lenient.
  if (text[0] == '#') return ParseHex(text.substr(1), argb);
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  if (lower == "transparent") {
    *argb = 0;
    return true;
  }
  for (const NamedColor& n : kNamedColors) {
    if (lower == n.name) {
      *argb = 0xFF000000u | n.rgb;
      return true;
    }
  }
  bool rgba = lower.rfind("rgba(", 0) == 0;
  if ((rgba || lower.rfind("rgb(", 0) == 0) && lower.back() == ')') {
    size_t open = lower.find('(');
    // The 2 accounts for the two parentheses: "rgb(1,2,3)" has 10 characters with "(" at 3,
    // leaving 5 characters, "1,2,3".
    std::string inner = lower.substr(open + 1, lower.size() - open - 2);
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
      size_t comma = inner.find(',', start);
      // Empty pieces are kept, so "1,,3" still counts as three parts and is then refused by
      // ParseChannel for the blank one.
      parts.push_back(
          inner.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    if (parts.size() != (rgba ? 4u : 3u)) return false;
    uint32_t r, g, b, a = 255;
    if (!ParseChannel(parts[0], 1, &r) || !ParseChannel(parts[1], 1, &g) ||
        !ParseChannel(parts[2], 1, &b))
      return false;
    if (rgba && !ParseChannel(parts[3], 255, &a)) return false;
    *argb = a << 24 | r << 16 | g << 8 | b;
    return true;
  }
  // Lenient pages write colours without the "#".
  if (!strict) return ParseHex(text, argb);
  return false;
}

std::string GetWorkingFolder() {
  std::vector<char> buf(PATH_MAX);
  if (!getcwd(buf.data(), buf.size())) return std::string();
  std::string dir = buf.data();
  // The result ends in exactly one added slash at most; the root folder stays "/".
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

std::string GetDocumentsFolder() {
  const char* docs = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  std::string dir = docs ? docs : "";
  if (dir.empty()) {
    const char* home = g_get_home_dir();
    if (!home || !*home) return std::string();
    dir = std::string(home) + "/Documents";
  }
  // Succeeds when the folder already exists; folders it has to create are open to the user alone.
  // Unlike the working folder, the path gets no slash appended.
  if (g_mkdir_with_parents(dir.c_str(), 0700) != 0) return std::string();
  return dir;
}

float GetDisplayScaleFactor() {
  // Evaluated once, on the first call, and kept for the process: a first call before the engine is
  // initialised fixes the factor at 1.0.
  static float factor = engine::IsInitialized() ? engine::GetScreenScaleFactor() : 1.0f;
  return factor;
}

int LogicalToDevice(int value, float factor) {
  // Floor rounds towards negative infinity, so positions left of or above the origin shift the
  // same way as positive ones: -3 at 1.5 gives -5, not -4. A round trip can lose a pixel: 3
  // becomes 4, and 4 converts back to 2.
  return static_cast<int>(std::floor(static_cast<double>(value) * factor));
}
int DeviceToLogical(int value, float factor) {
  return static_cast<int>(std::floor(static_cast<double>(value) / factor));
}
PixelRect LogicalToDevice(const PixelRect& r, float f) {
  // Each field is floored on its own, so the far edge may differ from converting that edge
  // directly: x 1 and width 1 at 1.5 end at 2, while edge 2 converts to 3.
  return {LogicalToDevice(r.x, f), LogicalToDevice(r.y, f), LogicalToDevice(r.width, f),
          LogicalToDevice(r.height, f)};
}
PixelRect DeviceToLogical(const PixelRect& r, float f) {
  return {DeviceToLogical(r.x, f), DeviceToLogical(r.y, f), DeviceToLogical(r.width, f),
          DeviceToLogical(r.height, f)};
}

}  // namespace zavenko
