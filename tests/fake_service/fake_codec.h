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
// A gzip stream that inflates to `head`, `size` bytes of `fill`, then `tail`, made without
// ever holding the fill: one compressed mebibyte, cut off by a full flush, is repeated.
// 512 MiB of zeros take about 530 KiB.
std::string FakeGzipFill(const std::string& head, uint64_t size, char fill,
                         const std::string& tail);

}  // namespace zavtest
