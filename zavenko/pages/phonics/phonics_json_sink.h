// JSON text for a page script's data block, gathered a few kilobytes at a time before it goes
// to its output string: a unit's data is thousands of short pieces, and appending each one
// to a std::string costs more than copying it. Escapes as page_kit's script JSON writers do.
// One render owns one sink; IO thread.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "zavenko/pages/page_kit.h"

namespace zavenko {
namespace phonics {

class JsonSink {
 public:
  explicit JsonSink(std::string* out) : out_(out) {}
  JsonSink(const JsonSink&) = delete;
  JsonSink& operator=(const JsonSink&) = delete;

  // Bytes that are JSON already.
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
  // `text` as part of a JSON string (page_kit::AppendScriptJsonStringPart); most texts need
  // no escape and are copied as they are.
  void TextPart(std::string_view text) {
    if (page_kit::IsScriptJsonPlain(text.data(), text.size())) {
      Raw(text);
      return;
    }
    Flush();
    page_kit::AppendScriptJsonStringPart(text.data(), text.size(), out_);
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
