// The off-screen mode's figures, under Xvfb:
// - frames the view window presents in 10 s while a page animates a full 1280 x 800 canvas,
//   against the frames the same page counts with requestAnimationFrame in a windowed browser
//   in the same 10 s;
// - the time from a key press (a real X key event) to the presented frame that shows it: the
//   median of nine keys, each after a still moment, and the page's first key on its own (it
//   also pays for the page's first handling of a key).
// Both are measured while one busy loop per core runs at normal priority: the figures must
// hold beside other work, not only on a quiet machine.
#include <glib-unix.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "browser/browser_window.h"
#include "browser/main_context.h"
#include "engine/app.h"
#include "engine/window.h"
#include "tests/support/temp_dir.h"
#include "zavenko/runner/zav_runner.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#undef RootWindow
#undef Status

namespace zavenko {
namespace {

using engine::RefPtr;
using Clock = std::chrono::steady_clock;

constexpr int kSeconds = 10;

// One spinning thread per core for its lifetime.
class BusyCores {
 public:
  BusyCores() {
    const unsigned n = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < n; ++i)
      threads_.emplace_back([this] {
        volatile unsigned long spin = 0;
        while (!stop_.load(std::memory_order_relaxed)) spin = spin + 1;
      });
  }
  ~BusyCores() {
    stop_ = true;
    for (std::thread& t : threads_) t.join();
  }
  size_t count() const { return threads_.size(); }

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

class BenchContext : public MainContext {
 public:
  explicit BenchContext(std::string dir) : dir_(std::move(dir)) {}
  std::string GetConsoleLogPath() override { return dir_ + "console.log"; }
  std::string GetDownloadPath(const std::string& name) override { return dir_ + name; }
  std::string GetAppWorkingDirectory() override { return dir_; }
  std::string GetAppDirectory() override { return dir_; }
  std::string GetMainURL() override { return "about:blank"; }
  uint32_t GetBackgroundColor() override { return 0xFFFFFFFF; }
  void PopulateSettings(engine::Settings*) override {}
  void PopulateBrowserSettings(engine::BrowserSettings*) override {}
  void PopulateOsrSettings(OsrRendererSettings*) override {}
  RootWindowManager* GetRootWindowManager() override { return nullptr; }

