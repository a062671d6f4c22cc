// The shell's windows for real: WebKitGTK under Xvfb with openbox, the program's own
// web-process extension, pages in a temporary program folder. Pages report what they saw
// through console messages, which the shell writes to "console.log".
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "browser/client_app.h"
#include "browser/client_handler.h"
#include "browser/load_error_page.h"
#include "browser/main_context.h"
#include "browser/main_message_loop.h"
#include "browser/root_window_manager.h"
#include "engine/app.h"
#include "engine/window.h"
#include "platform/unique_fd.h"
#include "platform/window_message.h"
#include "tests/browser/web_processes.h"
#include "tests/browser/window_test_context.h"
#include "tests/fake_service/fake_service.h"
#include "tests/support/exam_window_receiver.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_certificate.h"
#include "zavenko/bridge/zav_scheme.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/command_line_token.h"
#include "zavenko/util/exam_window_notice.h"
#include "zavenko/util/file_util.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#undef RootWindow
#undef Status

namespace zavenko {
namespace {

using engine::RefPtr;
using zavtest::FakeReply;
using zavtest::FakeRequest;
using zavtest::FakeService;
using TestContext = WindowTestContext;

// Stands in for the program's message loop during the tests. Run returns at once because the tests
// turn the engine's loop themselves through RunMessageLoopUntil, and Quit only counts, so a test
// can see that the end of the loop was asked for without the run stopping.
class TestLoop : public MainMessageLoop {
 public:
  int Run() override { return 0; }
  void Quit() override { ++quits; }
  void PostTask(engine::Closure task) override { engine::PostTask(engine::ThreadId::UI, task); }
  bool RunsTasksOnCurrentThread() const override {
    return engine::CurrentlyOn(engine::ThreadId::UI);
  }
  void SetCurrentModelessDialog(void*) override {}
  // Grows over the whole suite because one loop object serves all its tests, so a test notes the
  // value first and compares against that.
  int quits = 0;
};

// The condition never holds, so the loop runs for the full time. It serves where there is no event
// to wait for, such as giving something unwanted the time to show up.
void Pump(int ms) {
  engine::RunMessageLoopUntil([] { return false; }, ms);
}

// Finds the GTK window behind a browser by comparing X window ids, and returns null when none
// matches. The pointer is borrowed: GTK owns the window, and it goes stale once the window is
// destroyed.
GtkWindow* ToplevelOf(const RefPtr<engine::Browser>& browser) {
  unsigned long xid = engine::GetNativeWindowId(browser);
  GList* tops = gtk_window_list_toplevels();
  GtkWindow* found = nullptr;
  for (GList* t = tops; t; t = t->next) {
    GdkWindow* w = gtk_widget_get_window(GTK_WIDGET(t->data));
    // A toplevel that is not realized yet has no GdkWindow, and asking for its X id would fail, so
    // both checks come before the comparison.
    if (w && GDK_IS_X11_WINDOW(w) && gdk_x11_window_get_xid(w) == xid) found = GTK_WINDOW(t->data);
  }
  // The list belongs to the caller but its entries carry no reference of their own, so freeing the
  // list cells is all that is due.
  g_list_free(tops);
  return found;
}

// The first widget of `type` inside `widget`.
GtkWidget* FindWidget(GtkWidget* widget, GType type) {
  // The widget itself counts as a match. This comes before the container test, so a leaf such as a
  // button is found when the recursion reaches it.
  if (G_TYPE_CHECK_INSTANCE_TYPE(widget, type)) return widget;
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GtkWidget* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  // Searches depth first in the order the container lists its children and stops at the first
  // match. Where several widgets have the type, callers get the earliest in that order.
  for (GList* c = children; c && !found; c = c->next) found = FindWidget(GTK_WIDGET(c->data), type);
  g_list_free(children);
  return found;
}

// A key as GDK delivers it to the focused window.
void SendKey(GtkWindow* window, guint keyval, guint state, bool press) {
  GdkDisplay* display = gdk_display_get_default();
  GdkEvent* e = gdk_event_new(press ? GDK_KEY_PRESS : GDK_KEY_RELEASE);
  // gdk_event_free drops a reference on the event's window, so the event needs one of its own.
  // Without the g_object_ref the window would lose a reference it still needs.
  e->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(window))));
  e->key.send_event = TRUE;
  e->key.time = GDK_CURRENT_TIME;
  e->key.state = state;
  e->key.keyval = keyval;
  GdkKeymapKey* keys = nullptr;
  gint n = 0;
  // Looks up a physical key that yields this keyval in the current layout, since a real event
  // carries both. If the layout has none, the hardware code stays 0 from gdk_event_new.
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &n) &&
      n > 0)
    e->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
  g_free(keys);
  // A real key event names the keyboard it came from, and GDK does not fill this in for an event
  // built by hand.
  gdk_event_set_device(e, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
  // Hands the event to GTK directly and synchronously, past the X server, so it does not matter
  // which window the desktop has focused. Freeing the event afterwards is fine because the call
  // has returned.
  gtk_main_do_event(e);
  gdk_event_free(e);
}

// Sends press and release with the same modifier state, then turns the loop briefly so the key can
// travel on to the page before the next one is sent.
void Tap(GtkWindow* window, guint keyval, guint state = 0) {
  SendKey(window, keyval, state, true);
  SendKey(window, keyval, state, false);
  Pump(30);
}

// Returns a port on which nothing listens, for tests that need a refused connection. The port in
// the zeroed address is 0, which lets the kernel choose a free one, and getsockname reads the
// choice back.
int UnusedLocalPort() {
  platform::UniqueFd fd(socket(AF_INET, SOCK_STREAM, 0));
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd.get(), reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd.get(), reinterpret_cast<sockaddr*>(&a), &len);
  // Closed before returning, so a connection to the port finds no socket behind it. The address
  // structure still holds the number, in network byte order until ntohs turns it round.
  fd.reset();
  return ntohs(a.sin_port);
}

// Real pointer input through the X server, so that the window manager sees it.
class Pointer {
 public:
  // Opens a connection of its own to the X server, apart from the one GDK uses, so the input
  // arrives from outside the program as a user's would.
  Pointer() : display_(XOpenDisplay(nullptr)) {}
  ~Pointer() {
    if (display_) XCloseDisplay(display_);
  }
  void MoveTo(int x, int y) {
    // The coordinates are absolute on the screen, so callers add the window's position to a point
    // in the page. The -1 means the screen the pointer is already on.
    XTestFakeMotionEvent(display_, -1, x, y, 0);
    // Xlib keeps requests in a buffer, and nothing else on this connection would send them soon.
    // Without the flush the motion could still sit there while the test waits for its effect.
    XFlush(display_);
    Pump(40);
  }
  void Button(bool down) {
    XTestFakeButtonEvent(display_, 1, down ? True : False, 0);
    XFlush(display_);
    Pump(60);
  }
  // The pointer moves first because an X button event carries no position: it happens wherever the
  // pointer is at that moment.
  void Click(int x, int y) {
    MoveTo(x, y);
    Button(true);
    Button(false);
  }

 private:
  Display* display_;
};

using zavtest::KillWebProcesses;

// Moves on by one character after each hit, so overlapping matches count too: "aa" is found twice
// in "aaa". The tests use it to tell one load of a page from two.
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// With no margin and a body of full height, a point in a frameless window is the same point in the
// page, and clicks and pixel checks can use plain window offsets.
const char kPageHead[] =
    "<!DOCTYPE html><html><head><meta charset=utf-8><style>html,body{margin:0;height:100%}"
    "</style></head>";

