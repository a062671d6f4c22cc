// Helpers for tests that start the zavclient program as a process and find its windows on
// the X display. Include last: Xlib's macros would clash with names in other headers.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace zavtest {

// The program at `program` (the build's zavclient), its web-process extension and its pages,
// copied into the folder `to` (links would lead the program back to the build's own folder
// and its settings).
inline void CopyProgram(const std::string& program, const std::string& to) {
  const std::filesystem::path from = std::filesystem::path(program).parent_path();
  std::filesystem::copy_file(from / "zavclient", std::filesystem::path(to) / "zavclient");
  for (const char* folder : {"webext", "rorivivozu"})
    std::filesystem::copy(from / folder, std::filesystem::path(to) / folder,
                          std::filesystem::copy_options::recursive);
}

// Starts the zavclient of `program_folder` (which ends in "/") from inside that folder; its
// process id.
inline pid_t StartProgram(const std::string& program_folder) {
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(program_folder.c_str()) != 0) _exit(127);
    std::string program = program_folder + "zavclient";
    char* argv[] = {&program[0], nullptr};
    execv(program.c_str(), argv);
    _exit(127);
  }
  return pid;
}

// True once `done` holds, asked every 50 ms until `timeout`.
inline bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

// An X error handler that lets a window that went away between two calls pass.
inline int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// The exit code, or -1000 when the program did not end in time (it is killed then).
inline int WaitExit(pid_t pid, std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    if (waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : -2000 - WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1000;
}

// The top-level X window titled `title`, searched through the window manager's frames.
inline Window FindWindowTitled(Display* d, Window w, const std::string& title) {
  Atom name = XInternAtom(d, "_NET_WM_NAME", False), utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom type;
  int format;
  unsigned long n, rest;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, name, 0, 256, False, utf8, &type, &format, &n, &rest, &data) ==
          Success &&
      data) {
    bool match = std::string(reinterpret_cast<char*>(data), n) == title;
    XFree(data);
    if (match) return w;
  }
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !found; ++i) found = FindWindowTitled(d, children[i], title);
    if (children) XFree(children);
  }
  return found;
}

// Asks `w` to close the way the desktop's close button does.
inline void CloseByTheDesktop(Display* d, Window w) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &ev);
  XFlush(d);
}

}  // namespace zavtest
