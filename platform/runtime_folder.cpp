// Chooses the per-user runtime folder; any thread (it only reads the environment and the
// file system).
#include "platform/runtime_folder.h"

#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/unique_fd.h"

namespace platform {
namespace {

// lstat, so that a link planted in place of the folder is never followed.
bool is_private_folder(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & 077) == 0;
}

std::string without_trailing_slashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string temp_fallback() {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = without_trailing_slashes(tmp && *tmp == '/' ? tmp : "/tmp") + "/zavenko-" +
                    std::to_string(::geteuid());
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

// $XDG_CACHE_HOME when absolute (a relative one is invalid and ignored), else ~/.cache.
std::string cache_home() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && *xdg == '/') return without_trailing_slashes(xdg);
  const char* home = std::getenv("HOME");
  std::string dir;
  if (home && *home == '/') {
    dir = home;
  } else {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd pw;
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) != 0 || !found ||
        !found->pw_dir || found->pw_dir[0] != '/')
      return "";
    dir = found->pw_dir;
  }
  return without_trailing_slashes(dir) + "/.cache";
}

// Opens `name` inside `parent` (AT_FDCWD with an absolute name for the first level) without
// following a link, creating it 0700 when missing. `strict`: the folder must be mode 0700,
// as every level is that we make; otherwise it need only be closed to others' writes (the
// user's own cache folder is often 0755). Always: a folder owned by the user.
UniqueFd open_own_level(int parent, const std::string& name, bool strict) {
  const bool made = ::mkdirat(parent, name.c_str(), 0700) == 0;
  if (!made && errno != EEXIST) return UniqueFd();
  UniqueFd fd(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) return fd;
  // Through the descriptor, so the mode lands on the folder just made and nothing else.
  if (made) ::fchmod(fd.get(), 0700);  // whatever the umask left, the owner must use it
  struct stat st;
  if (::fstat(fd.get(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
    return UniqueFd();
  if (strict ? (st.st_mode & 0777) != 0700 : (st.st_mode & 022) != 0) return UniqueFd();
  return fd;
}

// Walks down from the cache folder by descriptor, so each level checked is the one reached;
// as each is the user's and closed to others' writes, no one else can swap a name in the
// path once it is handed out.
std::string cache_fallback() {
  const std::string cache = cache_home();
  if (cache.size() < 2) return "";  // "" or "/": no cache folder of the user's
  UniqueFd base = open_own_level(AT_FDCWD, cache, /*strict=*/false);
  if (!base.valid()) return "";
  UniqueFd ours = open_own_level(base.get(), "zavenko", /*strict=*/true);
  if (!ours.valid()) return "";
  UniqueFd run = open_own_level(ours.get(), "run", /*strict=*/true);
  if (!run.valid()) return "";
  return cache + "/zavenko/run/";
}

}  // namespace

std::string RuntimeFolder() {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  if (xdg && *xdg == '/' && is_private_folder(xdg)) {
    std::string dir = xdg;
    return dir.back() == '/' ? dir : dir + "/";
  }
  std::string dir = temp_fallback();
  if (!dir.empty()) return dir;
  // The temporary folder's name can be taken by another user first; the cache folder is in
  // the user's home, where no one else can make names.
  return cache_fallback();
}

}  // namespace platform
