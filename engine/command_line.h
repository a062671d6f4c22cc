// The process's command line in the browser library's form: switches "--name" or
// "--name=value" (a single leading "-" is accepted too) and plain arguments; "--" ends the
// switches.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/ref_counted.h"

namespace zavenko {
namespace engine {

class CommandLine : public RefCounted {
 public:
  static RefPtr<CommandLine> Create() { return RefPtr<CommandLine>(new CommandLine()); }
  void InitFromArgv(int argc, const char* const* argv);
  std::string GetProgram() const { return program_; }
  bool HasSwitch(const std::string& name) const { return switches_.count(name) != 0; }
  // "" when absent or given without a value.
  std::string GetSwitchValue(const std::string& name) const;
  const std::vector<std::string>& GetArguments() const { return arguments_; }
  void AppendSwitch(const std::string& name) { switches_[name]; }
  void AppendSwitchWithValue(const std::string& name, const std::string& value) {
    switches_[name] = value;
  }

 private:
  CommandLine() = default;
  std::string program_;
  std::map<std::string, std::string> switches_;
  std::vector<std::string> arguments_;
};

}  // namespace engine
}  // namespace zavenko
