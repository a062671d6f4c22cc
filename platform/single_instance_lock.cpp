/*
 * Hashes the instance scope and the name into a file name, then opens and locks that file without
 * waiting. The descriptor and the flag together tell the three answers apart.
 */
#include "platform/single_instance_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>

#include <cstdio>

#include "platform/instance_scope.h"
#include "platform/runtime_folder.h"

namespace platform {
namespace {

unsigned long long fnv1a(const std::string& s) {
  unsigned long long h = 1469598103934665603ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace

std::string SingleInstanceLock::RuntimeFolder() { return platform::RuntimeFolder(); }

SingleInstanceLock::SingleInstanceLock(const std::string& name) {
  std::string folder = RuntimeFolder();
  if (folder.empty()) return;  // no safe place: undetermined
  // The longest name takes 8 + 16 + 5 characters and a terminator, 30 in all.
  char file[40];
  std::snprintf(file, sizeof(file), "zavenko-%016llx.lock", fnv1a(InstanceScope() + "/" + name));
  fd_.reset(::open((folder + file).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd_.valid()) return;
  if (::flock(fd_.get(), LOCK_EX | LOCK_NB) != 0) {
    held_elsewhere_ = (errno == EWOULDBLOCK);
    // An invalid descriptor is what makes undetermined() true.
    if (!held_elsewhere_) fd_.reset();
  }
}

}  // namespace platform
