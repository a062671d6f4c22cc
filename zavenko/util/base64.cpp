#include "zavenko/util/base64.h"

#include <nettle/base64.h>

namespace zavenko {
namespace {

// Value of an alphabet character, or -1 for any other byte.
int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

int alphabet_run(const char* text) {
  int a = 0;
  while (sextet(text[a]) >= 0) ++a;
  return a;
}

}  // namespace

int Base64encodeLength(int n) { return n <= 0 ? 1 : (n + 2) / 3 * 4 + 1; }

int Base64encode(char* out, const unsigned char* bytes, int n) {
  if (n <= 0) {
    out[0] = '\0';
    return 1;
  }
  size_t chars = BASE64_ENCODE_RAW_LENGTH(static_cast<size_t>(n));
  base64_encode_raw(out, static_cast<size_t>(n), bytes);
  out[chars] = '\0';
  return static_cast<int>(chars) + 1;
}

int Base64decodeLength(const char* text) { return (alphabet_run(text) + 3) / 4 * 3 + 1; }

int Base64decode(unsigned char* out, const char* text) {
  int a = alphabet_run(text);
  int written = 0;
  for (int i = 0; i < a; i += 4) {
    int left = a - i < 4 ? a - i : 4;
    unsigned v[4] = {0, 0, 0, 0};
    for (int k = 0; k < left; ++k) v[k] = static_cast<unsigned>(sextet(text[i + k]));
    unsigned bits = v[0] << 18 | v[1] << 12 | v[2] << 6 | v[3];
    // A group of one character carries no whole byte.
    if (left >= 2) out[written++] = static_cast<unsigned char>(bits >> 16);
    if (left >= 3) out[written++] = static_cast<unsigned char>(bits >> 8);
    if (left >= 4) out[written++] = static_cast<unsigned char>(bits);
  }
  out[written] = '\0';
  return written;
}

}  // namespace zavenko
