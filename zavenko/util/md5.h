// MD5 message digest (RFC 1321), used to check the server's answer to "ping". One object
// belongs to one thread at a time.
#pragma once

#include <nettle/md5.h>

#include <array>
#include <cstddef>
#include <string>

namespace zavenko {

class Md5 {
 public:
  Md5();

  void update(const std::string& text);
  void update(const unsigned char* bytes, size_t length);

  // The digest of everything given so far. It does not end the computation: later updates
  // continue the same message.
  std::array<unsigned char, 16> digest() const;
  // The current digest as 32 lower-case hexadecimal characters.
  std::string toString() const;

 private:
  md5_ctx ctx_;
};

}  // namespace zavenko
