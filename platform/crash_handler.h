// Crash signal handling: on a fatal signal the handler writes a report folder (what
// happened, a back trace, the program's name and version), runs the exit hook and lets the
// signal end the process as it would have. Everything the handler needs is prepared at
// install time, so the handler itself only makes system calls.
//
// The report also holds a picture of the main window ("window.png"). The handler cannot take
// it itself: it starts the picture program (fork and execve of an argument vector prepared
// beforehand), which reads the window's pixels from the X server, and waits for it a
// bounded time before it kills it.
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
  // The picture program, run as `<program> <report folder> <window id>` with only DISPLAY
  // and XAUTHORITY in its environment and no open file but the standard three; "" for none.
  std::string picture_program;
  // How long the handler waits for the picture before it kills the picture program.
  int picture_timeout_ms = 3000;
};

// The report file of the main window's picture, and the name it has while it is written.
extern const char kCrashPictureName[];      // "window.png"
extern const char kCrashPicturePartName[];  // "window.png.part"

// Installs the handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT (and a terminate
// handler that aborts). A second install replaces the first configuration.
bool InstallCrashHandler(const CrashHandlerConfig& config);

// Names the window whose picture a crash report holds: an X window id on the display that
// DISPLAY names now (0: no picture). Not for the signal handler; any other thread may call it.
void SetCrashWindow(unsigned long window_id);

// Restores the handlers that were in place before the install.
void UninstallCrashHandler();

// The report folders under `report_root` that hold a complete report, oldest first.
std::vector<std::string> PendingCrashReports(const std::string& report_root);

}  // namespace platform