 private:
  const std::string dir_;
};

class Windowless : public BrowserWindow::Delegate {
 public:
  void OnBrowserCreated(RefPtr<engine::Browser> b) override { browser = b; }
  void OnBrowserWindowDestroyed() override { closed = true; }
  void OnSetAddress(const std::string&) override {}
  void OnSetTitle(const std::string&) override {}
  void OnSetFullscreen(bool) override {}
  void OnSetLoadingState(bool loading, bool, bool) override { loaded = !loading; }
  void OnSetDraggableRegions(const std::vector<engine::DraggableRegion>&) override {}
  bool OnCloseRequested() override { return false; }
  void OnWindowStateChanged(engine::ShowState) override {}
  RefPtr<engine::Browser> browser;
  bool loaded = false;
  bool closed = false;
};

// A windowed browser that reads the page's title.
class TitleClient : public engine::ClientHandler {
 public:
  void OnTitleChange(RefPtr<engine::Browser>, const std::string& t) override { title = t; }
  std::string title;
};

// Animates a full canvas; after kSeconds of frames it puts their count in the title.
std::string AnimationPage() {
  return "data:text/html,<html><body style='margin:0'><canvas id=c width=1280 height=800>"
         "</canvas><script>var c=document.getElementById('c').getContext('2d'),n=0,t0=0;"
         "function f(t){if(!t0)t0=t;var k=n%25256;c.fillStyle='rgb('+k+','+(255-k)+',128)';"
         "c.fillRect(0,0,1280,800);c.fillStyle='%23000';c.fillRect((n*7)%251280,(n*3)%25800,80,80);"
         "n++;if(t-t0<" +
         std::to_string(kSeconds * 1000) +
         ")requestAnimationFrame(f);else document.title='frames:'+n}requestAnimationFrame(f)"
         "</script></body></html>";
}

// Still until a key; each key turns it red or blue by turns.
const char kKeyPage[] =
    "data:text/html,<html><body style='margin:0;background:%23fff' "
    "onkeydown=\"var s=document.body.style;s.background=s.background=='red'?'blue':'red'\">"
    "</body></html>";
constexpr int kKeys = 9;

// Every browser of the bench: the animated canvas's size, without a frame.
engine::WindowInfo BenchWindow() {
  engine::WindowInfo info;
  info.width = 1280;
  info.height = 800;
  info.decorated = false;
  return info;
}

void Pump(int ms) {
  engine::RunMessageLoopUntil([] { return false; }, ms);
}

int WindowedFrames() {
  RefPtr<TitleClient> client(new TitleClient());
  RefPtr<engine::Browser> b = engine::CreateBrowser(client, BenchWindow(), AnimationPage());
  if (!b) return -1;
  engine::RunMessageLoopUntil([&] { return client->title.rfind("frames:", 0) == 0; },
                              (kSeconds + 20) * 1000);
  b->CloseBrowser();
  Pump(300);
  return client->title.rfind("frames:", 0) == 0 ? atoi(client->title.c_str() + 7) : -1;
}

struct OsrRun {
  Windowless delegate;
  std::unique_ptr<BrowserWindowOsr> window;
  explicit OsrRun(const std::string& url) {
    window = std::make_unique<BrowserWindowOsr>(&delegate, url, OsrRenderer::Settings());
    window->CreateBrowser(BenchWindow(), engine::BrowserSettings());
  }
  ~OsrRun() {
    if (delegate.browser) delegate.browser->CloseBrowser();
    engine::RunMessageLoopUntil([&] { return delegate.closed; }, 3000);
  }
  int frames() const { return window->view() ? window->view()->frames_presented() : 0; }
};

int OsrFrames() {
  OsrRun run(AnimationPage());
  // Counted from the first presented frame, for the same 10 s.
  if (!engine::RunMessageLoopUntil([&] { return run.frames() > 0; }, 15000)) return -1;
  int start = run.frames();
  Pump(kSeconds * 1000);
  return run.frames() - start;
}

struct KeyTimes {
  double first = -1;   // the page's first key
  double median = -1;  // of every key
};

// Each key press turns the still page another colour; the time runs from the X key event to
// the first frame counted after it. The page is left still for a while before each key.
KeyTimes TimeKeys(Display* display, const std::function<int()>& frames) {
  KeyTimes out;
  Pump(1000);  // the page is still: no frame comes unless something changes
  KeyCode code = XKeysymToKeycode(display, XK_a);
  // Asked once before any key: the first fake event would otherwise wait for the server's
  // answer about the extension, and that wait would be counted.
  int event_base, error_base, major, minor;
  if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) return out;
  std::vector<double> times;
  for (int i = 0; i < kKeys; ++i) {
    int before = frames();
    Clock::time_point sent = Clock::now();
    XTestFakeKeyEvent(display, code, True, 0);
    XFlush(display);
    bool shown = engine::RunMessageLoopUntil([&] { return frames() > before; }, 5000);
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
    XTestFakeKeyEvent(display, code, False, 0);
    XFlush(display);
    if (!shown) return out;
    times.push_back(ms);
    Pump(300);
  }
  out.first = times[0];
  std::sort(times.begin(), times.end());
  out.median = times[times.size() / 2];
  return out;
}

KeyTimes OsrKeys() {
  OsrRun run(kKeyPage);
  if (!engine::RunMessageLoopUntil([&] { return run.frames() > 0; }, 15000)) return {};
  run.window->SetFocus(true);
  Display* display = XOpenDisplay(nullptr);
  if (!display) return {};
  KeyTimes out = TimeKeys(display, [&] { return run.frames(); });
  XCloseDisplay(display);
  return out;
}

// The drawings the X server takes into one window: a damage report each time the window's
// damage goes from none to some, taken back at once. Read whenever the connection has input,
// so that the main loop wakes for them.
class WindowDamage {
 public:
  WindowDamage(Display* display, unsigned long window) : display_(display) {
    int error_base = 0;
    if (!XDamageQueryExtension(display_, &event_base_, &error_base)) return;
    damage_ = XDamageCreate(display_, window, XDamageReportNonEmpty);
    XFlush(display_);
    watch_ = g_unix_fd_add(ConnectionNumber(display_), G_IO_IN, OnInput, this);
  }
  ~WindowDamage() {
    if (watch_) g_source_remove(watch_);
    if (damage_) XDamageDestroy(display_, damage_);
    XFlush(display_);
  }
  bool ok() const { return damage_ != 0; }
  int count() {
    Drain();
    return count_;
  }

