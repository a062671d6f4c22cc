#include "zavenko/util/command_line_token.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/window_message.h"
#include "zavenko/util/query_pairs.h"
#include "zavenko/util/string_util.h"

namespace zavenko {

const char kMainWindowClass[] = "VIVUVUDOVEVEVEDE";
const char kMainWindowTitle[] = "扎文柯教师端";

namespace {

constexpr int kHandOverTimeoutMs = 15000;
std::atomic<CommandLineToken*> g_token{nullptr};

}  // namespace

std::u16string ParseCommandLineToken(const std::vector<std::string>& arguments) {
  if (arguments.size() != 2) return u"";
  // The argument may be a bare query text or a whole link carrying one.
  std::optional<std::string> token = FindQueryPairValue(arguments[1], {"token"});
  return token ? AnsiToWide(*token) : u"";
}

std::u16string ParseCommandLineToken() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    arguments.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return ParseCommandLineToken(arguments);
}

CommandLineToken::CommandLineToken() : token_(ParseCommandLineToken()) { g_token = this; }

CommandLineToken::~CommandLineToken() {
  CommandLineToken* self = this;
  g_token.compare_exchange_strong(self, nullptr);
}

std::u16string CommandLineToken::GetToken() const {
  CommandLineToken* current = g_token.load();
  return current ? current->token_ : u"";
}

void ActivateRunningInstance(const CommandLineToken& token) {
  std::u16string text = token.GetToken();
  std::string bytes;
  if (!text.empty()) {
    text.push_back(u'\0');
    for (char16_t unit : text) {  // UTF-16 little-endian, as the window expects it
      bytes.push_back(static_cast<char>(unit & 0xFF));
      bytes.push_back(static_cast<char>(unit >> 8));
    }
  }
  platform::SendWindowMessage(kMainWindowClass, kMainWindowTitle, kTokenHandOverCode, bytes.data(),
                              bytes.size(), kHandOverTimeoutMs);
}

std::u16string TokenFromHandOver(const std::string& bytes) {
  std::u16string text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char16_t unit = static_cast<unsigned char>(bytes[i]) |
                    static_cast<char16_t>(static_cast<unsigned char>(bytes[i + 1]) << 8);
    if (unit == 0) break;
    text.push_back(unit);
  }
  return text;
}

}  // namespace zavenko
