#include "zavenko/util/base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace zavenko {
namespace {

std::string encode(const std::string& bytes) {
  int n = static_cast<int>(bytes.size());
  std::vector<char> out(Base64encodeLength(n));
  int written = Base64encode(out.data(), reinterpret_cast<const unsigned char*>(bytes.data()), n);
  EXPECT_EQ(written, static_cast<int>(std::strlen(out.data())) + 1);
  return out.data();
}

std::string decode(const std::string& text, int* count = nullptr) {
  std::vector<unsigned char> out(Base64decodeLength(text.c_str()));
  int n = Base64decode(out.data(), text.c_str());
  EXPECT_LT(n, static_cast<int>(out.size()));
  EXPECT_EQ(out[n], 0);
  if (count) *count = n;
  return std::string(reinterpret_cast<const char*>(out.data()), n);
}

TEST(Base64, Rfc4648Vectors) {
  const struct {
    const char* plain;
    const char* encoded;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encode(c.plain), c.encoded);
    EXPECT_EQ(decode(c.encoded), c.plain);
  }
}

TEST(Base64, LengthsAndCounts) {
  char out[16];
  const unsigned char three[] = {1, 2, 3};
  EXPECT_EQ(Base64encodeLength(3), 5);
  EXPECT_EQ(Base64encode(out, three, 3), 5);
  EXPECT_EQ(Base64encode(out, three, 1), 5);
  EXPECT_STREQ(out, "AQ==");
  EXPECT_EQ(Base64decodeLength("Zm9v"), 4);
  EXPECT_EQ(Base64decodeLength("Zm8="), 4);
  int n = -1;
  decode("Zm9v", &n);
  EXPECT_EQ(n, 3);
  decode("Zm8=", &n);
  EXPECT_EQ(n, 2);
  decode("Z", &n);  // a lone character carries no byte
  EXPECT_EQ(n, 0);
}

TEST(Base64, StopsAtTheFirstCharacterOutsideTheAlphabet) {
  EXPECT_EQ(decode("Zm9v\nYmFy"), "foo");
  EXPECT_EQ(decode("Zm9v YmFy"), "foo");
  EXPECT_EQ(decode("Zm9vYmFy=Zm9v"), "foobar");
}

TEST(Base64, BinaryRoundTrip) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  EXPECT_EQ(decode(encode(bytes)), bytes);
  EXPECT_EQ(encode("\xFB\xFF"), "+/8=");
}

}  // namespace
}  // namespace zavenko
