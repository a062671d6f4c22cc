#include "platform/crash_handler.h"

#include <dirent.h>
#include <errno.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>

#include "platform/unique_dir.h"
#include "platform/unique_fd.h"

namespace platform {

const char kCrashPictureName[] = "window.png";
const char kCrashPicturePartName[] = "window.png.part";

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
constexpr char kDoneMarker[] = "report.done";

// Prepared at install time; the handler reads them only.
char g_root[1024];
char g_header[512];
void (*g_exit_hook)() = nullptr;
struct sigaction g_previous[kSignalCount];
bool g_installed = false;
std::terminate_handler g_previous_terminate = nullptr;
volatile sig_atomic_t g_in_handler = 0;
alignas(16) char g_alt_stack[64 * 1024];

// The picture program's call, prepared by the install and SetCrashWindow under
// g_picture_lock. The handler reads it only while g_picture_ready is set, and fills in the
// report folder itself.
std::mutex g_picture_lock;
std::atomic<int> g_picture_ready{0};
char g_picture_program[1024];
char g_picture_folder[1200];
char g_picture_window[24];
char g_picture_display[300];
char g_picture_xauthority[1100];
char* g_picture_argv[4];
char* g_picture_envp[3];
int g_picture_timeout_ms = 3000;
unsigned long g_picture_window_id = 0;
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads it");

// Small async-signal-safe text helpers.
size_t put_text(char* out, size_t at, size_t cap, const char* s) {
  while (*s && at + 1 < cap) out[at++] = *s++;
  out[at] = '\0';
  return at;
}

size_t put_number(char* out, size_t at, size_t cap, unsigned long long v, int base = 10,
                  int width = 0) {
  char digits[32];
  int n = 0;
  do {
    digits[n++] = "0123456789abcdef"[v % base];
    v /= base;
  } while (v && n < 31);
  while (n < width && n < 31) digits[n++] = '0';
  while (n > 0 && at + 1 < cap) out[at++] = digits[--n];
  out[at] = '\0';
  return at;
}

void write_text(int fd, const char* s) {
  size_t n = std::strlen(s);
  while (n > 0) {
    ssize_t w = ::write(fd, s, n);
    if (w <= 0) return;
    s += w;
    n -= static_cast<size_t>(w);
  }
}

const char* signal_name(int sig) {
  switch (sig) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGBUS:
      return "SIGBUS";
    case SIGFPE:
      return "SIGFPE";
    case SIGILL:
      return "SIGILL";
    case SIGABRT:
      return "SIGABRT";
    default:
      return "signal";
  }
}

// Called with g_picture_lock held: the call is complete, or the handler skips the picture.
void prepare_picture_call() {
  g_picture_ready = 0;
  if (!g_picture_program[0] || g_picture_window_id == 0) return;
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return;
  std::snprintf(g_picture_display, sizeof(g_picture_display), "DISPLAY=%s", display);
  // Xlib's own default when XAUTHORITY is not set; the picture program gets no HOME.
  const char* xauthority = std::getenv("XAUTHORITY");
  const char* home = std::getenv("HOME");
  if (xauthority && *xauthority) {
    std::snprintf(g_picture_xauthority, sizeof(g_picture_xauthority), "XAUTHORITY=%s", xauthority);
  } else {
    std::snprintf(g_picture_xauthority, sizeof(g_picture_xauthority), "XAUTHORITY=%s/.Xauthority",
                  home ? home : "");
  }
  std::snprintf(g_picture_window, sizeof(g_picture_window), "%lu", g_picture_window_id);
  g_picture_argv[0] = g_picture_program;
  g_picture_argv[1] = g_picture_folder;
  g_picture_argv[2] = g_picture_window;
  g_picture_argv[3] = nullptr;
  g_picture_envp[0] = g_picture_display;
  g_picture_envp[1] = g_picture_xauthority;
  g_picture_envp[2] = nullptr;
  g_picture_ready = 1;
}

long long monotonic_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Whether the picture program `pid` has ended (and was reaped, where we can reap it).
bool picture_program_ended(pid_t pid) {
  int status = 0;
  pid_t r = ::waitpid(pid, &status, WNOHANG);
  if (r == pid) return true;
  // With SIGCHLD ignored the child reaps itself and waitpid knows no such child.
  return r < 0 && errno == ECHILD && ::kill(pid, 0) != 0;
}

// Runs the picture program on `folder` (ending in "/") and waits for it a bounded time.
void take_window_picture(const char* folder) {
  if (!g_picture_ready) return;
  put_text(g_picture_folder, 0, sizeof(g_picture_folder), folder);
  // _Fork runs no fork handlers, which is what makes it safe in a signal handler.
  pid_t pid = ::_Fork();
  if (pid < 0) return;
  if (pid == 0) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // The program's open files (databases among them) stay out of the picture program.
#ifdef SYS_close_range
    if (::syscall(SYS_close_range, 3u, ~0u, 0u) != 0)
#endif
      for (int fd = 3; fd < 4096; ++fd) ::close(fd);
    ::execve(g_picture_argv[0], g_picture_argv, g_picture_envp);
    ::_exit(127);
  }
  const long long deadline = monotonic_ms() + g_picture_timeout_ms;
  while (!picture_program_ended(pid)) {
    if (monotonic_ms() >= deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      // A picture cut short is no picture.
      char part[1300];
      size_t at = put_text(part, 0, sizeof(part), folder);
      put_text(part, at, sizeof(part), kCrashPicturePartName);
      ::unlink(part);
      return;
    }
    timespec step{0, 5 * 1000 * 1000};
    ::nanosleep(&step, nullptr);
  }
}

