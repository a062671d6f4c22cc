// The off-screen mode for real: the main window's page rendered off screen by WebKitGTK and
// shown through the GL view window (Mesa's software GL under Xvfb with openbox), driven by
// real X input through XTest. Pages report what they saw through console messages, which the
// shell writes to "console.log".
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "browser/browser_window.h"
#include "browser/main_context.h"
#include "browser/main_message_loop.h"
#include "browser/root_window_manager.h"
#include "engine/app.h"
#include "engine/window.h"
#include "platform/window_message.h"
#include "tests/browser/window_test_context.h"
#include "tests/support/exam_window_receiver.h"
#include "tests/support/temp_dir.h"
#include "zavenko/bridge/zav_scheme.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/command_line_token.h"
#include "zavenko/util/exam_window_notice.h"
#include "zavenko/util/file_util.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef RootWindow
#undef Status

namespace zavenko {
namespace {

using engine::RefPtr;
using TestContext = WindowTestContext;

// Runs the message loop for the whole of ms, since the condition is never met. It is for giving
// events time to be handled, and for checks that something did not happen, which no condition can
// wait for.
void Pump(int ms) {
  engine::RunMessageLoopUntil([] { return false; }, ms);
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Real input through the X server.
class XInput {
 public:
  // A connection of its own to the display named by the environment, apart from GTK's. What is
  // sent here comes back to the shell through the X server, as a user's input would.
  XInput() : display_(XOpenDisplay(nullptr)) {}
  ~XInput() {
    if (display_) XCloseDisplay(display_);
  }
  // x and y are screen coordinates, so the tests add the window's origin from Bounds() to a point
  // of the page. The -1 stands for the screen the pointer is on.
  void MoveTo(int x, int y) {
    XTestFakeMotionEvent(display_, -1, x, y, 0);
    // Xlib keeps requests in a buffer. Without the flush the server would know nothing of the
    // motion while Pump waits for its effect.
    XFlush(display_);
    Pump(40);
  }
  // Button 1 is the left one. X reports a wheel notch as a button too, so a press and release of 5
  // is one step down.
  void Button(unsigned button, bool down) {
    XTestFakeButtonEvent(display_, button, down ? True : False, 0);
    XFlush(display_);
    Pump(40);
  }
  void Click(int x, int y) {
    MoveTo(x, y);
    Button(1, true);
    Button(1, false);
  }
  // For ASCII the keysym has the character's own code, so the cast is enough. No modifier is
  // pressed: only characters that need no Shift come out as given, and "A" would arrive as "a".
  void Type(const std::string& text) {
    for (char c : text) {
      KeyCode code = XKeysymToKeycode(display_, static_cast<KeySym>(c));
      XTestFakeKeyEvent(display_, code, True, 0);
      XTestFakeKeyEvent(display_, code, False, 0);
      XFlush(display_);
      Pump(30);
    }
  }

 private:
  Display* display_;
};

// Without margins a point of the page is the same point of the view, and the full height lets
// percentage sizes fill it. The html element is left open here; each page's own text brings the
// body and the closing tags.
const char kPageHead[] =
    "<!DOCTYPE html><html><head><meta charset=utf-8><style>html,body{margin:0;height:100%}"
    "</style></head>";

// What the screen shows at a point, as 0xRRGGBB.
uint32_t ScreenPixel(int x, int y) {
  // Taken from the root window, so it is what a user would see: popups and other windows lying
  // over the page are in it.
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, 1, 1);
  // Has its top byte set, which no 0xRRGGBB value has, so a failed shot cannot equal a colour that
  // a test waits for.
  if (!shot) return 0xFFFFFFFF;
  const guchar* p = gdk_pixbuf_get_pixels(shot);
  uint32_t rgb = (p[0] << 16) | (p[1] << 8) | p[2];
  g_object_unref(shot);
  return rgb;
}

// The engine, the manager and the temporary directory are made once and shared by the suite
// through static members, as gtest builds a new fixture object for each test. A test therefore has
// to leave no window and no log lines behind that the next one could take for its own.
class OsrWindowWebkit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    exam_ = new zavtest::ExamWindowReceiver();
    // One directory serves as the runner's application directory, holds the test pages and
    // receives the console log. It is made before its users and deleted after them.
    dir_ = new zavtest::TempDir();
    runner_ = new ZavRunner();
    runner_->SetAppDir(dir_->path());
    context_ = new TestContext(dir_->path());
    ok_ = StartWindowEngine(ZAV_WEBEXT_DIR, *dir_);
    if (!ok_) return;
    context_->manager = std::make_unique<RootWindowManager>(true);
  }
  static void TearDownTestSuite() {
    if (ok_) {
      // The manager goes while the engine still runs. It exists only if the engine started, hence
      // the check of ok_.
      context_->manager.reset();
      engine::Shutdown();
    }
    delete context_;
    delete runner_;
    delete dir_;
    delete exam_;
  }
  void SetUp() override {
    ASSERT_TRUE(ok_) << "no display: run under xvfb-run with openbox";
    // Removes the last test's messages. Otherwise WaitConsole could find an old marker at once and
    // the test would go on before its page is ready.
    DeleteDirectoryTree(dir_->Join("console.log"));
  }
  void TearDown() override {
    // Closing takes turns of the message loop, so the window is asked again every 100 ms, for 5
    // seconds at most. This also clears up after a test that an assertion ended early.
    for (int i = 0; i < 50 && manager()->window_count() > 0; ++i) {
      if (RefPtr<RootWindow> w = manager()->GetMainWindow()) w->Close(true);
      Pump(100);
    }
  }
  static RootWindowManager* manager() { return context_->manager.get(); }
  // Reads the whole log anew on each call. A failed read is not reported: the log was deleted
  // before the test and comes back only with a message, and waiting callers simply ask again.
  static std::string Console() {
    std::string text;
    ReadFileToString(dir_->Join("console.log"), text);
    return text;
  }
  // Looks for the marker anywhere in the log, so the start of a message is enough:
  // "quarters-ready" also finds "quarters-ready size:466x300".
  static bool WaitConsole(const std::string& marker, int timeout_ms = 10000) {
    return engine::RunMessageLoopUntil([&] { return Console().find(marker) != std::string::npos; },
                                       timeout_ms);
  }
  // The page must log the text given as ready, usually from its onload. If it never does, the test
  // is marked as failed but goes on, so callers check the window and its browser themselves before
  // using them.
  static RefPtr<RootWindow> Open(const std::string& name, const std::string& html,
                                 const std::string& ready, bool osr) {
    dir_->WriteFile("rorivivozu/" + name, std::string(kPageHead) + html);
    RefPtr<RootWindow> w =
        manager()->CreateRootWindow(false, osr, false, {0, 0, kLoggedOutWidth, kLoggedOutHeight},
                                    "http://webapps/rorivivozu/" + name);
    EXPECT_TRUE(WaitConsole(ready)) << Console();
    // A loaded page is not yet a picture on the screen. The pause lets the window settle, and
    // checks of exact colours still begin with WaitPixel where a frame may be late.
    Pump(300);
    return w;
  }
  // In screen coordinates, as ScreenPixel and XInput::MoveTo take them. Ask again after a move or
  // a resize.
  static engine::Rect Bounds(const RefPtr<RootWindow>& w) {
    return engine::GetWindowBounds(w->GetBrowser());
  }
  // The colour must match exactly, so choose points well inside a plain area and not on a smoothed
  // edge or in a gradient.
  static bool WaitPixel(int x, int y, uint32_t rgb, int timeout_ms = 5000) {
    return engine::RunMessageLoopUntil([&] { return ScreenPixel(x, y) == rgb; }, timeout_ms);
  }

