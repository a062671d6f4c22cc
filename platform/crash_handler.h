// Crash signal handling: on a fatal signal the handler writes a report folder (what
// happened, a back trace, the program's name and version), runs the exit hook and lets the
// signal end the process as it would have. Everything the handler needs is prepared at
// install time, so the handler itself only makes system calls.
//
// Reports are sent later by a step outside the crashed process (see PendingCrashReports).
#pragma once

#include <string>
#include <vector>

namespace platform {

struct CrashHandlerConfig {
  std::string report_root;  // folder that receives one sub-folder per crash
  std::string app_name;
  std::string app_version;
  // Runs inside the signal handler after the report is written: async-signal-safe only.
  void (*exit_hook)() = nullptr;
};

// Installs the handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT (and a terminate
// handler that aborts). A second install replaces the first configuration.
bool InstallCrashHandler(const CrashHandlerConfig& config);

// Restores the handlers that were in place before the install.
void UninstallCrashHandler();

// The report folders under `report_root` that hold a complete report, oldest first.
std::vector<std::string> PendingCrashReports(const std::string& report_root);

}  // namespace platform
