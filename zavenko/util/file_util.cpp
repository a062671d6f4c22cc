#include "zavenko/util/file_util.h"

#include <limits.h>
#include <unistd.h>

namespace zavenko {

std::string GetProgramFolder() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  std::string exe(path, static_cast<size_t>(n));
  size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return "";
  return exe.substr(0, slash + 1);
}

std::string JoinPath(const std::string& base, const std::string& name) {
  if (base.empty()) return name;
  if (name.empty()) return base;
  bool base_slash = base.back() == '/';
  bool name_slash = name.front() == '/';
  if (base_slash && name_slash) return base + name.substr(1);
  if (base_slash || name_slash) return base + name;
  return base + "/" + name;
}

}  // namespace zavenko