  static zavtest::ExamWindowReceiver* exam_;
  static zavtest::TempDir* dir_;
  static ZavRunner* runner_;
  static TestContext* context_;
  static bool ok_;
};
zavtest::ExamWindowReceiver* OsrWindowWebkit::exam_ = nullptr;
zavtest::TempDir* OsrWindowWebkit::dir_ = nullptr;
ZavRunner* OsrWindowWebkit::runner_ = nullptr;
TestContext* OsrWindowWebkit::context_ = nullptr;
bool OsrWindowWebkit::ok_ = false;

// Four coloured quarters, so that a picture upside down or shifted shows.
const char kQuarters[] =
    "<body onload=\"console.log('quarters-ready')\">"
    "<div style='position:absolute;left:0;top:0;width:50%;height:50%;background:#ff0000'></div>"
    "<div style='position:absolute;right:0;top:0;width:50%;height:50%;background:#00ff00'></div>"
    "<div style='position:absolute;left:0;bottom:0;width:50%;height:50%;background:#0000ff'></div>"
    "<div style='position:absolute;right:0;bottom:0;width:50%;height:50%;background:#ffff00'>"
    "</div></body></html>";

TEST_F(OsrWindowWebkit, ShowsThePageAsTheWindowedModeDoes) {
  // The first four points lie inside one quarter each. The last two lie one pixel to either side
  // of the centre of the 700 x 450 view, (350, 225), where a shift of a pixel or two would show.
  const struct {
    int x, y;
  } points[] = {{100, 100}, {600, 100}, {100, 350}, {600, 350}, {349, 224}, {351, 226}};
  // First index: 0 for the windowed mode, 1 for off screen.
  uint32_t seen[2][6] = {};
  for (int osr = 0; osr < 2; ++osr) {
    // Both rounds log the same marker. With the first round's log still there, the second would
    // not wait for its page.
    DeleteDirectoryTree(dir_->Join("console.log"));
    RefPtr<RootWindow> w = Open("quarters.html", kQuarters, "quarters-ready", osr == 1);
    ASSERT_TRUE(w && w->GetBrowser());
    engine::Rect r = Bounds(w);
    // The frame shows once painted: wait for the first quarter's colour.
    EXPECT_TRUE(WaitPixel(r.x + 100, r.y + 100, 0xFF0000)) << "osr " << osr;
    for (int i = 0; i < 6; ++i) seen[osr][i] = ScreenPixel(r.x + points[i].x, r.y + points[i].y);
    // The window must be gone before the next round, or the screen could still show the windowed
    // page where the off-screen one is measured.
    w->Close(true);
    engine::RunMessageLoopUntil([&] { return manager()->window_count() == 0; }, 5000);
  }
  const uint32_t expected[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
  // Fixed colours first, then the comparison: two modes that were wrong in the same way would pass
  // the comparison alone.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(seen[1][i], expected[i]) << "point " << i;
  for (int i = 0; i < 6; ++i) EXPECT_EQ(seen[1][i], seen[0][i]) << "point " << i;
}

// The view window draws its frames itself: uncovered, it shows the page again without the
// page painting anew, and resized, the page fills the new size.
TEST_F(OsrWindowWebkit, AViewUncoveredOrResizedShowsThePageAgain) {
  RefPtr<RootWindow> w = Open("quarters.html", kQuarters, "quarters-ready", true);
  ASSERT_TRUE(w && w->GetBrowser());
  engine::Rect r = Bounds(w);
  ASSERT_TRUE(WaitPixel(r.x + 100, r.y + 100, 0xFF0000));
  // A popup window is left alone by the window manager, so it lands exactly on the view without a
  // frame of its own.
  GtkWidget* cover = gtk_window_new(GTK_WINDOW_POPUP);
  gtk_window_move(GTK_WINDOW(cover), r.x, r.y);
  gtk_window_set_default_size(GTK_WINDOW(cover), r.width, r.height);
  gtk_widget_set_app_paintable(cover, TRUE);
  // The plus turns the lambda into a plain function pointer, which G_CALLBACK can cast. Returning
  // TRUE ends the drawing there, so nothing is painted over the black.
  g_signal_connect(cover, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer) {
                     cairo_set_source_rgb(cr, 0, 0, 0);
                     cairo_paint(cr);
                     return TRUE;
                   }),
                   nullptr);
  gtk_widget_show(cover);
  // Black has to be seen first. If the cover never showed, the wait for red below would be met by
  // the old picture and prove nothing.
  EXPECT_TRUE(WaitPixel(r.x + 100, r.y + 100, 0x000000)) << "the cover did not show";
  gtk_widget_destroy(cover);
  EXPECT_TRUE(WaitPixel(r.x + 100, r.y + 100, 0xFF0000)) << "the uncovered view stayed blank";
  EXPECT_EQ(ScreenPixel(r.x + r.width - 100, r.y + r.height - 100), 0xFFFF00u);

  // The signed-out window's size is fixed; this one may grow.
  engine::SetSizeLimits(w->GetBrowser(), 100, 100, 4000, 4000);
  w->SetBounds(r.x, r.y, r.width + 200, r.height + 100);
  // The result is not looked at here; the assertion on the width below fails with the actual
  // numbers if the time runs out.
  engine::RunMessageLoopUntil([&] { return Bounds(w).width == r.width + 200; }, 5000);
  engine::Rect big = Bounds(w);
  ASSERT_EQ(big.width, r.width + 200);
  // The quarters meet in the middle of the larger view.
  EXPECT_TRUE(WaitPixel(big.x + big.width - 20, big.y + big.height - 20, 0xFFFF00));
  // In the same example this is (440, 265), left of and above the new centre (450, 275) but in the
  // yellow quarter of the old layout. Red here shows that the page was laid out again.
  EXPECT_TRUE(WaitPixel(big.x + big.width / 2 - 10, big.y + big.height / 2 - 10, 0xFF0000));
  EXPECT_EQ(ScreenPixel(big.x + big.width / 2 + 10, big.y + big.height / 2 + 10), 0xFFFF00u);
}

