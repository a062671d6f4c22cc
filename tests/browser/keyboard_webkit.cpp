// The real program worked with real X keys only (XTest). The sign-in window, with accounts
// that the core remembers from "sys.db": Tab goes name, password, remember, sign in; Enter
// signs in from the name or the password field; the arrow keys choose a remembered account;
// and what is typed is what reaches the service (the fake on 127.0.0.1, whose request log
// the test reads). The shell: Tab reaches the navigation with a ring to see, Enter opens an
// entry's page. Screens are kept as page-shots/keys_<case>.png.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "tests/fake_service/fake_service.h"
#include "tests/support/db_fixture.h"
#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"
#include "zavenko/db/database.h"
#include "zavenko/runner/zav_password_store.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "tests/browser/program_process.h"
#include "tests/browser/screen_shot.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::seconds;

constexpr char kWindowTitle[] = "扎文柯教师端";
constexpr unsigned long kPrimary = 0x2F7DE1;
constexpr char kSignInRoute[] = "index.do?action=checkTeacherLogin";
// The lower border of a focused field of the 700 x 450 sign-in window is drawn in the primary
// colour: a point on it, in the window, for the name and the password field.
constexpr int kFieldX = 450, kNameBorderY = 195, kPasswordBorderY = 275;
// The maximised shell's navigation: points inside its first and second entries, and on the
// keyboard's ring just above the second; the ring is the primary colour at 45 % over the card.
constexpr int kFirstEntryY = 75, kSecondEntryY = 115, kSecondRingY = 94;
constexpr unsigned long kFocusRing = 0xA1C4F1, kCard = 0xFFFFFF;

// One key of a case: a key symbol, pressed with Shift or Control when asked, or a text of
// ASCII letters and digits typed key by key.
struct Key {
  KeySym sym;
  unsigned modifier;  // 0, XK_Shift_L or XK_Control_L
  const char* text;
};
Key Press(KeySym sym, unsigned modifier = 0) { return {sym, modifier, nullptr}; }
Key Typed(const char* text) { return {0, 0, text}; }

class Keyboard {
 public:
  Keyboard() : d_(XOpenDisplay(nullptr)) {
    if (d_) XSetErrorHandler(zavtest::IgnoreXErrors);
  }
  ~Keyboard() {
    if (d_) XCloseDisplay(d_);
  }
  Display* display() const { return d_; }

  void Send(const Key& key) const {
    if (key.text) {
      for (const char* c = key.text; *c; ++c) Tap(XStringToKeysym(std::string(1, *c).c_str()), 0);
      return;
    }
    Tap(key.sym, key.modifier);
  }
  unsigned long Pixel(Window w, int x, int y) const { return zavtest::PixelAt(d_, w, x, y); }
  void Shot(const std::string& name) const { zavtest::KeepScreen(d_, "keys_" + name); }

 private:
  void Tap(KeySym sym, unsigned modifier) const {
    const KeyCode mod = modifier ? XKeysymToKeycode(d_, modifier) : 0;
    const KeyCode code = XKeysymToKeycode(d_, sym);
    if (mod) XTestFakeKeyEvent(d_, mod, True, 0);
    XTestFakeKeyEvent(d_, code, True, 0);
    XTestFakeKeyEvent(d_, code, False, 0);
    if (mod) XTestFakeKeyEvent(d_, mod, False, 0);
    XSync(d_, False);
  }
  Display* d_;
};

struct Remembered {
  const char* name;
  const char* password;  // what the core keeps in its stored form
};

struct Case {
  const char* name;
  std::vector<Remembered> remembered;  // the first is the last one signed in
  std::vector<Key> keys;               // from the window as it opens, the last key sends
  const char* user_name;               // what the service then gets
  const char* password;
};

