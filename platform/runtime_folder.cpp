#include "platform/runtime_folder.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {
namespace {

// lstat, so that a link planted in place of the folder is never followed.
bool is_private_folder(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & 077) == 0;
}

}  // namespace

std::string RuntimeFolder() {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  if (xdg && *xdg == '/' && is_private_folder(xdg)) {
    std::string dir = xdg;
    return dir.back() == '/' ? dir : dir + "/";
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp && *tmp == '/' ? tmp : "/tmp";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string dir = base + "/zavenko-" + std::to_string(::geteuid());
  // mkdir never follows a link and fails on any existing name; what is there then must
  // pass the check as it stands: a loose folder is refused rather than tightened, since
  // another user may already have placed names in it.
  if (::mkdir(dir.c_str(), 0700) == 0) {
    ::chmod(dir.c_str(), 0700);  // whatever the umask left, the owner must be able to use it
  } else if (errno != EEXIST) {
    return "";
  }
  return is_private_folder(dir) ? dir + "/" : "";
}

}  // namespace platform