TEST_F(OsrWindowWebkit, ClickAndTypedTextReachAPageInput) {
  RefPtr<RootWindow> w =
      Open("input.html",
           "<body onload=\"console.log('input-ready')\">"
           "<input id=i style='position:absolute;left:50px;top:50px;width:300px;height:40px' "
           "onfocus=\"console.log('focused')\" oninput=\"console.log('value:'+this.value)\">"
           "</body></html>",
           "input-ready", true);
  ASSERT_TRUE(w && w->GetBrowser());
  engine::Rect r = Bounds(w);
  XInput input;
  // The field starts at (50, 50) and is 300 x 40, so (200, 70) is its middle.
  input.Click(r.x + 200, r.y + 70);
  // Typing waits for the focus, or the first keys could be lost before the field takes them.
  EXPECT_TRUE(WaitConsole("focused")) << Console();
  input.Type("abc");
  // The page logs the field's content after each change, so this text appears only when all three
  // keys arrived in order.
  EXPECT_TRUE(WaitConsole("value:abc")) << Console();
}

TEST_F(OsrWindowWebkit, WheelScrollsThePage) {
  RefPtr<RootWindow> w = Open("tall.html",
                              "<body onload=\"console.log('tall-ready')\" "
                              "onscroll=\"console.log('scrolled:'+(scrollY>0))\">"
                              "<div style='height:5000px;background:linear-gradient(red,blue)'>"
                              "</div><script>onscroll=function(){console.log('scrolled:'+"
                              "(scrollY>0))}</script></body></html>",
                              "tall-ready", true);
  ASSERT_TRUE(w && w->GetBrowser());
  engine::Rect r = Bounds(w);
  XInput input;
  // X sends wheel events to the window under the pointer, so the pointer has to be over the page
  // before the notches.
  input.MoveTo(r.x + 300, r.y + 200);
  for (int i = 0; i < 3; ++i) {
    input.Button(5, true);  // wheel down
    input.Button(5, false);
  }
  EXPECT_TRUE(WaitConsole("scrolled:true")) << Console();
}

