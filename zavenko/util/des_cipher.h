// The request-proof cipher shared with the service: DES in ECB mode (each 8-byte block on
// its own, no chaining) and texts written as upper-case hexadecimal. Texts are enciphered
// byte for byte: a text bound for the service is converted with Utf8ToGbk first, and a
// deciphered text from it is GBK, to be read with GbkToUtf8. No state is kept between
// calls; any thread may call them.
#pragma once

#include <cstdint>
#include <string>

namespace zavenko {

// DES-ECB over `count` bytes rounded up to a multiple of 8 (the caller provides the bytes of
// a last partial block); `key` is 8 bytes, parity bits ignored. Answer the bytes written.
// Note the order of the buffers: encryption takes input then output, decryption output then
// input.
int DesEncryptEcb(const unsigned char* key, const unsigned char* in, unsigned char* out,
                  uint16_t count);
int DesDecryptEcb(const unsigned char* key, unsigned char* out, const unsigned char* in,
                  uint16_t count);

// Enciphers the text, completed with zero bytes to whole blocks, under the cipher key of
// the build settings: 16 hexadecimal characters per block, "" for an empty text. Texts of
// any length are enciphered whole.
std::string EncryptToHex(const std::string& plain);

// Deciphers a hexadecimal text under the cipher key of the build settings; the result ends
// at the first zero byte (the padding). "" for an odd length or 10000 characters or more.
std::string DecryptFromHex(const std::string& cipher_hex);

}  // namespace zavenko
