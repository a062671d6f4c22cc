#include "zavenko/util/des_cipher.h"

#include <nettle/des.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "zavenko/util/build_settings.h"
#include "zavenko/util/escape.h"

namespace zavenko {
namespace {

// Hex texts this long or longer are refused before any work: the service's fields are short.
constexpr size_t kMaxCipherHex = 10000;

enum class Direction { kEncrypt, kDecrypt };

void des_ecb(const unsigned char* key, const unsigned char* in, unsigned char* out, size_t count,
             Direction dir) {
  des_ctx ctx;
  // nettle flags weak keys in its answer but still sets them up; the peer uses the key as is.
  des_set_key(&ctx, key);
  size_t whole = (count + 7) / 8 * 8;
  if (dir == Direction::kEncrypt) {
    des_encrypt(&ctx, whole, out, in);
  } else {
    des_decrypt(&ctx, whole, out, in);
  }
  std::memset(&ctx, 0, sizeof ctx);
}

// The first 8 bytes of the configured key; a shorter key is completed with zero bytes.
std::array<unsigned char, 8> settings_key() {
  std::string key = GetBuildSettings().cipher_key;
  std::array<unsigned char, 8> out{};
  std::memcpy(out.data(), key.data(), key.size() < 8 ? key.size() : 8);
  std::fill(key.begin(), key.end(), '\0');
  return out;
}

}  // namespace

int DesEncryptEcb(const unsigned char* key, const unsigned char* in, unsigned char* out,
                  uint16_t count) {
  des_ecb(key, in, out, count, Direction::kEncrypt);
  return (count + 7) / 8 * 8;
}

int DesDecryptEcb(const unsigned char* key, unsigned char* out, const unsigned char* in,
                  uint16_t count) {
  des_ecb(key, in, out, count, Direction::kDecrypt);
  return (count + 7) / 8 * 8;
}

std::string EncryptToHex(const std::string& plain) {
  if (plain.empty()) return "";
  // The zero bytes behind the text complete its last block.
  std::vector<unsigned char> in(plain.begin(), plain.end());
  in.resize((in.size() + 7) / 8 * 8, 0);
  std::vector<unsigned char> out(in.size());
  des_ecb(settings_key().data(), in.data(), out.data(), in.size(), Direction::kEncrypt);
  static const char kHex[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(out.size() * 2);
  for (unsigned char b : out) {
    hex += kHex[b >> 4];
    hex += kHex[b & 0x0F];
  }
  return hex;
}

std::string DecryptFromHex(const std::string& cipher_hex) {
  if (cipher_hex.size() >= kMaxCipherHex) return "";
  size_t n = cipher_hex.size() / 2;
  std::vector<unsigned char> in((n + 7) / 8 * 8, 0);  // a partial last block gets zero bytes
  if (!HexDecode(cipher_hex.data(), cipher_hex.data() + cipher_hex.size(), in.data())) return "";
  if (n == 0) return "";
  std::vector<unsigned char> out(in.size(), 0);
  des_ecb(settings_key().data(), in.data(), out.data(), in.size(), Direction::kDecrypt);
  size_t len = 0;
  while (len < out.size() && out[len] != 0) ++len;
  return std::string(reinterpret_cast<const char*>(out.data()), len);
}

}  // namespace zavenko