TEST_F(OsrWindowWebkit, SelectPopupShowsAndChoosingAnItemClosesIt) {
  RefPtr<RootWindow> w =
      Open("select.html",
           "<body style='background:#000' onload=\"console.log('select-ready')\">"
           "<select id=s style='position:absolute;left:40px;top:40px;width:200px;height:30px' "
           "onchange=\"console.log('chosen:'+this.value)\">"
           "<option value=one>one</option><option value=two>two</option>"
           "<option value=three>three</option></select></body></html>",
           "select-ready", true);
  ASSERT_TRUE(w && w->GetBrowser());
  engine::Rect r = Bounds(w);
  XInput input;
  // Below the select box is the black page until the popup opens there.
  int below_x = r.x + 150, below_y = r.y + 40 + 30 + 50;
  // Makes sure of the black before the click, as the popup is recognised below by this pixel no
  // longer being black.
  ASSERT_TRUE(WaitPixel(below_x, below_y, 0x000000));
  input.Click(r.x + 100, r.y + 55);
  // Any other colour will do, since the popup's own colours are not known here. The point is 50
  // pixels below the box, at the height of the third row.
  EXPECT_TRUE(engine::RunMessageLoopUntil([&] { return ScreenPixel(below_x, below_y) != 0; }, 5000))
      << "the popup did not show";
  // The third row (20 pixels each) below the box.
  input.Click(r.x + 100, r.y + 40 + 30 + 2 * 20 + 10);
  EXPECT_TRUE(WaitConsole("chosen:three")) << Console();
  EXPECT_TRUE(WaitPixel(below_x, below_y, 0x000000)) << "the popup did not close";
}

TEST_F(OsrWindowWebkit, ScaleFactorFollowsTheDisplay) {
  // A display of 144 pixels per inch: one view pixel is 1.5 device pixels.
  gdk_screen_set_resolution(gdk_screen_get_default(), 144);
  // A copy of the page whose ready message also tells the size it sees. The message still begins
  // with the same marker, so Open waits for it as before.
  std::string quarters = kQuarters;
  quarters.replace(quarters.find("console.log('quarters-ready')"),
                   strlen("console.log('quarters-ready')"),
                   "console.log('quarters-ready size:'+innerWidth+'x'+innerHeight)");
  RefPtr<RootWindow> w = Open("scaled.html", quarters, "quarters-ready", true);
  ASSERT_TRUE(w && w->GetBrowser());
  // The factor is taken against the usual 96 pixels per inch: 144 / 96 = 1.5.
  EXPECT_FLOAT_EQ(w->GetDeviceScaleFactor(), 1.5f);
  // 700 x 450 device pixels are 466 x 300 view pixels (rounded down).
  EXPECT_TRUE(WaitConsole("size:466x300")) << Console();
  engine::Rect r = Bounds(w);
  // The page still fills the window: its quarters meet in the middle.
  EXPECT_TRUE(WaitPixel(r.x + 100, r.y + 100, 0xFF0000));
  EXPECT_EQ(ScreenPixel(r.x + 600, r.y + 350), 0xFFFF00u);
  // Ten pixels off the centre (350, 225) rather than one: 466 view pixels times 1.5 make 699, so
  // the quarters' borders need not fall on whole device pixels.
  EXPECT_EQ(ScreenPixel(r.x + 340, r.y + 215), 0xFF0000u);
  EXPECT_EQ(ScreenPixel(r.x + 360, r.y + 235), 0xFFFF00u);
}