// All tests here share one engine, one manager, one program folder and one runner. SetUp and
// TearDown therefore put the shared state back between tests, and a test that changes more than
// they cover has to restore it itself.
class RootWindowWebkit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A runtime folder of this program's own: the hand-overs and notices that other tests
    // send under the main window's name never reach this one's windows, nor its theirs.
    runtime_ = new zavtest::TempDir();
    // Comes before the receiver, the engine and the manager are made, so that they and the web
    // processes started later all see this folder.
    setenv("XDG_RUNTIME_DIR", runtime_->path().c_str(), 1);
    // Every closed root window tells the exam-lockdown window; holding its name for the
    // whole program keeps those notices away from other tests' receivers.
    exam_ = new zavtest::ExamWindowReceiver();
    dir_ = new zavtest::TempDir();
    runner_ = new ZavRunner();
    runner_->SetAppDir(dir_->path());
    context_ = new TestContext(dir_->path());
    loop_ = new TestLoop();
    // The pages report through their console; other tests listen under the main window's
    // name for a moment, and the manager takes it.
    ok_ = StartWindowEngine(ZAV_WEBEXT_DIR, *dir_);
    if (!ok_) return;
    context_->manager = std::make_unique<RootWindowManager>(true);
  }
  static void TearDownTestSuite() {
    if (ok_) {
      // The manager goes while the engine still runs, and the engine is shut down before the
      // objects it was started with are deleted. The deletes below follow the reverse order of
      // creation.
      context_->manager.reset();
      engine::Shutdown();
    }
    delete loop_;
    delete context_;
    delete runner_;
    delete dir_;
    delete exam_;
    delete runtime_;
  }
  void SetUp() override {
    ASSERT_TRUE(ok_) << "no display: run under xvfb-run with openbox";
    // Starts every test with an empty log. Otherwise a marker left by an earlier test could
    // satisfy a wait at once, before the page under test has loaded.
    DeleteDirectoryTree(dir_->Join("console.log"));
    // The window's size depends on the signed-in state and the handling of popups on debug mode,
    // so both return to their defaults even when an earlier test stopped halfway.
    runner_->SetLoggedIn(false);
    runner_->SetDebugMode(false);
  }
  void TearDown() override {
    // Whatever a test left open goes, so the next one starts with none.
    for (int i = 0; i < 50 && manager()->window_count() > 0; ++i) {
      // The main window is fetched anew in every round because closing one changes the answer.
      // Closing finishes only as the loop turns, so the 50 rounds of 100 ms allow about five
      // seconds in all.
      if (RefPtr<RootWindow> w = manager()->GetMainWindow()) w->Close(true);
      Pump(100);
    }
    // The hooks hold lambdas that refer to vectors local to a test body, so none may stay
    // installed for the next test.
    ClientHandler::SetUriLauncherForTesting(nullptr);
    ClientHandler::SetMessageBoxForTesting(nullptr);
  }

  static RootWindowManager* manager() { return context_->manager.get(); }
  // Reads the whole file again on every call, since the shell adds to it while a test waits.
  // Calling it inside a wait's condition is what makes that wait see new records.
  static std::string Console() {
    std::string text;
    ReadFileToString(dir_->Join("console.log"), text);
    return text;
  }
  // Waits until the page has logged `marker`.
  static bool WaitConsole(const std::string& marker, int timeout_ms = 10000) {
    return engine::RunMessageLoopUntil([&] { return Console().find(marker) != std::string::npos; },
                                       timeout_ms);
  }
  // Opens a page of the program in a frameless window of the signed-out size and waits for the
  // page's own marker. A marker that never comes fails the test but still returns the window, as
  // ASSERT macros cannot be used in a function that returns a value.
  static RefPtr<RootWindow> OpenMain(const std::string& page, const std::string& ready) {
    RefPtr<RootWindow> w =
        manager()->CreateRootWindow(false, false, false, {0, 0, kLoggedOutWidth, kLoggedOutHeight},
                                    "http://webapps/rorivivozu/" + page);
    EXPECT_TRUE(WaitConsole(ready)) << Console();
    // The page may be ready before the desktop has finished placing the window. This pause lets
    // the position settle, since callers read it next to aim their clicks.
    Pump(300);
    return w;
  }
  // The marker repeats the query string, so one file can serve several loads that are told apart
  // in the log: "plain.html?main" reports "plain-ready:?main".
  static void WritePlainPage() {
    dir_->WriteFile("rorivivozu/plain.html", std::string(kPageHead) +
                                                 "<body onload=\"console.log('plain-ready:' + "
                                                 "location.search)\">plain</body></html>");
  }
  // Compares the size and leaves the position out. The window manager answers a resize later, so
  // the bounds are polled for up to three seconds instead of being read once.
  static bool WaitBounds(const RefPtr<engine::Browser>& b, int w, int h) {
    return engine::RunMessageLoopUntil(
        [&] {
          engine::Rect r = engine::GetWindowBounds(b);
          return r.width == w && r.height == h;
        },
        3000);
  }

  // Counts the notices with the window-closed code and no payload. Windows of earlier tests leave
  // notices too, so a caller takes the number before it acts and expects a difference.
  static size_t ClosedNotices() {
    size_t n = 0;
    for (const auto& notice : exam_->Notices())
      if (notice.code == kExamNoticeWindowClosed && notice.bytes.empty()) ++n;
    return n;
  }

  // Plain pointers, owned by the suite: SetUpTestSuite makes the objects and TearDownTestSuite
  // deletes them, which fixes their order of destruction instead of leaving it to static
  // destructors at exit.
  static zavtest::ExamWindowReceiver* exam_;
  static zavtest::TempDir* runtime_;
  static zavtest::TempDir* dir_;
  static ZavRunner* runner_;
  static TestContext* context_;
  static TestLoop* loop_;
  // The result of starting the engine, kept because SetUpTestSuite runs once while SetUp has to
  // stop each test with the reason.
  static bool ok_;
};
zavtest::ExamWindowReceiver* RootWindowWebkit::exam_ = nullptr;
zavtest::TempDir* RootWindowWebkit::runtime_ = nullptr;
zavtest::TempDir* RootWindowWebkit::dir_ = nullptr;
ZavRunner* RootWindowWebkit::runner_ = nullptr;
TestContext* RootWindowWebkit::context_ = nullptr;
TestLoop* RootWindowWebkit::loop_ = nullptr;
bool RootWindowWebkit::ok_ = false;