// The service knows "demo" with "demo" and "wang" with "wangpw".
const Case kCases[] = {
    // The name changed over a remembered one, Tab to the password, Tab over remember to the
    // button, Enter on it: the typed password is sent, none of it lost to another control.
    {"tab_order",
     {{"demo", "demo"}},
     {Press(XK_Tab, XK_Shift_L), Press(XK_a, XK_Control_L), Typed("wang"), Press(XK_Tab),
      Typed("wangpw"), Press(XK_Tab), Press(XK_Tab), Press(XK_Return)},
     "wang",
     "wangpw"},
    // Enter in the name field signs in with the remembered password (the list stays shut).
    {"enter_in_name",
     {{"demo", "demo"}},
     {Press(XK_Tab, XK_Shift_L), Press(XK_Return)},
     "demo",
     "demo"},
    // A password typed after the mask (the caret at its end) replaces it whole; Enter in the
    // password field sends it.
    {"typed_over_mask",
     {{"demo", "outdated"}},
     {Press(XK_End), Typed("demo"), Press(XK_Return)},
     "demo",
     "demo"},
    // The arrow keys open the remembered accounts from the name field and move through them;
    // Enter chooses one, and Enter again signs in with its remembered password.
    {"arrow_keys",
     {{"demo", "demo"}, {"wang", "wangpw"}},
     {Press(XK_Tab, XK_Shift_L), Press(XK_Down), Press(XK_Down), Press(XK_Return),
      Press(XK_Return)},
     "wang",
     "wangpw"},
};

// gtest names a case by its name instead of its bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// A copy of the program over the fake service, with `remembered` in its "sys.db", the first
// of them as the last one signed in.
class RealKeys : public ::testing::Test {
 protected:
  void Prepare(const std::vector<Remembered>& remembered) {
    setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
    // The installation secret of the remembered passwords, shared with the program.
    setenv("XDG_CONFIG_HOME", runtime_.Join("config").c_str(), 1);
    ASSERT_TRUE(keys_.display()) << "no display: run under xvfb-run with openbox";
    for (const auto& [name, password, id] :
         {std::tuple{"demo", "demo", 1001}, std::tuple{"wang", "wangpw", 1002}}) {
      zavtest::FakeAccount a;
      a.userName = name;
      a.password = password;
      a.userId = id;
      a.sessionKey = 7000 + id;
      service_.AddAccount(a);
    }
    ASSERT_TRUE(service_.Start());
    zavtest::CopyProgram(ZAV_PROGRAM_PATH, program_.path());
    const std::string url = service_.BaseUrl();
    program_.WriteFile("zavclient.ini", "[zavclient]\nserverBase=" + url + "\ninterfaceBase=" +
                                            url + "\nwebSite=" + url + "\nresourceServer=" + url +
                                            "\nossEndpoint=" + url + "\n");
    {
      sql::Database sys;
      zavtest::CreateSysDb(sys, program_.Join("sys.db"));
    }
    zavtest::RawSqlite sys(program_.Join("sys.db"));
    int id = 1001;
    for (const Remembered& r : remembered) {
      const std::string stored = zavenko::EncipherRememberedPassword(r.password);
      ASSERT_FALSE(stored.empty());
      ASSERT_EQ(
          sqlite3_exec(sys.get(),
                       ("insert into zav_user (userId, username, pwd, isRememberMe) values (" +
                        std::to_string(id++) + ", '" + r.name + "', '" + stored + "', 1)")
                           .c_str(),
                       nullptr, nullptr, nullptr),
          SQLITE_OK);
    }
    ASSERT_EQ(sqlite3_exec(sys.get(), "insert into zav_system (lastLoginUserId) values (1001)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
  }

  // Starts the program and waits for its sign-in window to be ready: the last account is
  // filled in and its password field has the focus.
  void StartSignIn() {
    Display* d = keys_.display();
    pid_ = zavtest::StartProgram(program_.path());
    ASSERT_TRUE(zavtest::Eventually(
        [&] {
          return (window_ = zavtest::FindWindowTitled(d, DefaultRootWindow(d), kWindowTitle));
        },
        seconds(60)))
        << "no main window";
    ASSERT_TRUE(zavtest::Eventually(
        [&] { return keys_.Pixel(window_, kFieldX, kPasswordBorderY) == kPrimary; }, seconds(30)))
        << "the password field never had the focus";
    EXPECT_NE(keys_.Pixel(window_, kFieldX, kNameBorderY), kPrimary);
  }

  void TearDown() override {
    if (HasFailure()) keys_.Shot(std::string(Name()) + "_failed");
    if (pid_ > 0) {
      if (window_) zavtest::CloseByTheDesktop(keys_.display(), window_);
      EXPECT_EQ(zavtest::WaitExit(pid_, seconds(30)), 0);
    }
  }
  virtual const char* Name() const = 0;

  zavtest::TempDir runtime_, program_;
  zavtest::FakeService service_;
  Keyboard keys_;
  pid_t pid_ = -1;
  Window window_ = 0;
};

class SignInKeys : public RealKeys, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override { Prepare(GetParam().remembered); }
  const char* Name() const override { return GetParam().name; }
};

TEST_P(SignInKeys, SendsWhatWasTyped) {
  const Case& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartSignIn());
  for (const Key& key : c.keys) keys_.Send(key);
  ASSERT_TRUE(
      zavtest::Eventually([&] { return !service_.RequestsFor(kSignInRoute).empty(); }, seconds(30)))
      << "nothing was signed in";
  // The window as the sign-in goes out, for anyone to look at.
  keys_.Shot(c.name);
  const zavtest::FakeRequest sent = service_.RequestsFor(kSignInRoute).front();
  EXPECT_EQ(sent.Param("userName"), c.user_name);
  EXPECT_EQ(sent.Param("pwd"), c.password);
  EXPECT_EQ(service_.RequestsFor(kSignInRoute).size(), 1u);
}