TEST_F(OsrWindowWebkit, DoubleClickCountsOnlyWithinHalfTheDoubleClickDistance) {
  gint distance = 0;
  g_object_get(gtk_settings_get_default(), "gtk-double-click-distance", &distance, nullptr);
  // The second press below is distance - 1 pixels away, which must be more than half and less than
  // the whole. With a distance of 5 that is 4, between 2.5 and 5.
  ASSERT_GE(distance, 4) << "the test needs room between half the distance and the whole";
  RefPtr<RootWindow> w = Open("dbl.html",
                              "<body onload=\"console.log('dbl-ready')\" "
                              "onmousedown=\"console.log('down:'+event.detail)\" "
                              "ondblclick=\"console.log('double')\"></body></html>",
                              "dbl-ready", true);
  ASSERT_TRUE(w && w->GetBrowser());
  engine::Rect r = Bounds(w);
  XInput input;
  // Two presses in place: a double click.
  input.MoveTo(r.x + 300, r.y + 200);
  for (int i = 0; i < 2; ++i) {
    input.Button(1, true);
    input.Button(1, false);
  }
  EXPECT_TRUE(WaitConsole("double")) << Console();
  // event.detail is the count of clicks in a row, so the second press of a double click reports 2.
  EXPECT_NE(Console().find("down:2"), std::string::npos) << Console();

  // Moved by more than half the distance (yet less than GTK's whole one): two single clicks.
  DeleteDirectoryTree(dir_->Join("console.log"));
  Pump(1000);  // past the double-click time
  input.MoveTo(r.x + 100, r.y + 100);
  input.Button(1, true);
  input.Button(1, false);
  input.MoveTo(r.x + 100 + distance - 1, r.y + 100);
  input.Button(1, true);
  input.Button(1, false);
  // Nothing can be waited for when a double click should not come, so a late message gets its time
  // here before the log is read.
  Pump(300);
  // Two presses that each count as the first of a row. Had they been joined, the log would hold
  // one "down:1" and one "down:2".
  EXPECT_EQ(Count(Console(), "down:1"), 2u) << Console();
  EXPECT_EQ(Console().find("double"), std::string::npos) << Console();
}

TEST_F(OsrWindowWebkit, SelectPopupMovedInsideTheViewStillPicksTheRowUnderThePointer) {
  // The select box ends at the right edge; its list is wider and is moved left to fit.
  RefPtr<RootWindow> w =
      Open("edge.html",
           "<body style='background:#000' onload=\"console.log('edge-ready')\">"
           "<select id=s style='position:absolute;left:650px;top:40px;width:50px;height:30px' "
           "onchange=\"console.log('chosen:'+this.value)\">"
           "<option value=one>one</option><option value=two>two</option></select></body></html>",
           "edge-ready", true);
  ASSERT_TRUE(w && w->GetBrowser());
  engine::Rect r = Bounds(w);
  XInput input;
  // The middle of the select box, which spans 650 to 700 across and 40 to 70 down. An 80 wide list
  // opened at 650 would end at 730, so it is moved 30 to the left.
  input.Click(r.x + 675, r.y + 55);
  // The list (80 wide) now spans 620 to 700; 630 lies left of the select box itself.
  ASSERT_TRUE(
      engine::RunMessageLoopUntil([&] { return ScreenPixel(r.x + 630, r.y + 70 + 30) != 0; }, 5000))
      << "the popup did not show where it was moved";
  // A pointer position compared with the list's unmoved place, from 650 on, would miss it
  // altogether.
  input.Click(r.x + 630, r.y + 70 + 20 + 10);  // the second row
  EXPECT_TRUE(WaitConsole("chosen:two")) << Console();
}

// A window of the test that drags a file address, as a file manager would.
class DragSource {
 public:
  // x and y are only a wish to the window manager; Bounds() tells where the window really is. The
  // signal handler keeps a pointer to this object, so the object must stay where it is as long as
  // the window lives.
  DragSource(const std::string& uri, int x, int y) : uri_(uri) {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(window_), FALSE);
    gtk_window_set_default_size(GTK_WINDOW(window_), 120, 120);
    gtk_window_move(GTK_WINDOW(window_), x, y);
    // An event box has a window of its own to receive the button press that starts the drag.
    GtkWidget* box = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(window_), box);
    // Starts with no targets; the next call adds the one for URI lists, which is what a drop
    // target will ask for.
    gtk_drag_source_set(box, GDK_BUTTON1_MASK, nullptr, 0, GDK_ACTION_COPY);
    gtk_drag_source_add_uri_targets(box);
    g_signal_connect(box, "drag-data-get", G_CALLBACK(OnDataGet), this);
    gtk_widget_show_all(window_);
  }
  ~DragSource() { gtk_widget_destroy(window_); }
  engine::Rect Bounds() const {
    int x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(window_), &x, &y);
    return {x, y, 120, 120};
  }
  bool Mapped() const { return gtk_widget_get_mapped(window_); }

 private:
  // Called when the drop target asks for the data, not when the drag begins. The list ends with a
  // null pointer as GTK expects, and GTK copies the addresses, so the local array may go.
  static void OnDataGet(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint,
                        gpointer self) {
    const gchar* uris[] = {static_cast<DragSource*>(self)->uri_.c_str(), nullptr};
    gtk_selection_data_set_uris(data, const_cast<gchar**>(uris));
  }
  std::string uri_;
  GtkWidget* window_;
};