void write_report(int sig, const siginfo_t* info) {
  // Folder name: seconds since the epoch and the process id, so reports sort by time.
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  char folder[1200];
  size_t at = put_text(folder, 0, sizeof(folder), g_root);
  at = put_number(folder, at, sizeof(folder), static_cast<unsigned long long>(ts.tv_sec), 10, 12);
  at = put_text(folder, at, sizeof(folder), "-");
  at = put_number(folder, at, sizeof(folder), static_cast<unsigned long long>(::getpid()));
  if (::mkdir(folder, 0700) != 0) return;
  at = put_text(folder, at, sizeof(folder), "/");

  char path[1300];
  size_t p = put_text(path, 0, sizeof(path), folder);
  put_text(path, p, sizeof(path), "crash.txt");
  // Each file is closed before the next opens (the owners end with their blocks), so the
  // marker below is written only after the report files are complete.
  if (UniqueFd fd(::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)); fd.valid()) {
    char line[256];
    write_text(fd.get(), g_header);
    size_t l = put_text(line, 0, sizeof(line), "signal: ");
    l = put_text(line, l, sizeof(line), signal_name(sig));
    l = put_text(line, l, sizeof(line), " (");
    l = put_number(line, l, sizeof(line), static_cast<unsigned long long>(sig));
    l = put_text(line, l, sizeof(line), ")\naddress: 0x");
    l = put_number(line, l, sizeof(line),
                   reinterpret_cast<unsigned long long>(info ? info->si_addr : nullptr), 16);
    l = put_text(line, l, sizeof(line), "\npid: ");
    l = put_number(line, l, sizeof(line), static_cast<unsigned long long>(::getpid()));
    put_text(line, l, sizeof(line), "\n");
    write_text(fd.get(), line);
  }

  put_text(path, p, sizeof(path), "backtrace.txt");
  if (UniqueFd fd(::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)); fd.valid()) {
    void* frames[64];
    int n = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, n, fd.get());
  }

  take_window_picture(folder);

  // Written last: a report without it was cut short and is not sent.
  put_text(path, p, sizeof(path), kDoneMarker);
  UniqueFd marker(::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
}

void on_fatal_signal(int sig, siginfo_t* info, void*) {
  if (!g_in_handler) {
    g_in_handler = 1;
    write_report(sig, info);
    if (g_exit_hook) g_exit_hook();
  }
  // Let the signal end the process as it would have without us.
  signal(sig, SIG_DFL);
  raise(sig);
}

void on_terminate() { std::abort(); }

}  // namespace

bool InstallCrashHandler(const CrashHandlerConfig& config) {
  if (config.report_root.empty() || config.report_root.size() + 2 >= sizeof(g_root)) return false;
  std::string root = config.report_root;
  if (root.back() != '/') root += '/';
  // Create the folder chain now: the handler only makes the last level.
  for (size_t i = 1; i < root.size(); ++i) {
    if (root[i] == '/') ::mkdir(root.substr(0, i).c_str(), 0700);
  }
  std::snprintf(g_root, sizeof(g_root), "%s", root.c_str());
  std::snprintf(g_header, sizeof(g_header), "program: %s\nversion: %s\n", config.app_name.c_str(),
                config.app_version.c_str());
  g_exit_hook = config.exit_hook;
  {
    std::lock_guard<std::mutex> guard(g_picture_lock);
    g_picture_ready = 0;
    if (config.picture_program.size() < sizeof(g_picture_program)) {
      std::snprintf(g_picture_program, sizeof(g_picture_program), "%s",
                    config.picture_program.c_str());
    } else {
      g_picture_program[0] = '\0';
    }
    g_picture_timeout_ms = std::max(0, config.picture_timeout_ms);
    prepare_picture_call();
  }

  // Prime backtrace(): its first call may load libgcc, which is not safe inside a handler.
  void* frame[1];
  ::backtrace(frame, 1);

  stack_t ss{};
  ss.ss_sp = g_alt_stack;
  ss.ss_size = sizeof(g_alt_stack);
  sigaltstack(&ss, nullptr);  // a stack overflow must still reach the handler

  if (!g_installed) {
    for (size_t i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], nullptr, &g_previous[i]);
    g_previous_terminate = std::set_terminate(on_terminate);
  }
  struct sigaction sa {};
  sa.sa_sigaction = on_fatal_signal;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  for (int sig : kSignals) sigaction(sig, &sa, nullptr);
  g_installed = true;
  return true;
}

void SetCrashWindow(unsigned long window_id) {
  std::lock_guard<std::mutex> guard(g_picture_lock);
  g_picture_window_id = window_id;
  prepare_picture_call();
}

void UninstallCrashHandler() {
  if (!g_installed) return;
  for (size_t i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
  std::set_terminate(g_previous_terminate);
  g_exit_hook = nullptr;
  g_installed = false;
}

std::vector<std::string> PendingCrashReports(const std::string& report_root) {
  std::vector<std::string> out;
  std::string root = report_root;
  if (root.empty()) return out;
  if (root.back() != '/') root += '/';
  UniqueDir dir(::opendir(root.c_str()));
  if (!dir) return out;
  while (dirent* e = ::readdir(dir.get())) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string folder = root + name + "/";
    struct stat st;
    if (::lstat((root + name).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    if (::access((folder + kDoneMarker).c_str(), F_OK) == 0) out.push_back(folder);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace platform