 private:
  static gboolean OnInput(int, GIOCondition, gpointer self) {
    static_cast<WindowDamage*>(self)->Drain();
    return G_SOURCE_CONTINUE;
  }
  void Drain() {
    while (XPending(display_)) {
      XEvent e;
      XNextEvent(display_, &e);
      if (e.type != event_base_ + XDamageNotify) continue;
      ++count_;
      XDamageSubtract(display_, damage_, 0, 0);
    }
    XFlush(display_);
  }
  Display* display_;
  int event_base_ = 0;
  Damage damage_ = 0;
  guint watch_ = 0;
  int count_ = 0;
};

// The same keys in a windowed browser, timed to the first drawing the X server takes into
// its window (the first part of the frame, where the off-screen figure waits for the whole).
KeyTimes WindowedKeys() {
  RefPtr<TitleClient> client(new TitleClient());
  RefPtr<engine::Browser> b = engine::CreateBrowser(client, BenchWindow(), kKeyPage);
  if (!b) return {};
  KeyTimes out;
  Display* display = XOpenDisplay(nullptr);
  unsigned long xid = engine::GetNativeWindowId(b);
  if (display && xid) {
    WindowDamage damage(display, xid);
    if (damage.ok() && engine::RunMessageLoopUntil([&] { return damage.count() > 0; }, 15000)) {
      XSetInputFocus(display, xid, RevertToParent, CurrentTime);
      XSync(display, False);
      out = TimeKeys(display, [&] { return damage.count(); });
    }
  }
  if (display) XCloseDisplay(display);
  b->CloseBrowser();
  Pump(300);
  return out;
}

}  // namespace
}  // namespace zavenko

int main() {
  using namespace zavenko;
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
  zavtest::TempDir dir;
  ZavRunner runner;
  runner.SetAppDir(dir.path());
  BenchContext context(dir.path());
  engine::Settings settings;
  settings.extension_dir = dir.Join("no-extension");
  settings.ephemeral = true;
  if (!engine::Initialize(nullptr, nullptr, settings)) {
    printf("osr_frames_bench: no display; run it under xvfb-run\n");
    return 1;
  }
  // The X server's first key from the test extension's own keyboard makes it switch every
  // client to that keyboard's map (all of them, the window manager too, fetch it anew). A
  // person's keyboard never switches; one key here, before any window, keeps that out of the
  // pages' first keys.
  if (Display* display = XOpenDisplay(nullptr)) {
    KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    XTestFakeKeyEvent(display, shift, True, 0);
    XTestFakeKeyEvent(display, shift, False, 0);
    XSync(display, False);
    XCloseDisplay(display);
    Pump(500);
  }
  int windowed, osr;
  KeyTimes keys, windowed_keys;
  size_t busy;
  {
    BusyCores cores;
    busy = cores.count();
    windowed = WindowedFrames();
    osr = OsrFrames();
    keys = OsrKeys();
    windowed_keys = WindowedKeys();
  }
  engine::Shutdown();
  if (windowed <= 0 || osr < 0 || keys.median < 0) {
    printf("osr_frames_bench: failed (windowed %d, off-screen %d, key %.1f ms)\n", windowed, osr,
           keys.median);
    return 1;
  }
  printf(
      "beside %zu busy loops: windowed page frames in %d s: %d; off-screen frames presented: "
      "%d\n",
      busy, kSeconds, windowed, osr);
  printf("figure osr-frames-per-second: %.1f (goal >= 0.8 x windowed %.1f)\n",
         osr / static_cast<double>(kSeconds), windowed / static_cast<double>(kSeconds));
  printf("windowed, key to the first drawing in the window: first key %.1f ms, median %.1f ms\n",
         windowed_keys.first, windowed_keys.median);
  printf("figure osr-first-key-to-frame: %.1f ms (the page's first key)\n", keys.first);
  printf(
      "figure osr-key-to-frame: %.1f ms (median of %d keys; goal <= 33 ms, two frames at 60 Hz)\n",
      keys.median, kKeys);
  printf("ratio osr-frames: %.2f (goal >= 0.8)\n", osr / static_cast<double>(windowed));
  return 0;
}
