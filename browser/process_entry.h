// The executable's start routine: the process role, the single running instance with the
// hand-over of the start-up token, the core and the engine set up in order, the main window,
// the loop, and the ordered shutdown that ends with the browser cache cleared.
#pragma once

#include <string>

#include "engine/command_line.h"

namespace zavenko {

enum class ProcessType { kBrowser, kRenderer, kOther };

// kBrowser without the switch "type", kRenderer for "renderer", kOther for any other value.
ProcessType GetProcessType(const engine::RefPtr<engine::CommandLine>& command_line);
// "2.0".
std::string GetAppVersion();

// The name the single-instance lock is taken under.
extern const char kSingleInstanceName[];
// Exit code of a second start after the hand-over; of a start whose engine would not start;
// of a start that cannot tell whether another instance runs (it does not go on).
constexpr int kSecondInstanceExitCode = -1;
constexpr int kEngineFailedExitCode = 2;
constexpr int kInstanceUndeterminedExitCode = 3;
// What such a start says on standard error.
extern const char kInstanceUndeterminedMessage[];

// Clears the browser cache in `cache_folder` at exit: the engine's cache files, each on its
// own, and its HTTP disk cache. Site data (local storage) is kept.
void ClearBrowserCache(const std::string& cache_folder);

// The whole run of the process; its result is the exit code.
int RunMain(int argc, char** argv);

}  // namespace zavenko