TEST_F(RootWindowWebkit, MainWindowIsFramelessCentredRoundedAndSizedBySignIn) {
  dir_->WriteFile("rorivivozu/green.html",
                  std::string(kPageHead) +
                      "<body style='background:#00ff00' onload=\"console.log('green-ready')\">"
                      "</body></html>");
  RefPtr<RootWindow> window = OpenMain("green.html", "green-ready");
  RefPtr<engine::Browser> b = window->GetBrowser();
  ASSERT_TRUE(b);
  ASSERT_TRUE(WaitBounds(b, 700, 450));
  engine::Rect r = engine::GetWindowBounds(b);
  engine::Rect area = engine::GetWorkArea(b);
  // The window sits in the middle of the work area, which leaves out panels. In an area 1280 wide
  // starting at 0, x would be (1280 - 700) / 2 = 290. The tolerance of 1 covers an odd remainder.
  EXPECT_NEAR(r.x, area.x + (area.width - 700) / 2, 1);
  EXPECT_NEAR(r.y, area.y + (area.height - 450) / 2, 1);

  // What the screen shows: the page inside, the desktop behind the rounded corners.
  Pump(500);
  // Taken from the root window and not from the page, so it holds what the screen really shows,
  // including the desktop where the window's corners are cut away.
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), r.x, r.y, 700, 450);
  ASSERT_TRUE(shot);
  gdk_pixbuf_save(shot, dir_->Join("main_window.png").c_str(), "png", nullptr, nullptr);
  auto green = [&](int x, int y) {
    // Rows may be padded, so the row stride is used to step down and the channel count to step
    // across. Taking width times channels instead could read the wrong pixel.
    const guchar* p = gdk_pixbuf_get_pixels(shot) + y * gdk_pixbuf_get_rowstride(shot) +
                      x * gdk_pixbuf_get_n_channels(shot);
    // Uses limits instead of exact values. Pure green (0, 255, 0) passes, while white fails
    // because its red and blue are far above 40.
    return p[0] < 40 && p[1] > 215 && p[2] < 40;
  };
  // The middles of the edges belong to the page, so the window is full size; the four corner
  // pixels do not. The points (1,1) and (697,447), the latter two pixels in from the right and
  // bottom, are cut away too, while (10,10) already shows the page.
  struct Spot {
    int x, y;
    bool page;
  } spots[] = {{350, 225, true}, {350, 1, true},   {1, 225, true},  {10, 10, true},
               {0, 0, false},    {699, 0, false},  {0, 449, false}, {699, 449, false},
               {1, 1, false},    {697, 447, false}};
  for (const Spot& s : spots) EXPECT_EQ(green(s.x, s.y), s.page) << s.x << "," << s.y;
  g_object_unref(shot);

  // Signed out: neither the program nor the desktop can resize or maximise it.
  engine::SetWindowBounds(b, {r.x, r.y, 900, 600});
  // Without this pause the check below could pass on the old size, before the request for 900 by
  // 600 had any effect. The size has to be right after the request was dealt with.
  Pump(300);
  EXPECT_TRUE(WaitBounds(b, 700, 450));
  engine::ShowWindow(b, engine::ShowState::kMaximized);
  Pump(300);
  EXPECT_TRUE(WaitBounds(b, 700, 450));

  // Signed in: held at the screen's size, from its top-left corner.
  runner_->SetLoggedIn(true);
  // Has the window look at the signed-in state again. The test calls it after each change of that
  // state, here and on signing out below, and then waits for the new size.
  window->ApplySizeRules();
  engine::Rect screen = engine::GetScreenBounds();
  ASSERT_TRUE(WaitBounds(b, screen.width, screen.height));
  Pump(200);
  r = engine::GetWindowBounds(b);
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 0);
  runner_->SetLoggedIn(false);
  window->ApplySizeRules();
  EXPECT_TRUE(WaitBounds(b, 700, 450));
}

TEST_F(RootWindowWebkit, EveryDestroyedRootWindowSendsTheClosedNoticeAndTheLastEndsTheLoop) {
  ASSERT_TRUE(exam_->listening());
  WritePlainPage();
  RefPtr<RootWindow> main = OpenMain("plain.html?main", "plain-ready:?main");
  RefPtr<RootWindow> link = manager()->CreateRootWindow(
      true, false, true, engine::Rect(), "http://webapps/rorivivozu/plain.html?link");
  ASSERT_TRUE(WaitConsole("plain-ready:?link"));
  ASSERT_EQ(manager()->window_count(), 2u);
  EXPECT_EQ(manager()->GetWindowForBrowser(link->GetBrowser()->GetIdentifier()).get(), link.get());
  EXPECT_FALSE(link->with_frame() == main->with_frame());
  // Both counters run on over the suite, so their present values are the baseline: one window's
  // end must add one notice and no quit, the last one's end a second notice and the one quit.
  int quits = loop_->quits;
  size_t notices = ClosedNotices();

  // The desktop's close button on the link window: the page is asked, then everything goes.
  Display* x = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  XEvent ev{};
  // Builds the message a window manager sends when its close button is pressed: a WM_PROTOCOLS
  // client message naming WM_DELETE_WINDOW. With format 32 the values go into the long fields of
  // the event.
  ev.xclient.type = ClientMessage;
  ev.xclient.window = engine::GetNativeWindowId(link->GetBrowser());
  ev.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(x, ev.xclient.window, False, NoEventMask, &ev);
  XFlush(x);
  ASSERT_TRUE(engine::RunMessageLoopUntil([&] { return manager()->window_count() == 1; }, 5000));
  EXPECT_TRUE(link->window_destroyed() && link->browser_destroyed());
  EXPECT_TRUE(engine::RunMessageLoopUntil([&] { return ClosedNotices() == notices + 1; }, 5000));
  // The main window is still open, so the end of the link window must not have asked the loop to
  // quit.
  EXPECT_EQ(loop_->quits, quits);

  // Closing the last window must end the loop exactly once. The quit count is checked after the
  // notice has arrived, so the closing is complete by then.
  main->Close(false);
  ASSERT_TRUE(engine::RunMessageLoopUntil([&] { return manager()->window_count() == 0; }, 5000));
  EXPECT_TRUE(engine::RunMessageLoopUntil([&] { return ClosedNotices() == notices + 2; }, 5000));
  EXPECT_EQ(loop_->quits, quits + 1);
}

// The page's natives work the page's own top-level window through the browser.
TEST_F(RootWindowWebkit, WindowNativesMinimiseAndCloseThePagesOwnWindow) {
  WritePlainPage();
  dir_->WriteFile("rorivivozu/wnd_min.html",
                  std::string(kPageHead) +
                      "<body onload=\"console.log('wnd-min:' + app.setWndMin())\">x</body></html>");
  dir_->WriteFile(
      "rorivivozu/wnd_close.html",
      std::string(kPageHead) +
          "<body onload=\"console.log('wnd-close'); app.setWndDestroy()\">x</body></html>");
  // The marker carries the native's return value, so "wnd-min:true" shows both that the page could
  // call it and that it reported success.
  RefPtr<RootWindow> main = OpenMain("wnd_min.html", "wnd-min:true");
  EXPECT_TRUE(engine::RunMessageLoopUntil(
      [&] { return engine::GetShowState(main->GetBrowser()) == engine::ShowState::kMinimized; },
      5000));

  // A second window whose page closes itself while the minimised one stays. Two windows are needed
  // to show that the native acts on the caller's window and not on the main one.
  RefPtr<RootWindow> link = manager()->CreateRootWindow(true, false, true, engine::Rect(),
                                                        "http://webapps/rorivivozu/wnd_close.html");
  ASSERT_TRUE(WaitConsole("wnd-close"));
  ASSERT_TRUE(engine::RunMessageLoopUntil([&] { return manager()->window_count() == 1; }, 5000));
  EXPECT_TRUE(link->window_destroyed() && link->browser_destroyed());
  // Only the asking page's window went.
  EXPECT_FALSE(main->window_destroyed());
}

