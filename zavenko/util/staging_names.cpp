#include "zavenko/util/staging_names.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "zavenko/util/string_util.h"

namespace zavenko {
namespace staging {
namespace {

std::string Pid() { return std::to_string(static_cast<long>(getpid())); }

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool IsDigits(const std::string& text, size_t max) {
  if (text.empty() || text.size() > max) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// "<pid>-<tail>" with a pid as getpid() writes it (no sign, no leading zero): the pid and the
// tail.
bool SplitPid(const std::string& text, long* pid, std::string* tail) {
  const size_t dash = text.find('-');
  if (dash == std::string::npos || dash == 0 || text[0] == '0') return false;
  const std::string digits = text.substr(0, dash);
  if (!IsDigits(digits, 10)) return false;
  const long long value = std::stoll(digits);
  if (value > INT_MAX) return false;
  *pid = static_cast<long>(value);
  *tail = text.substr(dash + 1);
  return true;
}

// "<pid>-<uuid>" of an ended process, or an earlier version's bare "<uuid>".
bool IsLeftUuidTail(const std::string& text) {
  if (IsUuidText(text)) return true;
  long pid = 0;
  std::string tail;
  return SplitPid(text, &pid, &tail) && IsUuidText(tail) && !ProcessRuns(pid);
}

// "<pid>-<n>" of an ended process.
bool IsLeftCounterTail(const std::string& text) {
  long pid = 0;
  std::string tail;
  return SplitPid(text, &pid, &tail) && IsDigits(tail, 9) && !ProcessRuns(pid);
}

}  // namespace

std::string UnpackFolderName(const std::string& uuid) { return ".dl-" + Pid() + "-" + uuid; }

std::string ReplacedEntryName(const std::string& uuid) { return ".old-" + Pid() + "-" + uuid; }

std::string DownloadPartName(const std::string& uuid) { return "." + Pid() + "-" + uuid + ".part"; }

bool IsLeftOver(const std::string& name, bool is_folder) {
  if (StartsWith(name, ".dl-")) return is_folder && IsLeftUuidTail(name.substr(4));
  // Replaced type-10 entries are files as well as folders.
  if (StartsWith(name, ".old-")) return IsLeftUuidTail(name.substr(5));
  if (is_folder) return false;
  if (StartsWith(name, ".unzip-")) return IsLeftCounterTail(name.substr(7));
  if (!EndsWith(name, ".part")) return false;
  const std::string stem = name.substr(0, name.size() - 5);
  if (StartsWith(stem, ".") && IsLeftUuidTail(stem.substr(1))) return true;
  const size_t dot = stem.rfind('.');
  return dot != std::string::npos && dot > 0 && IsLeftCounterTail(stem.substr(dot + 1));
}

bool ProcessRuns(long pid) {
  if (pid <= 0 || pid > INT_MAX) return false;
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace staging
}  // namespace zavenko
