#include "zavenko/util/md5.h"

#include <gtest/gtest.h>

namespace zavenko {
namespace {

TEST(Md5, Rfc1321Suite) {
  const struct {
    const char* message;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"1234567890123456789012345678901234567890123456789012345678901234567890123456789"
       "0",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) {
    Md5 md5;
    md5.update(c.message);
    EXPECT_EQ(md5.toString(), c.digest) << c.message;
  }
}

TEST(Md5, DigestDoesNotEndTheComputation) {
  const std::string message = "The quick brown fox jumps over the lazy dog, twice over the dog";
  Md5 whole;
  whole.update(message);
  Md5 parts;
  parts.update(message.substr(0, 20));
  Md5 first_half;
  first_half.update(message.substr(0, 20));
  EXPECT_EQ(parts.digest(), first_half.digest());
  parts.update(reinterpret_cast<const unsigned char*>(message.data()) + 20, message.size() - 20);
  EXPECT_EQ(parts.digest(), whole.digest());
  EXPECT_EQ(parts.toString(), whole.toString());
  EXPECT_EQ(parts.toString(), parts.toString());
}

}  // namespace
}  // namespace zavenko