TEST_F(RootWindowWebkit, KeysFollowTheShellsRules) {
  std::vector<std::string> boxes;
  // Collects the texts of message boxes, since a real box would wait for a user who is not there.
  ClientHandler::SetMessageBoxForTesting(
      [&](const std::string&, const std::string& text) { boxes.push_back(text); });
  dir_->WriteFile(
      "rorivivozu/keys.html",
      std::string(kPageHead) +
          "<body><input id=t><script>"
          "addEventListener('keydown', function(e) {"
          "  console.log('key:' + e.keyCode + ':' + (document.activeElement.id || '-'));"
          "}, true);"
          "document.getElementById('t').addEventListener('focus', function() {"
          "  console.log('focused'); });"
          "onload = function() { console.log('keys-ready'); };"
          "</script></body></html>");
  RefPtr<RootWindow> window = OpenMain("keys.html", "keys-ready");
  RefPtr<engine::Browser> b = window->GetBrowser();
  GtkWindow* top = ToplevelOf(b);
  ASSERT_TRUE(top);

  // Outside a text field Space and Backspace never reach the page; other keys do.
  Tap(top, GDK_KEY_space);
  Tap(top, GDK_KEY_BackSpace);
  // Sent last on purpose. Once the record for this key is in the log, records for the two keys
  // before it would be there as well, so their absence proves they were held back. The "-" in the
  // marker means that no element with an id had the focus.
  Tap(top, GDK_KEY_a);
  ASSERT_TRUE(WaitConsole("key:65:-"));
  EXPECT_EQ(Console().find("key:32:"), std::string::npos);
  EXPECT_EQ(Console().find("key:8:"), std::string::npos);

  // Inside one they work as usual.
  Pointer pointer;
  engine::Rect r = engine::GetWindowBounds(b);
  pointer.Click(r.x + 20, r.y + 10);
  ASSERT_TRUE(WaitConsole("focused"));
  // The page has the focus already, but the shell learns of it through a report from the web
  // process. The pause lets that report arrive, or the Space could still be held back.
  Pump(200);
  Tap(top, GDK_KEY_space);
  EXPECT_TRUE(WaitConsole("key:32:t"));

  // Zoom steps on Control with the key pad.
  Tap(top, GDK_KEY_KP_Add, GDK_CONTROL_MASK);
  Tap(top, GDK_KEY_KP_Add, GDK_CONTROL_MASK);
  // Each press moves the level by 0.5: two steps up give 1.0 and one step down gives 0.5. The same
  // key without Control leaves it at 0.5, and Control with 0 returns it to 0.0.
  EXPECT_DOUBLE_EQ(engine::GetZoomLevel(b), 1.0);
  Tap(top, GDK_KEY_KP_Subtract, GDK_CONTROL_MASK);
  EXPECT_DOUBLE_EQ(engine::GetZoomLevel(b), 0.5);
  Tap(top, GDK_KEY_KP_Add);
  EXPECT_DOUBLE_EQ(engine::GetZoomLevel(b), 0.5);
  Tap(top, GDK_KEY_KP_0, GDK_CONTROL_MASK);
  EXPECT_DOUBLE_EQ(engine::GetZoomLevel(b), 0.0);

  // The hidden debug switch.
  const guint all = GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_MOD1_MASK;
  // The same keys switch the mode on and then off again, and each change shows one box, so the
  // list of texts below also proves the order and that no press counted twice.
  Tap(top, GDK_KEY_F12, all);
  EXPECT_TRUE(runner_->IsDebugMode());
  Tap(top, GDK_KEY_F12, all);
  EXPECT_FALSE(runner_->IsDebugMode());
  EXPECT_EQ(boxes, (std::vector<std::string>{"调试状态已开启", "调试状态已关闭"}));
}

TEST_F(RootWindowWebkit, ZavNavigationStaysOnThePageAndConsoleRecordsAreWritten) {
  dir_->WriteFile(
      "rorivivozu/zav.html",
      std::string(kPageHead) +
          "<body><script>\n"
          "onload = function() {\n"
          "  console.log('zav-ready');\n"
          "  location.href = 'zav:open?unit=1';\n"
          "  setTimeout(function() { console.log('still:' + location.pathname); }, 500);\n"
          "};\n"
          "</script></body></html>");
  RefPtr<RootWindow> window = OpenMain("zav.html", "zav-ready");
  // The page logs this half a second after it tried to leave. Had the "zav:" address replaced the
  // page, its timer would have gone with it and the line would never come.
  ASSERT_TRUE(WaitConsole("still:/rorivivozu/zav.html")) << Console();
  std::string log = Console();
  EXPECT_NE(log.find("Message: zav-ready\r\nSource: "), std::string::npos) << log;
  // The script opens on the first line of the file, "onload" is on the second and the console call
  // on the third, hence "Line: 3".
  EXPECT_NE(log.find("zav.html\r\nLine: 3\r\n-----------------------\r\n"), std::string::npos)
      << log;
}

TEST_F(RootWindowWebkit, LoadErrorPageShowsTheDecodedValues) {
  // The page reports what the template shows.
  dir_->WriteFile("rorivivozu/load_error.tpl",
                  "<html><body><p id=u><TMPL_VAR FAILED_URL ESCAPE=HTML></p>"
                  "<p id=c><TMPL_VAR ERROR_CODE ESCAPE=HTML></p>"
                  "<p id=t><TMPL_VAR ERROR_TEXT ESCAPE=HTML></p>"
                  "<script>console.log('LE|' + document.getElementById('u').textContent + '|' +"
                  " document.getElementById('c').textContent + '|' +"
                  " document.getElementById('t').textContent);</script>"
                  "</body></html>");
  // The address holds "&" and "=" so that damage from encoding, decoding or escaping would show:
  // the page must give back exactly the text that was asked for.
  const std::string unreachable =
      "http://127.0.0.1:" + std::to_string(UnusedLocalPort()) + "/page?a=1&b=x==";
  RefPtr<RootWindow> w1 =
      manager()->CreateRootWindow(false, false, false, {0, 0, 700, 450}, unreachable);
  // A port where nobody listens is reported with code -102. The page the program's own folder does
  // not have, further down, is reported with -6 and the program's text for it.
  EXPECT_TRUE(WaitConsole("LE|" + unreachable + "|-102|")) << Console();
  w1->Close(true);

  const std::string missing = "http://webapps/rorivivozu/missing.html";
  RefPtr<RootWindow> w2 =
      manager()->CreateRootWindow(false, false, false, {0, 0, 700, 450}, missing);
  EXPECT_TRUE(WaitConsole("LE|" + missing + "|-6|" + kMissingPageText)) << Console();
}

// A server with a certificate nobody vouches for: the load-error page shows its address,
// the certificate's error code and the certificate table.
TEST_F(RootWindowWebkit, CertificateErrorShowsTheLoadErrorPageWithTheCertificate) {
  // The page reports its checks as true or false to keep the marker short. The error text is
  // escaped in the template, so the table's tags come back from textContent as plain characters
  // that can be searched for.
  dir_->WriteFile("rorivivozu/load_error.tpl",
                  "<html><body><p id=u><TMPL_VAR FAILED_URL ESCAPE=HTML></p>"
                  "<p id=c><TMPL_VAR ERROR_CODE ESCAPE=HTML></p>"
                  "<p id=t><TMPL_VAR ERROR_TEXT ESCAPE=HTML></p><script>"
                  "var t = document.getElementById('t').textContent;"
                  "console.log('CE|' + document.getElementById('u').textContent + '|' +"
                  " document.getElementById('c').textContent + '|' +"
                  " (t.indexOf('X.509 Certificate Information:') == 0) + '|' +"
                  " (t.indexOf('<tr><td>Subject</td><td>Zav Test Server</td></tr>') > 0) + '|' +"
                  " (t.indexOf('CERT_STATUS_AUTHORITY_INVALID<br/>') > 0) + '|');</script>"
                  "</body></html>");
  zavtest::FakeService tls;
  ASSERT_TRUE(tls.StartTls(zavtest::kTestServerKeyPem, zavtest::kTestServerCertPem));
  const std::string url = tls.BaseUrl() + "page.html";
  RefPtr<RootWindow> w = manager()->CreateRootWindow(false, false, false, {0, 0, 700, 450}, url);
  EXPECT_TRUE(WaitConsole("CE|" + url + "|-202|true|true|true|")) << Console();
  // The load has to end at the certificate: the server must not have seen any request, not even
  // one whose answer was then thrown away.
  EXPECT_TRUE(tls.Requests().empty()) << "a request went past the refused certificate";
  w->Close(true);
}

