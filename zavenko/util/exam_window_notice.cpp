#include "zavenko/util/exam_window_notice.h"

#include <algorithm>

#include "platform/window_message.h"

namespace zavenko {

const char kExamWindowClass[] = "DAZERIZUZOVAVE";
const char kExamWindowTitle[] = "DazErizUzovave-OSS";

namespace {

void put_i32(std::string& out, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

}  // namespace

std::string CutUtf8(const std::string& text, size_t max_bytes) {
  // The text also ends at its first NUL, as a C string copy would end it.
  size_t n = std::min(text.find('\0'), text.size());
  if (n <= max_bytes) return text.substr(0, n);
  size_t cut = max_bytes;
  // Step back over continuation bytes so the cut lands on a character boundary.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

std::string BuildExamMessageRecord(int32_t msg_id, const std::string& text) {
  std::string cut = CutUtf8(text, kExamTextBuffer - 1);
  std::string record;
  put_i32(record, 0);
  put_i32(record, msg_id);
  put_i32(record, static_cast<int32_t>(cut.size() + 1));
  record += cut;
  record.push_back('\0');
  return record;
}

std::string BuildDirectExamMessage(const std::string& text, int size) {
  std::string buffer = CutUtf8(text, kExamTextBuffer - 1);
  buffer.resize(kExamTextBuffer, '\0');
  // The page chooses the length; it can never reach past the buffer.
  size_t n = static_cast<size_t>(std::clamp(size, 0, static_cast<int>(kExamTextBuffer)));
  buffer.resize(n);
  return buffer;
}

bool SendExamNotice(uint32_t code, const std::string& bytes, int timeout_ms) {
  return platform::SendWindowMessage(kExamWindowClass, kExamWindowTitle, code, bytes.data(),
                                     bytes.size(), timeout_ms) == platform::SendResult::kDelivered;
}

}  // namespace zavenko
