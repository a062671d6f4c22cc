#include "zavenko/util/md5.h"

namespace zavenko {

Md5::Md5() { md5_init(&ctx_); }

void Md5::update(const std::string& text) {
  update(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

void Md5::update(const unsigned char* bytes, size_t length) { md5_update(&ctx_, length, bytes); }

std::array<unsigned char, 16> Md5::digest() const {
  // nettle's digest call pads and resets its context, so it works on a copy.
  md5_ctx copy = ctx_;
  std::array<unsigned char, 16> out{};
  md5_digest(&copy, out.size(), out.data());
  return out;
}

std::string Md5::toString() const {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : digest()) {
    out += kHex[b >> 4];
    out += kHex[b & 0x0F];
  }
  return out;
}

}  // namespace zavenko
