// Times two programs from their start to the start page on screen, as a user sees it: the
// program is started, its top-level X window found by _NET_WM_PID, one pixel of the page's
// body sampled every 2 ms, and the clock stops at the first sample in the body's colour.
// Starts of our program and of the reference alternate (one warm-up start of each first), and
// the figure is the median of the pairs' ratios. Needs a display with a window manager.
//
// With --memory it weighs them instead: 3 s after the page is on screen, the summed Pss of
// the program and of its WebKit children (the web and network processes, found by their
// parent), over 5 alternating starts each; the reference then runs with the program's WebKit
// settings. The figure is the ratio of the medians.
//
// Usage: cold_start_watch [--memory] <program> <reference> <page.html> [pairs]
// The reference is started as `<reference> <copy of page.html>`; our program without
// arguments, in a private runtime folder so that no other instance counts as running.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// Starts `argv` and waits for the body on screen: the program's pid, its group still
// running, and the milliseconds that took; -1 when it never showed, with nothing left running.
// `mapped_ms` gets when the window was first seen on screen.
pid_t StartUntilShown(Display* d, const std::vector<std::string>& argv, const std::string& cwd,
                      double* shown_ms, double* mapped_ms) {
  Clock::time_point start = Clock::now();
  pid_t pid = Spawn(argv, cwd);
  if (pid < 0) return -1;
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
      *shown_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      return pid;
    }
    usleep(kSampleMs * 1000);
  }
  EndGroup(pid);
  return -1;
}

// Milliseconds from the start to the body on screen; negative when it never showed.
double TimeStart(Display* d, const std::vector<std::string>& argv, const std::string& cwd,
                 double* mapped_ms = nullptr) {
  double ms = -1;
  pid_t pid = StartUntilShown(d, argv, cwd, &ms, mapped_ms);
  if (pid < 0) return -1;
  EndGroup(pid);
  return ms;
}

// A process's proportional set size in KiB, or 0 when it cannot be read.
long PssKib(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, 4, "Pss:") == 0) return std::atol(line.c_str() + 4);
  return 0;
}

// The program's own Pss and that of its web and network processes (its children WebKit
// names "WebKitWebProcess" and "WebKitNetworkProcess"), in KiB.
struct Weights {
  long browser = 0, web = 0, network = 0;
  long total() const { return browser + web + network; }
};

Weights Weigh(pid_t pid) {
  Weights w;
  w.browser = PssKib(pid);
  DIR* proc = opendir("/proc");
  if (!proc) return w;
  while (dirent* e = readdir(proc)) {
    const pid_t child = static_cast<pid_t>(std::atol(e->d_name));
    if (child <= 0) continue;
    std::ifstream in("/proc/" + std::to_string(child) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // "pid (name) state ppid ...": the name may hold spaces and brackets of its own.
    const size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    const std::string name = stat.substr(open + 1, close - open - 1);
    char state = 0;
    long parent = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &parent) != 2 || parent != pid)
      continue;
    if (name.compare(0, 12, "WebKitWebPro") == 0) w.web += PssKib(child);
    if (name.compare(0, 12, "WebKitNetwor") == 0) w.network += PssKib(child);
  }
  closedir(proc);
  return w;
}

// The weights 3 s after the page is on screen; all 0 when it never showed.
Weights WeighStart(Display* d, const std::vector<std::string>& argv, const std::string& cwd) {
  double ms = -1;
  pid_t pid = StartUntilShown(d, argv, cwd, &ms, nullptr);
  if (pid < 0) return Weights();
  usleep(3000 * 1000);  // the figure's own definition: what is held once the start has settled
  Weights w = Weigh(pid);
  EndGroup(pid);
  return w;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The memory figure: `starts` alternating starts of each; 1 when none was weighed.
int WeighBoth(Display* d, const std::vector<std::string>& ours,
              const std::vector<std::string>& theirs, const std::string& cwd, int starts) {
  std::vector<double> a_mib, b_mib;
  for (int i = 0; i < starts; ++i) {
    const Weights a = WeighStart(d, ours, cwd);
    const Weights b = WeighStart(d, theirs, cwd);
    if (a.total() == 0 || b.total() == 0) {
      std::fprintf(stderr, "start %d: a start never showed the page\n", i);
      continue;
    }
    a_mib.push_back(a.total() / 1024.0);
    b_mib.push_back(b.total() / 1024.0);
    std::printf(
        "start %d: ours %.1f MiB (browser %.1f, web %.1f, network %.1f)  reference %.1f MiB "
        "(browser %.1f, web %.1f, network %.1f)\n",
        i, a.total() / 1024.0, a.browser / 1024.0, a.web / 1024.0, a.network / 1024.0,
        b.total() / 1024.0, b.browser / 1024.0, b.web / 1024.0, b.network / 1024.0);
    std::fflush(stdout);
  }
  if (a_mib.empty()) {
    std::printf("ratio memory: none (goal <= 1.05)\n");
    return 1;
  }
  const double a = Median(a_mib), b = Median(b_mib);
  std::printf("median Pss: ours %.1f MiB, reference %.1f MiB\n", a, b);
  std::printf("ratio memory: %.3f (goal <= 1.05)\n", a / b);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool memory = argc > 1 && std::strcmp(argv[1], "--memory") == 0;
  if (memory) {
    argv[1] = argv[0];
    ++argv;
    --argc;
  }
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s [--memory] <program> <reference> <page.html> [pairs]\n",
                 argv[0]);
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
  const int pairs = argc > 4 ? std::max(1, std::atoi(argv[4])) : memory ? 5 : 15;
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
  if (memory) {
    const int failed =
        WeighBoth(d, ours, {reference, "--data", folder + "/data", copy}, folder, pairs);
    std::error_code removed;
    std::filesystem::remove_all(folder, removed);
    XCloseDisplay(d);
    return failed;
  }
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
    std::printf("ratio cold-start: none (goal <= 1.1)\n");
    return 1;
  }
  std::printf("median: ours %.1f ms (window %.1f)  reference %.1f ms (window %.1f)\n",
              Median(ours_ms), Median(ours_mapped), Median(theirs_ms), Median(theirs_mapped));
  std::printf("ratio cold-start: %.3f (goal <= 1.1)\n", Median(ratios));
  return 0;
}
