#include "zavenko/util/des_cipher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zavenko/util/build_settings.h"

namespace zavenko {
namespace {

std::vector<unsigned char> hex_bytes(const std::string& hex) {
  std::vector<unsigned char> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

std::string bytes_hex(const unsigned char* p, size_t n) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += kHex[p[i] >> 4];
    s += kHex[p[i] & 15];
  }
  return s;
}

// Installs a cipher key for one test and puts the previous settings back afterwards.
class CipherKey {
 public:
  explicit CipherKey(const std::string& key) : saved_(GetBuildSettings()) {
    BuildSettings s = saved_;
    s.cipher_key = key;
    SetBuildSettings(s);
  }
  ~CipherKey() { SetBuildSettings(saved_); }

 private:
  BuildSettings saved_;
};

// The key of the FIPS 81 example, as the settings hold it (10 characters, 8 used).
const std::string kFipsKey = std::string("\x01\x23\x45\x67\x89\xAB\xCD\xEF") + "zz";

TEST(DesEcb, PublishedVectors) {
  const struct {
    const char* key;
    const char* plain;
    const char* cipher;
  } cases[] = {
      // NBS variable plaintext and variable key tests (weak key 01..01 included).
      {"0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},
      {"0101010101010101", "4000000000000000", "DD7F121CA5015619"},
      {"8001010101010101", "0000000000000000", "95A8D72813DAA94D"},
      {"4001010101010101", "0000000000000000", "0EEC1487DD8C26D5"},
      // NBS permutation and substitution table tests.
      {"1046913489980131", "0000000000000000", "88D55E54F54C97B4"},
      {"7CA110454A1A6E57", "01A1D6D039776742", "690F5B0D9A26939B"},
      // FIPS 81 ECB example ("Now is t") and the classic worked example.
      {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
      {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
      // Parity bits take no part: 00..00 acts as 01..01.
      {"0000000000000000", "8000000000000000", "95F8A5E5DD31D900"},
  };
  for (const auto& c : cases) {
    std::vector<unsigned char> key = hex_bytes(c.key), plain = hex_bytes(c.plain);
    unsigned char out[8], back[8];
    EXPECT_EQ(DesEncryptEcb(key.data(), plain.data(), out, 8), 8);
    EXPECT_EQ(bytes_hex(out, 8), c.cipher) << c.key << " " << c.plain;
    EXPECT_EQ(DesDecryptEcb(key.data(), back, out, 8), 8);
    EXPECT_EQ(bytes_hex(back, 8), c.plain);
  }
}

TEST(DesEcb, CountRoundsUpToWholeBlocks) {
  std::vector<unsigned char> key = hex_bytes("0123456789ABCDEF");
  unsigned char in[17] = "Now is tNow is t";
  unsigned char out[16];
  EXPECT_EQ(DesEncryptEcb(key.data(), in, out, 9), 16);
  EXPECT_EQ(bytes_hex(out, 16), "3FA40E8A984D48153FA40E8A984D4815");  // ECB: equal halves
}

TEST(RequestCipher, EncryptToHexUsesTheConfiguredKey) {
  CipherKey key(kFipsKey);
  EXPECT_EQ(EncryptToHex("Now is t"), "3FA40E8A984D4815");
  EXPECT_EQ(EncryptToHex("Now is tNow is t"), "3FA40E8A984D48153FA40E8A984D4815");
  EXPECT_EQ(DecryptFromHex("3FA40E8A984D4815"), "Now is t");
  EXPECT_EQ(DecryptFromHex("3fa40e8a984d4815"), "Now is t");  // either case reads
}

TEST(RequestCipher, LengthsRoundTripAndLongTexts) {
  CipherKey key("ZavTestKey");
  const struct {
    size_t length;
    size_t hex;
  } cases[] = {{0, 0}, {1, 16}, {8, 16}, {9, 32}, {199, 400}, {200, 400}, {1000, 2000}};
  for (const auto& c : cases) {
    std::string plain;
    for (size_t i = 0; i < c.length; ++i) plain += static_cast<char>('a' + i % 26);
    std::string hex = EncryptToHex(plain);
    EXPECT_EQ(hex.size(), c.hex) << c.length;
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(DecryptFromHex(hex), plain) << c.length;
  }
  std::string gbk = "\xD6\xD0\xCE\xC4";  // bytes of any value travel unchanged
  EXPECT_EQ(DecryptFromHex(EncryptToHex(gbk)), gbk);
}

TEST(RequestCipher, DecryptRefusesBadInputAndCutsAtZero) {
  CipherKey key(kFipsKey);
  EXPECT_EQ(DecryptFromHex(""), "");
  EXPECT_EQ(DecryptFromHex("3FA40E8A984D481"), "");  // odd length
  EXPECT_EQ(DecryptFromHex(std::string(10000, 'A')), "");
  // Just below the limit the text is still deciphered.
  std::string long_plain(4999, 'q');
  std::string long_hex = EncryptToHex(long_plain);  // 10000 characters: refused
  EXPECT_EQ(DecryptFromHex(long_hex), "");
  std::string shorter = EncryptToHex(std::string(4992, 'q'));  // 9984 characters
  EXPECT_EQ(DecryptFromHex(shorter), std::string(4992, 'q'));

  std::vector<unsigned char> k = hex_bytes("0123456789ABCDEF");
  const unsigned char block[8] = {'a', 'b', 0, 'c', 'd', 'e', 'f', 'g'};
  unsigned char out[8];
  DesEncryptEcb(k.data(), block, out, 8);
  EXPECT_EQ(DecryptFromHex(bytes_hex(out, 8)), "ab");
  // A partial last block is completed with zero bytes before deciphering.
  EXPECT_EQ(DecryptFromHex("3FA40E8A984D4815"
                           "3FA4")
                .substr(0, 8),
            "Now is t");
}

TEST(RequestCipher, ShortKeyIsCompletedWithZeroBytes) {
  std::string hex;
  {
    CipherKey key(std::string("abc"));
    hex = EncryptToHex("12345678");
  }
  CipherKey key(std::string("abc\0\0\0\0\0", 8));
  EXPECT_EQ(EncryptToHex("12345678"), hex);
}

}  // namespace
}  // namespace zavenko
