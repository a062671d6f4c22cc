// Runs an external program from an argument vector (never through a shell), with its
// standard output and error discarded and a time-out after which it is killed and reaped.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct ProcessResult {
  enum class Outcome { kExited, kSignalled, kTimedOut, kNotStarted };
  Outcome outcome = Outcome::kNotStarted;
  int exit_code = -1;  // meaningful for kExited
};

// Runs argv[0] (a path) with argv in `working_folder` (empty: the current folder). A
// timeout_ms of 0 waits without limit.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& working_folder,
                         int timeout_ms);

// The full path of `program` found on PATH (or `program` itself when it holds a "/" and is
// executable); empty when there is none.
std::string FindProgramOnPath(const std::string& program);

}  // namespace platform
