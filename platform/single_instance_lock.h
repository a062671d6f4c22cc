// The single-instance lock: a file in the user's runtime folder held with flock(2). The
// kernel drops the lock when the holding process ends, however it ends, so a crashed
// client never blocks the next start.
#pragma once

#include <string>

#include "platform/unique_fd.h"

namespace platform {

class SingleInstanceLock {
 public:
  // Tries to take the lock named `name` (any text; it is hashed into a file name).
  explicit SingleInstanceLock(const std::string& name);
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  // True when another process of this user holds the lock.
  bool held_elsewhere() const { return held_elsewhere_; }
  // True when this object holds it.
  bool acquired() const { return fd_.valid() && !held_elsewhere_; }
  // True when neither can be told: there is no private runtime folder, or the lock file in it
  // could not be made or locked. A start must not go on then, or two could run side by side.
  bool undetermined() const { return !fd_.valid(); }

  // The per-user folder the lock files live in (platform/runtime_folder.h).
  static std::string RuntimeFolder();

 private:
  UniqueFd fd_;
  bool held_elsewhere_ = false;
};

}  // namespace platform