class ShellKeys : public RealKeys {
 protected:
  void SetUp() override { Prepare({{"demo", "demo"}}); }
  const char* Name() const override { return "shell"; }
};

TEST_F(ShellKeys, TabReachesTheNavigationWithARingAndEnterOpensTheEntry) {
  ASSERT_NO_FATAL_FAILURE(StartSignIn());
  keys_.Send(Press(XK_Return));
  ASSERT_TRUE(zavtest::Eventually(
      [&] {
        XWindowAttributes a{};
        XGetWindowAttributes(keys_.display(), window_, &a);
        return a.width > 1200 && keys_.Pixel(window_, 100, kFirstEntryY) == kPrimary;
      },
      seconds(30)))
      << "no shell with its home entry highlighted";
  // The top bar's five controls (消息, 退出登录 and the window's three), then the entries:
  // the seventh Tab is on the second entry, 同步训练, and draws its ring.
  for (int i = 0; i < 7; ++i) keys_.Send(Press(XK_Tab));
  EXPECT_TRUE(zavtest::Eventually(
      [&] { return keys_.Pixel(window_, 100, kSecondRingY) == kFocusRing; }, seconds(10)))
      << "no ring on the second entry";
  keys_.Shot("shell_focus");
  keys_.Send(Press(XK_Return));
  // Its page opens: the entry is highlighted in its stead of the home entry, and the ring
  // stays visible around it, with a line of the card's colour inside the fill.
  EXPECT_TRUE(zavtest::Eventually(
      [&] {
        return keys_.Pixel(window_, 100, kSecondEntryY) == kPrimary &&
               keys_.Pixel(window_, 100, kFirstEntryY) != kPrimary;
      },
      seconds(10)))
      << "the second entry did not open";
  EXPECT_EQ(keys_.Pixel(window_, 100, kSecondRingY), kFocusRing);
  EXPECT_EQ(keys_.Pixel(window_, 100, kSecondRingY + 3), kCard);
  keys_.Shot("shell_opened");
}

INSTANTIATE_TEST_SUITE_P(RememberedAccounts, SignInKeys, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
