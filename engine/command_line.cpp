/*
 * Sorts an argument vector into program name, switches and plain arguments, dropping whatever the
 * object held before.
 */
#include "engine/command_line.h"

namespace zavenko {
namespace engine {

void CommandLine::InitFromArgv(int argc, const char* const* argv) {
  switches_.clear();
  arguments_.clear();
  program_ = argc > 0 && argv[0] ? argv[0] : "";
  bool switches_done = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i] ? argv[i] : "";
    if (!switches_done && a == "--") {
      switches_done = true;
      continue;
    }
    // A lone "-" has no switch name, so it stays a plain argument.
    if (switches_done || a.size() < 2 || a[0] != '-') {
      arguments_.push_back(a);
      continue;
    }
    std::string body = a.substr(a[1] == '-' ? 2 : 1);
    // Only the first "=" splits: "--a=b=c" stores "b=c" under "a".
    size_t eq = body.find('=');
    // A bare repeat keeps the earlier value: "--a=1 --a" leaves "1".
    if (eq == std::string::npos)
      switches_[body];
    else
      switches_[body.substr(0, eq)] = body.substr(eq + 1);
  }
}

std::string CommandLine::GetSwitchValue(const std::string& name) const {
  auto it = switches_.find(name);
  return it == switches_.end() ? std::string() : it->second;
}

}  // namespace engine
}  // namespace zavenko
