// Times two programs from their start to the start page on screen, as a user sees it: the
// program is started, its top-level X window found by _NET_WM_PID, one pixel of the page's
// body sampled every 2 ms, and the clock stops at the first sample in the body's colour.
// Starts of our program and of the reference alternate (one warm-up start of each first), and
// the figure is the median of the pairs' ratios. Needs a display with a window manager.
//
// Usage: cold_start_watch <program> <reference> <page.html> [pairs]
// The reference is started as `<reference> <copy of page.html>`; our program without
// arguments, in a private runtime folder so that no other instance counts as running.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned long kBodyColour = 0x2F7DE1;  // the start page's title bar
constexpr int kSampleX = 350, kSampleY = 20;     // the middle of its title bar
constexpr int kSampleMs = 2;
constexpr int kGiveUpMs = 30000;

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }  // windows come and go while we look

unsigned long WindowPid(Display* d, Window w) {
  static Atom pid_atom = XInternAtom(d, "_NET_WM_PID", False);
  Atom type;
  int format;
  unsigned long n = 0, rest;
  unsigned char* data = nullptr;
  unsigned long pid = 0;
  if (XGetWindowProperty(d, w, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &rest,
                         &data) == Success &&
      data && n == 1 && format == 32)
    pid = *reinterpret_cast<unsigned long*>(data);
  if (data) XFree(data);
  return pid;
}

// The viewable window of `pid` under `w` (frames of the window manager included), or 0.
Window FindWindowOf(Display* d, Window w, unsigned long pid, int depth) {
  if (WindowPid(d, w) == pid) {
    XWindowAttributes a{};
    if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable && a.width > kSampleX &&
        a.height > kSampleY)
      return w;
  }
  if (depth > 3) return 0;
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !found; ++i)
      found = FindWindowOf(d, children[i], pid, depth + 1);
    if (children) XFree(children);
  }
  return found;
}

bool ShowsBody(Display* d, Window w) {
  XImage* image = XGetImage(d, w, kSampleX, kSampleY, 1, 1, AllPlanes, ZPixmap);
  if (!image) return false;
  unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
  XDestroyImage(image);
  return pixel == kBodyColour;
}

pid_t Spawn(const std::vector<std::string>& argv, const std::string& cwd) {
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);  // the program and its web processes end together
    if (chdir(cwd.c_str()) != 0) _exit(127);
    std::vector<char*> args;
    std::vector<std::string> copy = argv;
    for (std::string& a : copy) args.push_back(&a[0]);
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  if (pid > 0) setpgid(pid, pid);
  return pid;
}

// Ends the program's whole process group and waits until it is gone.
void EndGroup(pid_t pid) {
  kill(-pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);  // fails harmlessly when already reaped
  for (int i = 0; i < 2500 && kill(-pid, 0) == 0; ++i) usleep(2000);
}

// Milliseconds from the start to the body on screen; negative when it never showed.
// `mapped_ms` gets when the window was first seen on screen.
double TimeStart(Display* d, const std::vector<std::string>& argv, const std::string& cwd,
                 double* mapped_ms = nullptr) {
  Clock::time_point start = Clock::now();
  pid_t pid = Spawn(argv, cwd);
  if (pid < 0) return -1;
  double ms = -1;
  Window w = 0;
  for (;;) {
    double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (elapsed > kGiveUpMs) break;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      std::fprintf(stderr, "%s ended before showing the page\n", argv[0].c_str());
      kill(-pid, SIGKILL);
      return -1;
    }
    if (!w) {
      w = FindWindowOf(d, DefaultRootWindow(d), static_cast<unsigned long>(pid), 0);
      if (w && mapped_ms) *mapped_ms = elapsed;
    }
    if (w && ShowsBody(d, w)) {
      ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      break;
    }
    usleep(kSampleMs * 1000);
  }
  EndGroup(pid);
  return ms;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <program> <reference> <page.html> [pairs]\n", argv[0]);
    return 2;
  }
  // The programs start in a folder of their own: their paths must not be relative.
  char* resolved[3] = {realpath(argv[1], nullptr), realpath(argv[2], nullptr),
                       realpath(argv[3], nullptr)};
  for (int i = 0; i < 3; ++i)
    if (!resolved[i]) {
      std::fprintf(stderr, "not found: %s\n", argv[i + 1]);
      return 2;
    }
  const std::string program = resolved[0], reference = resolved[1], page = resolved[2];
  for (char* r : resolved) free(r);
  const int pairs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 15;
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "no display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreXErrors);

  // A private folder: the runtime folder (single-instance lock) and a byte copy of the
  // start page's folder, since the page loads its stylesheet and scripts beside it.
  char folder_template[] = "/tmp/zav-cold-start-XXXXXX";
  const char* folder_made = mkdtemp(folder_template);
  if (!folder_made) {
    std::fprintf(stderr, "no temporary folder\n");
    return 2;
  }
  const std::string folder = folder_made;
  const std::filesystem::path source(page);
  const std::filesystem::path pages = std::filesystem::path(folder) / "pages";
  std::error_code copied;
  std::filesystem::copy(source.parent_path(), pages, std::filesystem::copy_options::recursive,
                        copied);
  const std::string copy = (pages / source.filename()).string();
  if (copied || !std::filesystem::is_regular_file(copy)) {
    std::fprintf(stderr, "cannot copy %s\n", page.c_str());
    return 2;
  }
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);

  const std::vector<std::string> ours = {program};
  const std::vector<std::string> theirs = {reference, copy};
  // One warm-up each: the first start reads everything from disk.
  TimeStart(d, ours, folder);
  TimeStart(d, theirs, folder);
  std::vector<double> ratios, ours_ms, theirs_ms, ours_mapped, theirs_mapped;
  for (int i = 0; i < pairs; ++i) {
    double a_mapped = -1, b_mapped = -1;
    double a = TimeStart(d, ours, folder, &a_mapped);
    double b = TimeStart(d, theirs, folder, &b_mapped);
    if (a <= 0 || b <= 0) {
      std::fprintf(stderr, "pair %d: a start never showed the page (%.1f ms, %.1f ms)\n", i, a, b);
      continue;
    }
    ours_ms.push_back(a);
    theirs_ms.push_back(b);
    ours_mapped.push_back(a_mapped);
    theirs_mapped.push_back(b_mapped);
    ratios.push_back(a / b);
    std::printf(
        "pair %2d: ours %7.1f ms (window %6.1f)  reference %7.1f ms (window %6.1f)  "
        "ratio %.3f\n",
        i, a, a_mapped, b, b_mapped, a / b);
    std::fflush(stdout);
  }
  std::error_code removed;
  std::filesystem::remove_all(folder, removed);
  XCloseDisplay(d);
  if (ratios.empty()) {
    std::printf("ratio cold-start: none (goal <= 1.2)\n");
    return 1;
  }
  std::printf("median: ours %.1f ms (window %.1f)  reference %.1f ms (window %.1f)\n",
              Median(ours_ms), Median(ours_mapped), Median(theirs_ms), Median(theirs_mapped));
  std::printf("ratio cold-start: %.3f (goal <= 1.2)\n", Median(ratios));
  return 0;
}
