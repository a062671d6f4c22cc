#include "engine/message_limits.h"

#include <algorithm>
#include <cstring>

namespace zavenko {
namespace engine {
namespace {

// Longer names are cut in the log: a refused message must not flood it either.
constexpr size_t kLoggedNameBytes = 80;

std::string Over(size_t count, const char* what, size_t cap) {
  return std::to_string(count) + " " + what + " (at most " + std::to_string(cap) + ")";
}

}  // namespace

bool MessageBudget::Name(const std::string& name) {
  if (!ok()) return false;
  if (name.size() > kMaxMessageNameBytes)
    return Refuse("a name of " + Over(name.size(), "bytes", kMaxMessageNameBytes));
  if (std::memchr(name.data(), '\0', name.size())) return Refuse("a name holds a NUL");
  return true;
}

bool MessageBudget::List(size_t entries, int level) {
  if (!ok()) return false;
  if (level > kMaxMessageNesting)
    return Refuse("lists nested " + Over(static_cast<size_t>(level), "deep", kMaxMessageNesting));
  if (entries > kMaxMessageArguments)
    return Refuse(Over(entries, "entries in one list", kMaxMessageArguments));
  values_ += entries;
  if (values_ > kMaxMessageValues) return Refuse(Over(values_, "values", kMaxMessageValues));
  return true;
}

bool MessageBudget::Text(const char* data, size_t size) {
  if (!ok()) return false;
  text_bytes_ += size;
  if (text_bytes_ > kMaxMessageTextBytes)
    return Refuse("texts of " + Over(text_bytes_, "bytes", kMaxMessageTextBytes));
  if (size > 0 && std::memchr(data, '\0', size)) return Refuse(kTextWithNulRefusal);
  return true;
}

bool MessageBudget::Refuse(const std::string& why) {
  if (ok()) why_ = why.empty() ? "refused" : why;
  return false;
}

std::string DescribeRefusal(const std::string& name, size_t arguments, const std::string& why) {
  std::string shown = name;
  if (shown.size() > kLoggedNameBytes) {
    size_t end = kLoggedNameBytes;
    while (end > 0 && (static_cast<unsigned char>(shown[end]) & 0xC0) == 0x80) --end;
    shown = shown.substr(0, end) + "...";
  }
  // One record a line: a name cannot start a forged one.
  std::replace_if(
      shown.begin(), shown.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, '?');
  return "\"" + shown + "\" with " + std::to_string(arguments) + " arguments: " + why;
}

}  // namespace engine
}  // namespace zavenko
