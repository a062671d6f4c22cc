// New windows asked for by a page, for real: the shell under WebKitGTK and openbox, clicked
// with the X server's own pointer and keys. A link the user opens in a new window (target
// _blank, a middle click, a Ctrl click) becomes a link window of the program; any other
// request for a window (window.open, even from a click handler) goes to the desktop's
// browser, here a recording stand-in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/client_handler.h"
#include "tests/browser/program_shell_fixture.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef RootWindow
#undef Status

namespace zavenko {
namespace {

using engine::RefPtr;

void Pump(int ms) {
  engine::RunMessageLoopUntil([] { return false; }, ms);
}

// Real pointer and keys through the X server.
class Pointer {
 public:
  Pointer() : display_(XOpenDisplay(nullptr)) {}
  ~Pointer() {
    if (display_) XCloseDisplay(display_);
  }
  bool ok() const { return display_ != nullptr; }
  void Click(int x, int y, unsigned button, bool ctrl) {
    XTestFakeMotionEvent(display_, -1, x, y, 0);
    XFlush(display_);
    Pump(40);
    const KeyCode control = XKeysymToKeycode(display_, XK_Control_L);
    if (ctrl) XTestFakeKeyEvent(display_, control, True, 0);
    XTestFakeButtonEvent(display_, button, True, 0);
    XFlush(display_);
    Pump(40);
    XTestFakeButtonEvent(display_, button, False, 0);
    if (ctrl) XTestFakeKeyEvent(display_, control, False, 0);
    XFlush(display_);
    Pump(60);
  }

 private:
  Display* display_;
};

const char kOutside[] = "http://127.0.0.1:9/";

class PopupWindows : public ProgramShellTest {
 protected:
  void SetUp() override {
    ProgramShellTest::SetUp();
    ClientHandler::SetUriLauncherForTesting([this](const std::string& uri) {
      launched_.push_back(uri);
      return true;
    });
    dir_->WriteFile("rorivivozu/opened.html",
                    "<body onload=\"console.log('opened:' + location.search)\">opened</body>");
    // One row of 80 pixels each, from the top.
    dir_->WriteFile("rorivivozu/opener.html",
                    std::string("<!DOCTYPE html><html><head><meta charset=utf-8><style>"
                                "html,body{margin:0} a,button{display:block;height:80px;width:100%;"
                                "margin:0;border:0;padding:0}</style></head>"
                                "<body onload=\"console.log('opener-ready')\">"
                                "<a target=_blank href='opened.html?blank'>blank</a>"
                                "<a href='opened.html?plain'>plain</a>"
                                "<button onclick=\"window.open('") +
                        kOutside +
                        "button')\">button</button>"
                        "<a href='#' onclick=\"window.open('" +
                        kOutside +
                        "link-handler'); return false\">handler</a>"
                        "<a target=_blank href='#' onclick=\"window.open('" +
                        kOutside +
                        "blank-handler'); return false\">blank handler</a>"
                        "</body></html>");
  }
  void TearDown() override {
    ProgramShellTest::TearDown();
    ClientHandler::SetUriLauncherForTesting(nullptr);
  }
  static bool WaitConsole(const std::string& marker) {
    return engine::RunMessageLoopUntil([&] { return Console().find(marker) != std::string::npos; },
                                       10000);
  }

  std::vector<std::string> launched_;
};

TEST_F(PopupWindows, LinksOpenLinkWindowsAndScriptedWindowsGoToTheDesktop) {
  Pointer pointer;
  ASSERT_TRUE(pointer.ok());
  RefPtr<RootWindow> main = OpenMain("opener.html");
  ASSERT_TRUE(WaitConsole("opener-ready")) << Console();
  Pump(300);
  RefPtr<engine::Browser> b = main->GetBrowser();
  struct Case {
    const char* what;
    int row;
    unsigned button;
    bool ctrl;
    const char* link_window;  // the query the link window shows, or null
    const char* launched;     // the address the desktop gets, or null
  } cases[] = {
      {"target=_blank link", 0, 1, false, "?blank", nullptr},
      {"Ctrl click on a link", 1, 1, true, "?plain", nullptr},
      {"middle click on a link", 1, 2, false, "?plain", nullptr},
      {"window.open from a button", 2, 1, false, nullptr, "button"},
      {"window.open from a link's handler", 3, 1, false, nullptr, "link-handler"},
      {"window.open from a target=_blank link's handler", 4, 1, false, nullptr, "blank-handler"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteDirectoryTree(dir_->Join("console.log"));
    launched_.clear();
    engine::PresentWindow(b);
    Pump(200);
    engine::Rect r = engine::GetWindowBounds(b);
    pointer.Click(r.x + 100, r.y + c.row * 80 + 40, c.button, c.ctrl);
    if (c.link_window) {
      EXPECT_TRUE(WaitConsole(std::string("opened:") + c.link_window)) << Console();
      EXPECT_TRUE(
          engine::RunMessageLoopUntil([&] { return manager()->window_count() == 2; }, 5000));
    } else {
      EXPECT_TRUE(engine::RunMessageLoopUntil([&] { return !launched_.empty(); }, 5000));
      EXPECT_EQ(launched_, std::vector<std::string>{std::string(kOutside) + c.launched});
    }
    // The opener page stays where it was, and only a link opened a window.
    EXPECT_EQ(b->GetMainFrame()->GetURL(), "vidavo://webapps/rorivivozu/opener.html");
    EXPECT_EQ(manager()->window_count(), c.link_window ? 2u : 1u);
    if (c.link_window) EXPECT_TRUE(launched_.empty());
    // Back to the opener alone.
    for (int id = 1; id < 1000 && manager()->window_count() > 1; ++id) {
      RefPtr<RootWindow> w = manager()->GetWindowForBrowser(id);
      if (w && w.get() != main.get()) w->Close(true);
    }
    ASSERT_TRUE(engine::RunMessageLoopUntil([&] { return manager()->window_count() == 1; }, 5000));
  }
}

}  // namespace
}  // namespace zavenko