TEST_F(OsrWindowWebkit, FileDroppedOnADropAreaReachesThePage) {
  // A page takes a drop only if it cancels dragenter and dragover, hence the two handlers. The
  // drop is logged even without a file, as "dropped:none", so a failure shows what did arrive.
  RefPtr<RootWindow> w = Open(
      "drop.html",
      "<body onload=\"console.log('drop-ready')\">"
      "<div id=d style='position:absolute;left:0;top:0;width:100%;height:100%;background:#eee' "
      "ondragover='event.preventDefault()' ondragenter='event.preventDefault()' "
      "ondrop=\"event.preventDefault();var f=event.dataTransfer.files;"
      "console.log('dropped:'+(f.length?f[0].name:'none')+' "
      "types:'+event.dataTransfer.types.join(',')+' uris:'+"
      "event.dataTransfer.getData('text/uri-list')+' "
      "html:'+event.dataTransfer.getData('text/html'))\"></div></body></html>",
      "drop-ready", true);
  ASSERT_TRUE(w && w->GetBrowser());
  std::string file = dir_->Join("dropped.txt");
  dir_->WriteFile("dropped.txt", "hello");
  engine::Rect r = Bounds(w);
  // Placed 40 pixels right of the view, so that it does not cover the page the file is dropped on.
  DragSource source("file://" + file, r.x + r.width + 40, r.y + 40);
  ASSERT_TRUE(engine::RunMessageLoopUntil([&] { return source.Mapped(); }, 3000));
  Pump(300);
  engine::Rect s = source.Bounds();
  XInput input;
  input.MoveTo(s.x + 60, s.y + 60);
  input.Button(1, true);
  // Past GTK's drag threshold, then across to the page in steps, as a hand would.
  for (int i = 1; i <= 12; ++i) {
    // Equal steps from the middle of the source to (300, 200) of the page. If the source stands
    // 800 pixels from the view's left edge, a step is about 41 pixels, and the twelfth ends
    // exactly at the target.
    int x = s.x + 60 + (r.x + 300 - (s.x + 60)) * i / 12;
    int y = s.y + 60 + (r.y + 200 - (s.y + 60)) * i / 12;
    input.MoveTo(x, y);
  }
  input.MoveTo(r.x + 302, r.y + 202);
  // Source and target exchange messages during an X drag. The button is released only after the
  // page has had time to accept, or there would be no drop.
  Pump(200);
  input.Button(1, false);
  EXPECT_TRUE(WaitConsole("dropped:")) << Console();
  // WebKit hands a page the dropped file's address in the drop's HTML (as in windowed mode;
  // it keeps file addresses out of the URI list).
  EXPECT_NE(Console().find("dropped.txt"), std::string::npos) << Console();
}

TEST_F(OsrWindowWebkit, DragAreaMovesTheWindowAsInWindowedMode) {
  RefPtr<RootWindow> w =
      Open("drag.html",
           "<body onload=\"console.log('drag-ready')\">"
           "<div data-app-region=drag style='height:40px;background:#36c'></div></body></html>",
           "drag-ready", true);
  ASSERT_TRUE(w && w->GetBrowser());
  // The ready marker does not say that the shell knows the page's drag areas yet, so the test
  // polls until the point it will grab counts as one.
  RefPtr<engine::Browser> b = w->GetBrowser();
  ASSERT_TRUE(
      engine::RunMessageLoopUntil([&] { return engine::IsInDraggableRegion(b, 100, 20); }, 3000));
  XInput input;
  // Returns how far the window went, not the pointer. The start is read anew on each call, as the
  // first drag leaves the window elsewhere.
  auto drag = [&](int from_x, int from_y) {
    engine::Rect start = Bounds(w);
    input.MoveTo(start.x + from_x, start.y + from_y);
    input.Button(1, true);
    // Five steps of 30 and 16 pixels: 150 across and 80 down in all.
    for (int i = 1; i <= 5; ++i) input.MoveTo(start.x + from_x + i * 30, start.y + from_y + i * 16);
    input.Button(1, false);
    Pump(300);
    engine::Rect end = Bounds(w);
    return std::make_pair(end.x - start.x, end.y - start.y);
  };
  auto moved = drag(100, 20);
  EXPECT_NEAR(moved.first, 150, 3);
  EXPECT_NEAR(moved.second, 80, 3);
  EXPECT_EQ(drag(100, 200), std::make_pair(0, 0));  // the page below
}

TEST_F(OsrWindowWebkit, SpaceIsKeptFromThePageOutsideTextFields) {
  RefPtr<RootWindow> w =
      Open("space.html",
           "<body onload=\"console.log('space-ready')\">"
           "<input id=i style='position:absolute;left:50px;top:50px;width:300px;height:40px' "
           "oninput=\"console.log('value:['+this.value+']')\">"
           "<div style='height:5000px'></div><script>onscroll=function(){console.log('scrolled')};"
           "document.addEventListener('keydown',function(e){if(e.key==='x')"
           "console.log('scroll-at:'+scrollY)})</script></body></html>",
           "space-ready", true);
  ASSERT_TRUE(w && w->GetBrowser());
  engine::Rect r = Bounds(w);
  XInput input;
  input.Click(r.x + 500, r.y + 300);  // the page, outside the field
  input.Type(" ");
  Pump(300);
  // The page answers this key with its scroll position. It serves as a probe, since a scroll that
  // does not happen logs nothing to wait for.
  input.Type("x");
  EXPECT_TRUE(WaitConsole("scroll-at:0")) << Console();
  input.Click(r.x + 200, r.y + 70);
  // Inside the field the space must get through. The brackets in the message show it to be part of
  // the value.
  input.Type("a b");
  EXPECT_TRUE(WaitConsole("value:[a b]")) << Console();
}