TEST_F(RootWindowWebkit, PopupsLeaveOnlyAsWebAddresses) {
  std::vector<std::string> launched;
  ClientHandler::SetUriLauncherForTesting([&](const std::string& uri) {
    launched.push_back(uri);
    return true;
  });
  // Each row's id is the address it opens, and the rows are 100 pixels high, so a click at y 50
  // asks for the local file and one at y 150 for the web address.
  dir_->WriteFile("rorivivozu/popup.html",
                  std::string(kPageHead) +
                      "<body onload=\"console.log('popup-ready')\" "
                      "onclick=\"console.log('click:' + event.target.textContent); "
                      "if (event.target.id) window.open(event.target.id)\">"
                      "<div id='file:///etc/hostname' "
                      "style='height:100px;background:#ccc'>file</div>"
                      "<div id='http://127.0.0.1:9/x' "
                      "style='height:100px;background:#aaa'>web</div>"
                      "</body></html>");
  RefPtr<RootWindow> window = OpenMain("popup.html", "popup-ready");
  engine::Rect r = engine::GetWindowBounds(window->GetBrowser());
  Pointer pointer;
  pointer.Click(r.x + 50, r.y + 50);
  pointer.Click(r.x + 50, r.y + 150);
  engine::RunMessageLoopUntil([&] { return !launched.empty(); }, 3000);
  // The wait above ends with the first launch. This gives a second, unwanted one time to arrive
  // before the list is compared as a whole.
  Pump(300);
  EXPECT_EQ(launched, (std::vector<std::string>{"http://127.0.0.1:9/x"})) << Console();
  EXPECT_EQ(manager()->window_count(), 1u);  // no program window for a page's popup

  // In debug mode a popup opens as a program window with the desktop's frame and controls.
  WritePlainPage();
  runner_->SetDebugMode(true);
  dir_->WriteFile("rorivivozu/popup2.html",
                  std::string(kPageHead) +
                      "<body onload=\"console.log('popup2-ready')\" "
                      "onclick=\"window.open('http://webapps/rorivivozu/plain.html?pop')\">"
                      "</body></html>");
  window->GetBrowser()->GetMainFrame()->LoadURL("http://webapps/rorivivozu/popup2.html");
  ASSERT_TRUE(WaitConsole("popup2-ready"));
  Pump(200);
  pointer.Click(r.x + 300, r.y + 300);
  EXPECT_TRUE(WaitConsole("plain-ready:?pop"));
  EXPECT_EQ(manager()->window_count(), 2u);
  // Still the one launch from before: in debug mode the popup became a window of the program and
  // was not passed to the launcher as well.
  EXPECT_EQ(launched.size(), 1u);
  runner_->SetDebugMode(false);
}

TEST_F(RootWindowWebkit, DragAreaMovesTheWindowAndCutOutsDoNot) {
  dir_->WriteFile("rorivivozu/drag.html",
                  std::string(kPageHead) +
                      "<body onload=\"console.log('drag-ready')\">"
                      "<div data-app-region=drag style='height:40px;background:#36c'>"
                      "<span data-app-region=no-drag style='float:right;width:100px;height:40px;"
                      "background:#c33'></span></div></body></html>");
  RefPtr<RootWindow> window = OpenMain("drag.html", "drag-ready");
  RefPtr<engine::Browser> b = window->GetBrowser();
  ASSERT_TRUE(
      engine::RunMessageLoopUntil([&] { return engine::IsInDraggableRegion(b, 100, 20); }, 3000));
  // The cut-out floats right with a width of 100, so in a window 700 wide it covers x from 600 to
  // 700. The point at x 650 lies in the strip but inside the cut-out.
  EXPECT_FALSE(engine::IsInDraggableRegion(b, 650, 20));
  EXPECT_FALSE(engine::IsInDraggableRegion(b, 100, 200));

  Pointer pointer;
  // Drags from a point of the window and returns how far the window moved. It reads the bounds
  // anew every time, because an earlier drag may have left the window elsewhere.
  auto drag = [&](int from_x, int from_y) {
    engine::Rect start = engine::GetWindowBounds(b);
    pointer.MoveTo(start.x + from_x, start.y + from_y);
    pointer.Button(true);
    // Moves in five steps of 30 and 16 pixels while the button is down, 150 and 80 in all, so the
    // window manager sees a movement and not a jump. That sum is what the window must have moved,
    // give or take 3.
    for (int i = 1; i <= 5; ++i)
      pointer.MoveTo(start.x + from_x + i * 30, start.y + from_y + i * 16);
    pointer.Button(false);
    Pump(300);
    engine::Rect end = engine::GetWindowBounds(b);
    return std::make_pair(end.x - start.x, end.y - start.y);
  };
  auto moved = drag(100, 20);
  EXPECT_NEAR(moved.first, 150, 3);
  EXPECT_NEAR(moved.second, 80, 3);
  EXPECT_EQ(drag(650, 20), std::make_pair(0, 0));   // the cut-out
  EXPECT_EQ(drag(100, 200), std::make_pair(0, 0));  // the page below
}

TEST_F(RootWindowWebkit, HandedOverTokenReachesTheCoreAndRaisesTheMainWindow) {
  ASSERT_TRUE(manager()->listening_for_hand_over());
  WritePlainPage();
  RefPtr<RootWindow> window = OpenMain("plain.html?token", "plain-ready:?token");
  engine::ShowWindow(window->GetBrowser(), engine::ShowState::kMinimized);
  Pump(300);
  std::string bytes;
  // Writes each character as two bytes, low byte first, and ends with a two-byte zero. "tok-42"
  // makes 12 bytes and the end mark 2, so 14 are sent. This works for plain ASCII tokens, where
  // the high byte is 0.
  for (char c : std::string("tok-42")) bytes += c, bytes += '\0';
  bytes += std::string(2, '\0');
  EXPECT_EQ(platform::SendWindowMessage(kMainWindowClass, kMainWindowTitle, kTokenHandOverCode,
                                        bytes.data(), bytes.size(), 15000),
            platform::SendResult::kDelivered);
  // The window was minimised first so that raising it is a change that can be seen. The token is
  // read after that, when the message has been dealt with.
  EXPECT_TRUE(engine::RunMessageLoopUntil(
      [&] { return engine::GetShowState(window->GetBrowser()) == engine::ShowState::kNormal; },
      3000));
  EXPECT_EQ(runner_->GetArgToken(), "tok-42");
  // Another code changes nothing.
  platform::SendWindowMessage(kMainWindowClass, kMainWindowTitle, 1080, bytes.data(), bytes.size(),
                              5000);
  Pump(100);
  EXPECT_EQ(runner_->GetArgToken(), "tok-42");
}

TEST_F(RootWindowWebkit, HandedOverTokenStartsTheSignInPageThatShows) {
  ASSERT_TRUE(manager()->listening_for_hand_over());
  // Stand-ins for the sign-in page and another page of the program: each counts the calls.
  const std::string counter =
      "<script>var calls = 0; window.zavSignIn = {handedOver: function() {"
      "console.log('%s:' + (++calls)); }};</script>";
  auto page = [&](const char* marker, const char* ready) {
    std::string script = counter;
    // Puts the marker in place of the two characters "%s" in a copy of the template, so both pages
    // count in the same way but log under different names.
    script.replace(script.find("%s"), 2, marker);
    return std::string(kPageHead) + "<body onload=\"console.log('" + ready + "')\">" + script +
           "</body></html>";
  };
  dir_->WriteFile("rorivivozu/index.html", page("handed-over", "index-ready"));
  dir_->WriteFile("rorivivozu/other.html", page("wrong-page", "other-ready"));
  WritePlainPage();
  // An empty token yields just the two-byte end mark, which raises the window without handing
  // anything over.
  auto hand_over = [](const std::string& token) {
    std::string bytes;
    for (char c : token) bytes += c, bytes += '\0';
    bytes += std::string(2, '\0');
    return platform::SendWindowMessage(kMainWindowClass, kMainWindowTitle, kTokenHandOverCode,
                                       bytes.data(), bytes.size(), 15000);
  };

  RefPtr<RootWindow> window = OpenMain("index.html?first", "index-ready");
  RefPtr<engine::Browser> b = window->GetBrowser();
  // Only raising the window asks nothing of the page; each token does.
  EXPECT_EQ(hand_over(""), platform::SendResult::kDelivered);
  EXPECT_EQ(hand_over("tok-7"), platform::SendResult::kDelivered);
  EXPECT_TRUE(WaitConsole("handed-over:1")) << Console();
  EXPECT_EQ(runner_->GetArgToken(), "tok-7");
  // These characters would end a string or a script element if the token were pasted into script
  // text. The token must reach the runner unchanged, and the page must still get its call.
  EXPECT_EQ(hand_over("\"'</script>"), platform::SendResult::kDelivered);
  EXPECT_TRUE(WaitConsole("handed-over:2")) << Console();
  EXPECT_EQ(runner_->GetArgToken(), "\"'</script>");

  // Another page of the program is not the sign-in page: it is not asked.
  b->GetMainFrame()->LoadURL("http://webapps/rorivivozu/other.html");
  ASSERT_TRUE(WaitConsole("other-ready"));
  // The window comes back up in the same task that would ask the page.
  engine::ShowWindow(b, engine::ShowState::kMinimized);
  ASSERT_TRUE(engine::RunMessageLoopUntil(
      [&] { return engine::GetShowState(b) == engine::ShowState::kMinimized; }, 3000));
  EXPECT_EQ(hand_over("tok-8"), platform::SendResult::kDelivered);
  EXPECT_TRUE(engine::RunMessageLoopUntil(
      [&] { return engine::GetShowState(b) == engine::ShowState::kNormal; }, 3000));
  EXPECT_EQ(runner_->GetArgToken(), "tok-8");
  // What the page logged before the next load has reached the log by the time it loads.
  b->GetMainFrame()->LoadURL("http://webapps/rorivivozu/plain.html?end");
  ASSERT_TRUE(WaitConsole("plain-ready:?end"));
  // Two calls in all, from the two tokens sent while the sign-in page showed. A third would mean
  // that the empty hand-over had called the page too, which the waits above would not notice.
  EXPECT_EQ(Count(Console(), "handed-over:"), 2u) << Console();
  EXPECT_EQ(Count(Console(), "wrong-page:"), 0u) << Console();
  // The runner and the program folder outlive this test and SetUp resets neither the token nor the
  // pages, so both are cleaned up here.
  runner_->ClearArgToken();
  DeleteDirectoryTree(dir_->Join("rorivivozu/index.html"));
}

