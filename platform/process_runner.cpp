/*
 * Starts a child with posix_spawn and turns the way it ends into a ProcessResult, either blocking
 * in waitpid or polling it against a deadline. The spawn takes a path and does not search PATH, so
 * a bare program name has to go through the look-up at the end first.
 */
#include "platform/process_runner.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

namespace platform {
namespace {

// Monotonic, so setting the system clock neither shortens nor extends a time-out.
long long now_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

ProcessResult from_status(int status) {
  ProcessResult r;
  if (WIFEXITED(status)) {
    r.outcome = ProcessResult::Outcome::kExited;
    r.exit_code = WEXITSTATUS(status);
  } else {
    r.outcome = ProcessResult::Outcome::kSignalled;
  }
  return r;
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& working_folder,
                         int timeout_ms) {
  ProcessResult result;
  if (argv.empty() || argv[0].empty()) return result;

  std::vector<char*> args;
  // The pointers borrow argv's own strings, which outlive the spawn.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // Must follow the opening of descriptor 1, since it copies whatever 1 is by then.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  if (!working_folder.empty())
    posix_spawn_file_actions_addchdir_np(&actions, working_folder.c_str());

  pid_t pid = -1;
  int rc = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return result;

  long long deadline = timeout_ms > 0 ? now_ms() + timeout_ms : 0;
  for (;;) {
    int status = 0;
    pid_t w = ::waitpid(pid, &status, timeout_ms > 0 ? WNOHANG : 0);
    if (w == pid) return from_status(status);
    if (w < 0 && errno != EINTR) return result;
    // Tested after waitpid, so a child that ended during the last sleep still reports its real
    // status.
    if (timeout_ms > 0 && now_ms() >= deadline) break;
    if (timeout_ms > 0) ::usleep(10 * 1000);
  }
  // Over time: a program left running would hold its inputs and outputs open.
  ::kill(pid, SIGKILL);
  // SIGKILL cannot be caught, so this wait needs no limit; it reaps the child, which would
  // otherwise remain a zombie.
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  result.outcome = ProcessResult::Outcome::kTimedOut;
  return result;
}

std::string FindProgramOnPath(const std::string& program) {
  if (program.empty()) return "";
  if (program.find('/') != std::string::npos)
    return ::access(program.c_str(), X_OK) == 0 ? program : "";
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  // With "/usr/bin:/bin" (13 characters) the parts start at 0 and 9; the last end is 13, so start
  // becomes 14 and the loop stops.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    // An empty entry, which by convention means the current folder, is skipped.
    if (!dir.empty()) {
      std::string candidate = dir + "/" + program;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    start = end + 1;
  }
  return "";
}

}  // namespace platform
