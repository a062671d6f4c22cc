// The application objects each process role hands the engine: the common base registers the
// program's two custom schemes, the browser's object adds the fixed browser switches before
// the command line is read. Main thread.
#pragma once

#include <string>
#include <vector>

#include "engine/command_line.h"
#include "engine/ref_counted.h"

namespace zavenko {

// How a custom scheme is registered.
struct CustomScheme {
  std::string name;
  bool is_standard = false;
  bool is_local = false;
  bool is_display_isolated = false;
};

class ClientApp : public engine::RefCounted {
 public:
  ClientApp() = default;
  // Nothing for the base and for the other sub-processes.
  virtual void OnBeforeCommandLineProcessing(const std::string& process_type,
                                             engine::RefPtr<engine::CommandLine> command_line) {}
  // The schemes every process registers, in order: "zav" and "vidavo".
  std::vector<CustomScheme> RegisterCustomSchemes() const;

 protected:
  // Schemes whose cookies are kept besides the engine's defaults: none.
  std::vector<std::string> cookieable_schemes_;
};

class ClientAppBrowser : public ClientApp {
 public:
  // The browser process's command line as the last call left it, for the switches read
  // later (the client handler's); null before. Main thread.
  static engine::RefPtr<engine::CommandLine> ProcessCommandLine();
  // Only for the browser process itself (empty type): appends the fixed switches.
  void OnBeforeCommandLineProcessing(const std::string& process_type,
                                     engine::RefPtr<engine::CommandLine> command_line) override;
  // What the last call appended, in order (repeats included).
  const std::vector<std::string>& appended_switches() const { return appended_; }

 private:
  std::vector<std::string> appended_;
};

class ClientAppOther : public ClientApp {};

}  // namespace zavenko