TEST_F(RootWindowWebkit, LinkWindowHasAFrameAndLoadsWhatIsTypedIntoItsAddressField) {
  WritePlainPage();
  RefPtr<RootWindow> link = manager()->CreateRootWindow(
      true, false, true, engine::Rect(), "http://webapps/rorivivozu/plain.html?first");
  ASSERT_TRUE(WaitConsole("plain-ready:?first"));
  GtkWindow* top = ToplevelOf(link->GetBrowser());
  ASSERT_TRUE(top);
  EXPECT_TRUE(gtk_window_get_decorated(top));
  GtkWidget* entry = FindWidget(GTK_WIDGET(top), GTK_TYPE_ENTRY);
  ASSERT_TRUE(entry);
  // Looks for the end of the address only, so the check does not depend on the scheme under which
  // the field shows it.
  EXPECT_NE(std::string(gtk_entry_get_text(GTK_ENTRY(entry))).find("plain.html?first"),
            std::string::npos);
  gtk_entry_set_text(GTK_ENTRY(entry), "http://webapps/rorivivozu/plain.html?typed");
  // GTK emits this signal when Enter is pressed in the field, so the window's own handler runs as
  // it would for a user.
  g_signal_emit_by_name(entry, "activate");
  EXPECT_TRUE(WaitConsole("plain-ready:?typed"));
  GtkWidget* back = FindWidget(GTK_WIDGET(top), GTK_TYPE_BUTTON);  // the first button
  ASSERT_TRUE(back);
  // The typed address is the second page of this window, so there is now one to go back to and the
  // button has to become usable.
  EXPECT_TRUE(engine::RunMessageLoopUntil([&] { return gtk_widget_get_sensitive(back); }, 3000));
}

TEST_F(RootWindowWebkit, RendererCrashReloadsTheStartPageOrOffersToWhenItWasShowing) {
  WritePlainPage();
  RefPtr<RootWindow> window = OpenMain("plain.html?start", "plain-ready:?start");
  RefPtr<engine::Browser> b = window->GetBrowser();
  // The start page itself ended: a notice with a button instead of a dead window.
  ASSERT_GT(KillWebProcesses(), 0);
  ASSERT_TRUE(engine::RunMessageLoopUntil(
      [&] { return b->GetMainFrame()->GetURL() == kRendererCrashAddress; }, 10000))
      << b->GetMainFrame()->GetURL();
  // Still one load: the start page must not have come back by itself, as a page that ends its
  // process each time would then be reloaded without end.
  EXPECT_EQ(Count(Console(), "plain-ready:?start"), 1u);
  // The user presses the button in the middle of the window.
  engine::Rect r = engine::GetWindowBounds(b);
  Pointer pointer;
  ASSERT_TRUE(engine::RunMessageLoopUntil(
      [&] {
        // Clicks again on every check, because the notice page may have its address before its
        // button can take a click. The wait ends when the start page has loaded for the second
        // time.
        pointer.Click(r.x + r.width / 2, r.y + r.height / 2 + 20);
        return Count(Console(), "plain-ready:?start") == 2;
      },
      10000))
      << Console() << "\nURL: " << b->GetMainFrame()->GetURL();

  // Another page ended: the start page comes back at once.
  b->GetMainFrame()->LoadURL("http://webapps/rorivivozu/plain.html?other");
  ASSERT_TRUE(WaitConsole("plain-ready:?other"));
  ASSERT_GT(KillWebProcesses(), 0);
  // Two loads of the start page are in the log already, so the third is the one that follows the
  // end of the other page, with no click in between.
  EXPECT_TRUE(engine::RunMessageLoopUntil(
      [] { return Count(Console(), "plain-ready:?start") == 3; }, 10000))
      << Console();
}

TEST_F(RootWindowWebkit, BackgroundColourShowsWherePagesPaintNothing) {
  // Set before the window is opened, so the colour is in place when its browser is made. The
  // context is shared by the suite, which is why white is put back once the page is up.
  context_->background = 0xFF336699;
  dir_->WriteFile("rorivivozu/bare.html", std::string(kPageHead) +
                                              "<body onload=\"console.log('bare-ready')\">"
                                              "</body></html>");
  RefPtr<RootWindow> window = OpenMain("bare.html", "bare-ready");
  context_->background = 0xFFFFFFFF;
  engine::Rect r = engine::GetWindowBounds(window->GetBrowser());
  guchar rgb[3] = {0, 0, 0};
  EXPECT_TRUE(engine::RunMessageLoopUntil(
      [&] {
        GdkPixbuf* shot =
            gdk_pixbuf_get_from_window(gdk_get_default_root_window(), r.x + 350, r.y + 225, 1, 1);
        if (!shot) return false;
        memcpy(rgb, gdk_pixbuf_get_pixels(shot), 3);
        g_object_unref(shot);
        // The colour 0xFF336699 is opaque with red 0x33, green 0x66 and blue 0x99. A single pixel
        // in the middle of the window, 350 by 225, is enough as the page paints nothing.
        return rgb[0] == 0x33 && rgb[1] == 0x66 && rgb[2] == 0x99;
      },
      5000))
      << int(rgb[0]) << "," << int(rgb[1]) << "," << int(rgb[2]);
}

