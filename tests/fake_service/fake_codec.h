// The fake service's own cipher, digest and text helpers. They are written apart from the
// client's on purpose: when both sides agree, the client's wire format is right, not merely
// consistent with itself.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zavtest {

// DES in ECB mode under the first 8 bytes of `key`, zero-padded to whole blocks, as upper-case
// hex. Empty text gives empty hex.
std::string FakeEncipherHex(const std::string& key, const std::string& plain);
// The inverse; bytes up to the first zero byte. Empty when the hex is malformed.
std::string FakeDecipherHex(const std::string& key, const std::string& hex);
// Lower-case hex MD5 digest.
std::string FakeMd5Hex(const std::string& bytes);

// GBK (code page 936) <-> UTF-8; empty on an unconvertible input.
std::string FakeUtf8ToGbk(const std::string& utf8);
std::string FakeGbkToUtf8(const std::string& gbk);

// Decodes "%XY" escapes; a "+" stays a "+" (the client escapes spaces as %20).
std::string FakePercentDecode(const std::string& text);
// Strict encoding: everything but letters, digits and "-._~".
std::string FakePercentEncode(const std::string& bytes);
// "a=1&b=2" -> ordered pairs, values decoded.
std::vector<std::pair<std::string, std::string>> FakeParseForm(const std::string& text);

std::string FakeGzip(const std::string& bytes);

}  // namespace zavtest