TEST_F(OsrWindowWebkit, LinkDraggedInsideThePageLeavesTheWindowWorking) {
  RefPtr<RootWindow> w =
      Open("link.html",
           "<body onload=\"console.log('link-ready')\" onclick=\"console.log('clicked')\">"
           "<a href='http://webapps/rorivivozu/none.html' style='position:absolute;left:40px;"
           "top:40px;font-size:40px'>a link</a></body></html>",
           "link-ready", true);
  ASSERT_TRUE(w && w->GetBrowser());
  engine::Rect r = Bounds(w);
  XInput input;
  input.MoveTo(r.x + 80, r.y + 65);
  input.Button(1, true);
  // Ends 160 pixels right of and 120 below the start, still inside the page, so the drag begins
  // and ends in the same view.
  for (int i = 1; i <= 8; ++i) input.MoveTo(r.x + 80 + i * 20, r.y + 65 + i * 15);
  input.Button(1, false);
  Pump(500);
  ASSERT_TRUE(w->GetBrowser()) << "the window went with the drag";
  input.Click(r.x + 500, r.y + 350);
  EXPECT_TRUE(WaitConsole("clicked")) << Console();
}

TEST_F(OsrWindowWebkit, TransparentPaintingShowsTheBackdropWherePagesPaintNothing) {
  for (bool transparent : {false, true}) {
    DeleteDirectoryTree(dir_->Join("console.log"));
    context_->osr = OsrRendererSettings();
    context_->osr.transparent = transparent;
    RefPtr<RootWindow> w =
        Open("clear.html",
             "<body style='background:transparent' onload=\"console.log('clear-ready')\">"
             "<div style='width:100px;height:100px;background:#00ff00'></div></body></html>",
             "clear-ready", true);
    // Put back at once, before an assertion can leave the test, so that later windows get the
    // usual settings. The open window keeps what it was created with.
    context_->osr = OsrRendererSettings();
    ASSERT_TRUE(w && w->GetBrowser());
    engine::Rect r = Bounds(w);
    EXPECT_TRUE(WaitPixel(r.x + 50, r.y + 50, 0x00FF00)) << "transparent " << transparent;
    // The backdrop runs from blue at the top to red at the bottom.
    uint32_t top = ScreenPixel(r.x + 400, r.y + 5), bottom = ScreenPixel(r.x + 400, r.y + 444);
    // Near the ends of a gradient the colours are close to pure but not exact, so limits are
    // checked: much blue at the top, much red and little blue at the bottom.
    if (transparent) {
      EXPECT_GT(top & 0xFF, 0xC0u) << std::hex << top;
      EXPECT_GT(bottom >> 16, 0xC0u) << std::hex << bottom;
      EXPECT_LT(bottom & 0xFF, 0x40u) << std::hex << bottom;
    } else {
      EXPECT_EQ(top, 0xFFFFFFu);
      EXPECT_EQ(bottom, 0xFFFFFFu);
    }
    w->Close(true);
    engine::RunMessageLoopUntil([&] { return manager()->window_count() == 0; }, 5000);
  }
}

TEST_F(OsrWindowWebkit, ShiftDragTiltsThePictureWithoutClickingAndSnapsBack) {
  RefPtr<RootWindow> w = Open("tilt.html",
                              "<body style='background:#fff' onload=\"console.log('tilt-ready')\" "
                              "onmousedown=\"console.log('pressed')\"></body></html>",
                              "tilt-ready", true);
  ASSERT_TRUE(w && w->GetBrowser());
  engine::Rect r = Bounds(w);
  // Only 3 pixels below the top edge, where even a slight tilt uncovers what is behind the page.
  ASSERT_TRUE(WaitPixel(r.x + 350, r.y + 3, 0xFFFFFF));
  // A connection for the Shift key, which XInput has no call for: its Type presses and releases
  // each key in one go.
  Display* display = XOpenDisplay(nullptr);
  ASSERT_TRUE(display);
  KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
  XInput input;
  input.MoveTo(r.x + 300, r.y + 200);
  XTestFakeKeyEvent(display, shift, True, 0);
  XFlush(display);
  Pump(50);
  input.Button(1, true);
  // Shift is let go while the button is still down. The drag must go on tilting all the same,
  // since Shift counts at the press.
  XTestFakeKeyEvent(display, shift, False, 0);
  XFlush(display);
  for (int i = 1; i <= 4; ++i) input.MoveTo(r.x + 300 + i * 10, r.y + 200);
  // Tilted about the horizontal axis: the page no longer reaches the top edge.
  EXPECT_TRUE(engine::RunMessageLoopUntil(
      [&] { return ScreenPixel(r.x + 350, r.y + 3) != 0xFFFFFF; }, 3000));
  input.Button(1, false);
  EXPECT_TRUE(WaitPixel(r.x + 350, r.y + 3, 0xFFFFFF)) << "did not snap back";
  XCloseDisplay(display);
  Pump(200);
  // The page logs every press it gets, so the press that began the tilt must not have reached it.
  EXPECT_EQ(Console().find("pressed"), std::string::npos) << Console();
}