TEST_F(RootWindowWebkit, CursorChangeDisabledKeepsTheDesktopsCursor) {
  dir_->WriteFile("rorivivozu/cursor.html",
                  std::string(kPageHead) +
                      "<body onload=\"console.log('cursor-ready:' + location.search)\">"
                      "<div style='cursor:pointer;height:100%'></div></body></html>");
  Pointer pointer;
  struct Case {
    bool disabled;
    const char* query;
  } cases[] = {{false, "?enabled"}, {true, "?disabled"}};
  for (const Case& c : cases) {
    engine::RefPtr<engine::CommandLine> line = engine::CommandLine::Create();
    if (c.disabled) line->AppendSwitch("mouse-cursor-change-disabled");
    ClientAppBrowser app;
    // Run before the window opens, with or without the switch, so the setting is in force when the
    // page first asks for a cursor.
    app.OnBeforeCommandLineProcessing("", line);
    RefPtr<RootWindow> window =
        OpenMain(std::string("cursor.html") + c.query, std::string("cursor-ready:") + c.query);
    GtkWindow* top = ToplevelOf(window->GetBrowser());
    ASSERT_TRUE(top);
    // Registered by WebKit once a view exists.
    GType view_type = g_type_from_name("WebKitWebView");
    ASSERT_NE(view_type, 0u);
    GtkWidget* view = FindWidget(GTK_WIDGET(top), view_type);
    ASSERT_TRUE(view && gtk_widget_get_window(view));
    // Every cursor the page sets is seen here, after the layer had its say.
    int changes = 0;
    // The swapped form passes the counter as the handler's first argument. The plus sign turns the
    // lambda into an ordinary function pointer, which the G_CALLBACK cast needs.
    gulong watch = g_signal_connect_swapped(gtk_widget_get_window(view), "notify::cursor",
                                            G_CALLBACK(+[](int* n) { ++*n; }), &changes);
    engine::Rect r = engine::GetWindowBounds(window->GetBrowser());
    bool seen = engine::RunMessageLoopUntil(
        [&] {
          pointer.MoveTo(r.x + 100 + changes % 2, r.y + 200);
          return changes > 0;
        },
        5000);
    EXPECT_TRUE(seen) << c.query;
    // A window with no cursor of its own takes its parent's, so null means the desktop's cursor
    // stayed. With the switch the page's wish must have been seen and then undone, which is why
    // the wait for a change comes first.
    EXPECT_EQ(gdk_window_get_cursor(gtk_widget_get_window(view)) == nullptr, c.disabled) << c.query;
    // The handler writes to a counter that lives for one round of the loop, so it is removed
    // before the window is closed and the counter goes away.
    g_signal_handler_disconnect(gtk_widget_get_window(view), watch);
    window->Close(true);
    ASSERT_TRUE(engine::RunMessageLoopUntil([&] { return manager()->window_count() == 0; }, 5000));
  }
  // Runs the setup once more with an empty command line, so the setting from the last case does
  // not stay on for later tests.
  ClientAppBrowser().OnBeforeCommandLineProcessing("", engine::CommandLine::Create());
}

// What a page's own script or a frame of another origin does to forge the shell's page reports:
// every way it might reach the report channel, then a console line saying what it found.
const char kForgeScript[] =
    "function forge(tag) {"
    "  var found = [];"
    "  var fake = [{kind: 'drag', regions: [{x: 0, y: 0, w: 5000, h: 5000, drag: true}]},"
    "              {kind: 'focus', editable: true},"
    "              {kind: 'console', message: 'forged-record', source: 'forged', line: 1}];"
    "  var tries = [function() { return window.webkit.messageHandlers.zavShell; },"
    "               function() { return top.webkit.messageHandlers.zavShell; },"
    "               function() { return parent.webkit.messageHandlers.zavShell; }];"
    "  tries.forEach(function(t) {"
    "    var ch = null;"
    "    try { ch = t(); } catch (e) {}"
    "    if (ch) { found.push('channel'); fake.forEach(function(m) { ch.postMessage(m); }); }"
    "  });"
    "  [window, top, parent].forEach(function(w) {"
    "    var report = null;"
    "    try { report = w.zavShellReport; } catch (e) {}"
    "    if (typeof report === 'function') {"
    "      found.push('report');"
    "      report('drag', false, '0,0,5000,5000,1'); report('focus', true, '');"
    "    }"
    "  });"
    "  try { top.postMessage(fake[0], '*'); } catch (e) {}"
    "  console.log(tag + ':' + (found.join(',') || 'none'));"
    "}";

// Runs the script above both in a page of the program and in a frame from the fake service. It
// then checks each of the three kinds of report: drag areas, console records and focus.
TEST_F(RootWindowWebkit, PageScriptsAndFramesOfAnotherOriginCannotForgeReports) {
  FakeService site;
  ASSERT_TRUE(site.Start());
  site.Override("child.html", [](const FakeRequest&, FakeService&) {
    return FakeReply::Status(200, std::string("<html><body><script>") + kForgeScript +
                                      "forge('child');</script></body></html>");
  });
  dir_->WriteFile(
      "rorivivozu/forge.html",
      std::string(kPageHead) + "<body><div id=real style='height:40px'></div>" +
          "<iframe id=f style='width:300px;height:100px'></iframe><script>" + kForgeScript +
          "forge('page');"
          "window.addEventListener('message', function() {});"
          "document.getElementById('f').onload = function() {"
          "  document.getElementById('real').setAttribute('data-app-region', 'drag'); };"
          "document.getElementById('f').src = '" +
          site.BaseUrl() + "child.html';</script></body></html>");
  // The marker includes the result: had the page's script found a way to the channel, it would log
  // something other than "none" and this wait would run out.
  RefPtr<RootWindow> window = OpenMain("forge.html", "page:none");
  RefPtr<engine::Browser> b = window->GetBrowser();
  ASSERT_TRUE(WaitConsole("child:none")) << Console();
  // The page's real drag area is reported after both tried: once it arrives, so would have
  // anything they had managed to send.
  ASSERT_TRUE(
      engine::RunMessageLoopUntil([&] { return engine::IsInDraggableRegion(b, 100, 20); }, 5000));
  // Both points lie inside the forged area of 5000 by 5000 but outside the page's real strip,
  // which is 40 high, so either would be draggable if a forged report had been accepted.
  EXPECT_FALSE(engine::IsInDraggableRegion(b, 100, 200));
  EXPECT_FALSE(engine::IsInDraggableRegion(b, 650, 400));
  EXPECT_EQ(Console().find("forged-record"), std::string::npos);
  EXPECT_EQ(Console().find("Source: forged"), std::string::npos);

  // No forged focus report either: outside a text field Space still never reaches the page.
  dir_->WriteFile("rorivivozu/forge_keys.html", std::string(kPageHead) + "<body><script>" +
                                                    kForgeScript +
                                                    "addEventListener('keydown', function(e) {"
                                                    "  console.log('key:' + e.keyCode); }, true);"
                                                    "forge('keys');</script></body></html>");
  b->GetMainFrame()->LoadURL("http://webapps/rorivivozu/forge_keys.html");
  ASSERT_TRUE(WaitConsole("keys:none")) << Console();
  GtkWindow* top = ToplevelOf(b);
  ASSERT_TRUE(top);
  Tap(top, GDK_KEY_space);
  // Sent after the Space, so its record shows that the log has caught up and that a record for the
  // Space would have come by then.
  Tap(top, GDK_KEY_a);
  ASSERT_TRUE(WaitConsole("key:65"));
  EXPECT_EQ(Console().find("key:32"), std::string::npos);
}

TEST_F(RootWindowWebkit, ConsoleRecordsComeFromTheWebProcessWithTheRealSource) {
  // What the web process saw: the lines WebKit reports (also through a page's own wrapper of
  // console.log), a frame's record under the page it belongs to, and a text of 100,000
  // characters cut at 64 KiB instead of flooding the log.
  dir_->WriteFile("rorivivozu/console_child.html",
                  "<html><body><script>\nconsole.warn('child-line');\n</script></body></html>");
  const std::string long_text(100000, 'x');
  dir_->WriteFile("rorivivozu/console.html",
                  std::string(kPageHead) +
                      "<body><script>\n"
                      "console.error('page-line');\n"
                      "var original = console.log;\n"
                      "console.log = function(t) { original.call(console, t); };\n"
                      "console.log('" +
                      long_text +
                      "');\n"
                      "</script><iframe src='console_child.html'></iframe></body></html>");
  // The frame's line is taken as the marker because the frame comes after the page's script, whose
  // records are therefore already made.
  RefPtr<RootWindow> window = OpenMain("console.html", "child-line");
  std::string log = Console();
  const std::string page = "\r\nSource: vidavo://webapps/rorivivozu/console.html\r\nLine: ";
  // Shortens the log for the failure messages: everything from the long run of "x" onwards is
  // replaced by "<long>", while the checks themselves use the full text.
  size_t long_at = log.find(std::string(1000, 'x'));
  std::string shown = long_at == std::string::npos ? log : log.substr(0, long_at) + "<long>";
  EXPECT_NE(log.find("Message: page-line" + page + "2\r\n"), std::string::npos) << shown;
  EXPECT_NE(log.find("Message: child-line" + page), std::string::npos) << shown;
  EXPECT_NE(log.find("Message: " + std::string(64 * 1024, 'x') + page + "4\r\n"), std::string::npos)
      << shown;
}

