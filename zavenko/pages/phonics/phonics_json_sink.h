// JSON text for a page script's data block, gathered a few kilobytes at a time before it goes
// to its output string: a unit's data is thousands of short pieces, and appending each one
// to a std::string costs more than copying it. Its texts come escaped already (page_kit's
// script JSON writers). One render owns one sink; IO thread.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace zavenko {
namespace phonics {

class JsonSink {
 public:
  explicit JsonSink(std::string* out) : out_(out) {}
  JsonSink(const JsonSink&) = delete;
  JsonSink& operator=(const JsonSink&) = delete;

  // Bytes that are JSON already: punctuation, keys, escaped texts.
  void Raw(std::string_view bytes) {
    if (bytes.size() > kRoom - used_) {
      Flush();
      if (bytes.size() > kRoom) {
        out_->append(bytes.data(), bytes.size());
        return;
      }
    }
    std::memcpy(buffer_ + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
  }
  void Char(char c) {
    if (used_ == kRoom) Flush();
    buffer_[used_++] = c;
  }
  // As page_kit::AppendScriptJsonInt writes it.
  void Int(int32_t value) {
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    Raw(std::string_view(digits, static_cast<size_t>(end - digits)));
  }
  // Hands what is gathered to the output string; the last call ends the text there.
  void Flush() {
    out_->append(buffer_, used_);
    used_ = 0;
  }

 private:
  static constexpr size_t kRoom = 4096;
  std::string* out_;
  size_t used_ = 0;
  char buffer_[kRoom];
};

}  // namespace phonics
}  // namespace zavenko