// A browser window of the off-screen mode on its own, without a root window around it.
class BareOsrWindow : public BrowserWindow::Delegate {
 public:
  explicit BareOsrWindow(const std::string& url) {
    window = std::make_unique<BrowserWindowOsr>(this, url, OsrRenderer::Settings());
    engine::WindowInfo info;
    info.width = 400;
    info.height = 300;
    info.decorated = false;
    window->CreateBrowser(info, engine::BrowserSettings());
  }
  ~BareOsrWindow() override {
    if (browser) browser->CloseBrowser();
    // The window calls back into this object, so it must not go away before the browser's window
    // is reported destroyed, or the wait runs out.
    engine::RunMessageLoopUntil([&] { return closed; }, 3000);
  }
  // Null as long as there is no view. The counters below then give 0, so a test can poll them from
  // the start.
  const OsrRenderer* renderer() const {
    return window->view() ? &window->view()->renderer() : nullptr;
  }
  int64_t uploaded() const { return renderer() ? renderer()->uploaded_pixels() : 0; }
  int full() const { return renderer() ? renderer()->full_uploads() : 0; }
  int presented() const { return window->view() ? window->view()->frames_presented() : 0; }

  // Fills in the browser once the window reports it. Until then it is null, which the destructor
  // allows for.
  void OnBrowserCreated(RefPtr<engine::Browser> b) override { browser = b; }
  void OnBrowserWindowDestroyed() override { closed = true; }
  void OnSetAddress(const std::string&) override {}
  void OnSetTitle(const std::string&) override {}
  void OnSetFullscreen(bool) override {}
  void OnSetLoadingState(bool, bool, bool) override {}
  void OnSetDraggableRegions(const std::vector<engine::DraggableRegion>&) override {}
  bool OnCloseRequested() override { return false; }
  void OnWindowStateChanged(engine::ShowState) override {}

  std::unique_ptr<BrowserWindowOsr> window;
  RefPtr<engine::Browser> browser;
  bool closed = false;
};

// In the data address %23 stands for # and %25 for %, so the script reads ++n%2 and switches
// between blue and red on each tick.
TEST_F(OsrWindowWebkit, SmallChangesReachTheViewAsDirtyRectanglesAndAnInvalidatedFrameWhole) {
  // A 20 x 20 square changes colour every 50 ms: only its rectangle should travel.
  BareOsrWindow osr(
      "data:text/html,<body style='margin:0;background:%23fff'><div id=d style='position:"
      "absolute;left:10px;top:10px;width:20px;height:20px;background:%23f00'></div><script>"
      "var n=0;setInterval(function(){d.style.background=(++n%252)?'%2300f':'%23f00'},50)"
      "</script></body>");
  // Loading and the view's first frames go whole; from the first frame that does not, the
  // page is steady.
  int full = 0;
  int64_t uploaded = 0;
  bool steady = false;
  engine::RunMessageLoopUntil(
      [&] {
        // Compares with the last poll, so it has to come before the two values are renewed. With 3
        // whole frames and 360000 pixels before, then still 3 and 360400, one 20 x 20 square
        // travelled alone and the page is steady.
        steady = steady || (full > 0 && osr.full() == full && osr.uploaded() > uploaded);
        full = osr.full();
        uploaded = osr.uploaded();
        return steady;
      },
      10000);
  ASSERT_TRUE(steady) << "every frame went whole";
  const int64_t whole = 400 * 300;
  int presented = osr.presented();
  // Waits for several more frames and for a further upload, so the checks below cannot pass merely
  // because nothing happened.
  ASSERT_TRUE(engine::RunMessageLoopUntil(
      [&] { return osr.presented() >= presented + 4 && osr.uploaded() > uploaded; }, 10000));
  EXPECT_EQ(osr.full(), full) << "a small change went as a whole frame";
  // The sum over all frames since the steady one stays below a single whole frame: even ten
  // changes of the square are 4000 pixels against 120000.
  EXPECT_LT(osr.uploaded() - uploaded, whole) << "more than the square's rectangles travelled";

  // Asked for again, the whole frame comes, even though only the square changed.
  engine::Invalidate(osr.browser, engine::PaintType::kView);
  EXPECT_TRUE(engine::RunMessageLoopUntil([&] { return osr.full() > full; }, 10000));
}

}  // namespace
}  // namespace zavenko
