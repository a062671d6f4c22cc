// Nettle, zlib and iconv underneath; nothing here is shared with the client's code.
#include "tests/fake_service/fake_codec.h"

#include <iconv.h>
#include <nettle/des.h>
#include <nettle/md5.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

namespace zavtest {
namespace {

// The key is cut or zero-padded on the right to exactly 8 bytes: "abc" becomes 61 62 63 and five
// zero bytes. Both cipher directions build their context here, so they always agree on the key.
des_ctx MakeDes(const std::string& key) {
  uint8_t k[DES_KEY_SIZE] = {0};
  std::memcpy(k, key.data(), std::min<size_t>(key.size(), DES_KEY_SIZE));
  des_ctx ctx;
  des_set_key(&ctx, k);  // parity bits are ignored; weak keys still work
  return ctx;
}

// Gives 0 to 15, or -1 for anything that is not a hex digit, so callers test the sign.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A failure of any kind gives "", the same as converting empty text, so a caller cannot tell the
// two apart by the result.
std::string Convert(const char* to, const char* from, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return "";
  std::unique_ptr<void, int (*)(iconv_t)> guard(cd, iconv_close);
  // Four output bytes per input byte cover both directions used here: a two-byte GBK character
  // takes at most three bytes in UTF-8, and UTF-8 to GBK does not grow.
  std::string out(in.size() * 4 + 4, '\0');
  char* src = const_cast<char*>(in.data());
  size_t src_left = in.size();
  char* dst = &out[0];
  size_t dst_left = out.size();
  // iconv also fails on a character cut off at the end of the input. Whatever was converted before
  // the failure is dropped.
  if (iconv(cd, &src, &src_left, &dst, &dst_left) == static_cast<size_t>(-1)) return "";
  // iconv lowers dst_left by what it wrote, so the difference is the length of the result.
  out.resize(out.size() - dst_left);
  return out;
}

}  // namespace

std::string FakeEncipherHex(const std::string& key, const std::string& plain) {
  if (plain.empty()) return "";
  des_ctx ctx = MakeDes(key);
  std::string padded = plain;
  // Rounds up to whole 8-byte blocks: 5 bytes give (5 + 7) / 8 * 8 = 8, 9 give 16, and 8 stay 8
  // with no extra block. The length is not recorded, so zero bytes at the end of the text are lost
  // on the way back.
  padded.resize((plain.size() + 7) / 8 * 8, '\0');
  std::string out(padded.size(), '\0');
  des_encrypt(&ctx, padded.size(), reinterpret_cast<uint8_t*>(&out[0]),
              reinterpret_cast<const uint8_t*>(padded.data()));
  static const char kHex[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : out) {
    hex += kHex[c >> 4];
    hex += kHex[c & 15];
  }
  return hex;
}

std::string FakeDecipherHex(const std::string& key, const std::string& hex) {
  // One 8-byte block is 16 hex digits, and des_decrypt takes whole blocks only, so any other
  // length is refused before decoding.
  if (hex.empty() || hex.size() % 16 != 0) return "";
  std::string bytes;
  for (size_t i = 0; i < hex.size(); i += 2) {
    int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return "";
    bytes += static_cast<char>(hi * 16 + lo);
  }
  des_ctx ctx = MakeDes(key);
  std::string out(bytes.size(), '\0');
  des_decrypt(&ctx, bytes.size(), reinterpret_cast<uint8_t*>(&out[0]),
              reinterpret_cast<const uint8_t*>(bytes.data()));
  // Cuts the padding off. Text that filled its last block has no zero byte; find then gives npos
  // and substr keeps everything.
  return out.substr(0, out.find('\0'));
}

std::string FakeMd5Hex(const std::string& bytes) {
  md5_ctx ctx;
  md5_init(&ctx);
  md5_update(&ctx, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
  uint8_t digest[MD5_DIGEST_SIZE];
  md5_digest(&ctx, sizeof digest, digest);
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (uint8_t c : digest) {
    hex += kHex[c >> 4];
    hex += kHex[c & 15];
  }
  return hex;
}

std::string FakeUtf8ToGbk(const std::string& utf8) { return Convert("CP936", "UTF-8", utf8); }
std::string FakeGbkToUtf8(const std::string& gbk) { return Convert("UTF-8", "CP936", gbk); }

std::string FakePercentDecode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // An escape needs both digits inside the text, so "100%" and "%zz" are copied as they stand.
    // Decoded bytes are not looked at again: "%2541" gives "%41".
    if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
        HexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string FakePercentEncode(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The bytes must be unsigned: isalnum is undefined for negative values, and c >> 4 would index
  // outside kHex. Byte 0xD6 becomes "%D6".
  for (unsigned char c : bytes) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> FakeParseForm(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t start = 0;
  // With start equal to the size the part is empty and skipped; start then moves past the size and
  // ends the loop. "a=1&&b" gives ("a", "1") and ("b", "").
  while (start <= text.size()) {
    size_t end = text.find('&', start);
    if (end == std::string::npos) end = text.size();
    std::string part = text.substr(start, end - start);
    if (!part.empty()) {
      // Splitting comes before decoding, so an escaped "%3D" or "%26" stays part of its value.
      // Only the first "=" splits: "a=b=c" gives "a" and "b=c".
      size_t eq = part.find('=');
      if (eq == std::string::npos)
        out.emplace_back(FakePercentDecode(part), "");
      else
        out.emplace_back(FakePercentDecode(part.substr(0, eq)),
                         FakePercentDecode(part.substr(eq + 1)));
    }
    start = end + 1;
  }
  return out;
}

std::string FakeGzip(const std::string& bytes) {
  z_stream zs;
  // Zeroed allocator fields make zlib use its own allocation functions.
  std::memset(&zs, 0, sizeof zs);
  // Adding 16 to the window bits asks zlib for a gzip header and trailer instead of its own
  // format.
  if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return "";
  // deflateBound must follow deflateInit2, whose settings it uses. The room has to suffice for the
  // whole output, as deflate is called just once.
  std::string out(deflateBound(&zs, bytes.size()) + 32, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  zs.avail_in = bytes.size();
  zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
  zs.avail_out = out.size();
  int rc = deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return rc == Z_STREAM_END ? out : "";
}

namespace {

// Raw deflate of `bytes` from a fresh stream, ended by `flush`.
std::string RawDeflate(const std::string& bytes, int flush) {
  z_stream zs;
  std::memset(&zs, 0, sizeof zs);
  // Negative window bits give bare deflate data with no header or trailer, which is what lets the
  // parts be joined end to end.
  if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return "";
  std::string out(deflateBound(&zs, bytes.size()) + 64, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  zs.avail_in = static_cast<uInt>(bytes.size());
  zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
  zs.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&zs, flush);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  // Z_OK is the normal result of a flush and Z_STREAM_END that of a finish.
  return (rc == Z_OK || rc == Z_STREAM_END) && zs.avail_in == 0 ? out : "";
}

// Least significant byte first, as the gzip trailer wants: 0x01020304 is written 04 03 02 01.
void PutLe32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

// Extends a running checksum by `bytes`. Combining needs the second part's own checksum and its
// length, not the data that came before.
static uLong Crc(uLong crc, const std::string& bytes) {
  return crc32_combine(crc, crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()),
                       static_cast<z_off_t>(bytes.size()));
}

std::string FakeGzipFill(const std::string& head, uint64_t size, char fill,
                         const std::string& tail) {
  constexpr uint64_t kPiece = 1 << 20;
  const std::string piece(kPiece, fill);
  // After a full flush the compressor starts afresh, so each part can be compressed on its
  // own and every whole piece compresses to the same bytes.
  const std::string first = RawDeflate(head, Z_FULL_FLUSH);
  const std::string whole = RawDeflate(piece, Z_FULL_FLUSH);
  // What is left after the whole pieces: for a size of 2.5 MiB, two pieces are repeated and this
  // holds 512 KiB of fill, then the tail.
  const std::string rest = std::string(size % kPiece, fill) + tail;
  // Only this part is finished, so only it carries the end-of-stream mark; a finished part earlier
  // would stop the reader there.
  const std::string last = RawDeflate(rest, Z_FINISH);
  if (first.empty() || whole.empty() || last.empty()) return "";
  const uLong piece_crc = crc32(0L, reinterpret_cast<const Bytef*>(piece.data()), kPiece);
  uLong crc = Crc(crc32(0L, Z_NULL, 0), head);
  // The fixed ten-byte gzip header. The explicit length is needed because the literal contains
  // zero bytes.
  std::string out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
  out += first;
  for (uint64_t i = 0; i < size / kPiece; ++i) {
    out += whole;
    // The checksum must take the parts in the order they are written: head, each repeated piece,
    // then the rest. The piece's own checksum is computed once and reused.
    crc = crc32_combine(crc, piece_crc, static_cast<z_off_t>(kPiece));
  }
  out += last;
  crc = Crc(crc, rest);
  PutLe32(out, static_cast<uint32_t>(crc));
  // The length modulo 2^32, as gzip keeps it.
  PutLe32(out, static_cast<uint32_t>(head.size() + size + tail.size()));
  return out;
}

}  // namespace zavtest
