// Making a file afresh: the open succeeds only when nothing stands at the name, no file,
// folder or link (dangling or not), so a planted link is never written through and a file
// that is already there is never cut short. Any thread.
#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <string>

#include "platform/unique_fd.h"

namespace platform {

// `name` relative to the open folder `dir_fd` (AT_FDCWD for the working folder), for
// writing, with `mode` less the umask. Invalid when anything was there or the file cannot be
// made; errno says which (EEXIST when something was there).
inline UniqueFd CreateExclusiveAt(int dir_fd, const char* name, mode_t mode) {
  return UniqueFd(
      ::openat(dir_fd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
}

inline UniqueFd CreateExclusive(const std::string& path, mode_t mode) {
  return CreateExclusiveAt(AT_FDCWD, path.c_str(), mode);
}

}  // namespace platform
