// Ends this test program's own web processes, as a crash would. Linux only: finds them in
// /proc by name and parent.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/unique_dir.h"

namespace zavtest {

// The number of web processes ended.
inline int KillWebProcesses() {
  int killed = 0;
  platform::UniqueDir proc(opendir("/proc"));
  while (dirent* e = proc ? readdir(proc.get()) : nullptr) {
    int pid = atoi(e->d_name);
    if (pid <= 0) continue;
    std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
    std::string line;
    std::getline(stat, line);
    size_t close_paren = line.rfind(')');
    if (close_paren == std::string::npos || line.find("(WebKitWebProces") == std::string::npos)
      continue;
    int ppid = atoi(line.c_str() + close_paren + 4);  // ") S <ppid>"
    if (ppid == getpid() && kill(pid, SIGKILL) == 0) ++killed;
  }
  return killed;
}

}  // namespace zavtest