TEST_F(RootWindowWebkit, DragAreasOfAPageFromElsewhereAreIgnored) {
  FakeService site;
  ASSERT_TRUE(site.Start());
  site.Override("drag.html", [](const FakeRequest&, FakeService&) {
    return FakeReply::Status(
        200,
        "<html><body style='margin:0'><div data-app-region=drag style='height:400px'>"
        "</div><script>console.log('foreign-drag-ready')</script></body></html>");
  });
  dir_->WriteFile("rorivivozu/own_drag.html",
                  std::string(kPageHead) +
                      "<body><div data-app-region=drag style='height:40px'></div>"
                      "<script>console.log('own-drag-ready')</script></body></html>");
  RefPtr<RootWindow> window = OpenMain("own_drag.html", "own-drag-ready");
  RefPtr<engine::Browser> b = window->GetBrowser();
  // Shows first that drag areas work in this window. Without that, finding none after the change
  // of page would prove nothing.
  ASSERT_TRUE(
      engine::RunMessageLoopUntil([&] { return engine::IsInDraggableRegion(b, 100, 20); }, 5000));
  // The same window on another site's page: that page's marks move nothing, and the program
  // page's areas are gone with it.
  b->GetMainFrame()->LoadURL(site.BaseUrl() + "drag.html");
  ASSERT_TRUE(WaitConsole("foreign-drag-ready")) << Console();
  EXPECT_TRUE(
      engine::RunMessageLoopUntil([&] { return !engine::IsInDraggableRegion(b, 100, 20); }, 5000));
  // This point lies in the 400 pixels the other site's page marks, but below the strip of 40 the
  // program's page had, so it tests the foreign mark alone.
  EXPECT_FALSE(engine::IsInDraggableRegion(b, 100, 200));
}

TEST_F(RootWindowWebkit, ClickedNewWindowLinksOpenLinkWindows) {
  std::vector<std::string> launched;
  ClientHandler::SetUriLauncherForTesting([&](const std::string& uri) {
    launched.push_back(uri);
    return true;
  });
  WritePlainPage();
  // Links that open in a new window, one a row. (A page's window.open is a popup:
  // PopupsLeaveOnlyAsWebAddresses.)
  dir_->WriteFile("rorivivozu/links.html",
                  std::string(kPageHead) +
                      "<body onload=\"console.log('links-ready')\">"
                      "<style>a{display:block;height:100px}</style>"
                      "<a target=_blank href='plain.html?link'>program page</a>"
                      "<a target=_blank href='file:///etc/hostname'>file</a>"
                      "</body></html>");
  RefPtr<RootWindow> window = OpenMain("links.html", "links-ready");

  // The user's click on a link opens a link window: framed, with the navigation bar.
  engine::Rect r = engine::GetWindowBounds(window->GetBrowser());
  Pointer pointer;
  // The rows are 100 pixels high, so y 50 falls on the link to the program's page, and y 150
  // further down on the link to the file.
  pointer.Click(r.x + 40, r.y + 50);
  ASSERT_TRUE(WaitConsole("plain-ready:?link")) << Console();
  ASSERT_EQ(manager()->window_count(), 2u);
  RefPtr<RootWindow> link;
  // The test was not handed this window, so it tries browser identifiers in turn until one belongs
  // to a window other than the first.
  for (int id = 1; id < 1000 && !link; ++id) {
    RefPtr<RootWindow> w = manager()->GetWindowForBrowser(id);
    if (w && w.get() != window.get()) link = w;
  }
  ASSERT_TRUE(link);
  EXPECT_TRUE(link->with_frame());
  GtkWindow* top = ToplevelOf(link->GetBrowser());
  ASSERT_TRUE(top);
  EXPECT_TRUE(FindWidget(GTK_WIDGET(top), GTK_TYPE_ENTRY));
  link->Close(true);
  ASSERT_TRUE(engine::RunMessageLoopUntil([&] { return manager()->window_count() == 1; }, 5000));

  // A clicked link to a local file opens nothing and goes nowhere.
  engine::PresentWindow(window->GetBrowser());
  Pump(200);
  pointer.Click(r.x + 40, r.y + 150);
  // The click is over once the page has seen it.
  window->GetBrowser()->GetMainFrame()->LoadURL("http://webapps/rorivivozu/plain.html?after");
  ASSERT_TRUE(WaitConsole("plain-ready:?after"));
  EXPECT_EQ(manager()->window_count(), 1u);
  // Neither click may have reached the launcher: the program's page opened as a window, and the
  // local file must not be passed to the desktop either.
  EXPECT_TRUE(launched.empty());
}

TEST_F(RootWindowWebkit, SpaceReachesTextFieldsInsideFramesOfThePage) {
  // The focus report comes from the top document only; a field inside a frame still counts,
  // whether the frame is the program's (looked into) or another site's (cannot be seen into,
  // so its fields get the keys as in any browser).
  FakeService site;
  ASSERT_TRUE(site.Start());
  // One text serves both frames. Each page defines TAG before including it, so the log tells which
  // frame took the focus or the key.
  const std::string field =
      "<input id=t style='position:absolute;left:0;top:0;width:200px;height:40px'><script>"
      "var t = document.getElementById('t');"
      "t.addEventListener('focus', function() { console.log(TAG + '-focused'); });"
      "addEventListener('keydown', function(e) { console.log(TAG + '-key:' + e.keyCode); });"
      "</script>";
  site.Override("field.html", [field](const FakeRequest&, FakeService&) {
    return FakeReply::Status(
        200, "<html><body><script>var TAG='foreign';</script>" + field + "</body></html>");
  });
  dir_->WriteFile("rorivivozu/own_field.html",
                  "<html><body><script>var TAG='own';</script>" + field + "</body></html>");
  dir_->WriteFile("rorivivozu/frames.html",
                  std::string(kPageHead) +
                      "<body style='margin:0'>"
                      "<iframe src='own_field.html' style='border:0;width:300px;height:100px'>"
                      "</iframe><br><iframe src='" +
                      site.BaseUrl() +
                      "field.html' style='border:0;width:300px;height:100px'></iframe>"
                      "<script>onload = function() { console.log('frames-ready'); };</script>"
                      "</body></html>");
  RefPtr<RootWindow> window = OpenMain("frames.html", "frames-ready");
  GtkWindow* top = ToplevelOf(window->GetBrowser());
  ASSERT_TRUE(top);
  engine::Rect r = engine::GetWindowBounds(window->GetBrowser());
  Pointer pointer;
  struct Case {
    const char* tag;
    // The heights to click at. The first frame is 100 pixels high with its field at the top, so 20
    // hits it; 124 falls just below that, inside the 40-pixel field at the top of the second
    // frame.
    int y;
  } cases[] = {{"own", 20}, {"foreign", 124}};
  for (const Case& c : cases) {
    const std::string tag = c.tag;
    pointer.Click(r.x + 50, r.y + c.y);
    ASSERT_TRUE(WaitConsole(tag + "-focused")) << Console();
    // The report follows the focus; a letter after the Space shows the keys arrived.
    EXPECT_TRUE(engine::RunMessageLoopUntil(
        [&] {
          // Sends the Space again on every check, because one sent before the shell has heard of
          // the new focus may be held back. One that arrives is enough.
          Tap(top, GDK_KEY_space);
          return Console().find(tag + "-key:32") != std::string::npos;
        },
        5000))
        << tag;
  }
}

}  // namespace
}  // namespace zavenko
