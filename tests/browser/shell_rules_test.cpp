// The shell's rules that need no display: updater checks, the browser switches, process
// roles, the cache wipe, the load-error page and its query, and the client handler's key,
// popup, console, quota, protocol and permission rules on synthetic input.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "browser/client_app.h"
#include "browser/client_handler.h"
#include "browser/load_error_page.h"
#include "browser/main_context_impl.h"
#include "browser/process_entry.h"
#include "browser/updater.h"
#include "tests/support/temp_dir.h"
#include "zavenko/pages/catalog/load_error_controller.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/file_util.h"

namespace zavenko {
namespace {

using engine::KeyEvent;

// "v3" and "3" are refused although they exceed two: the number needs its part after the dot, as
// in "v3.0". The leading "v" may be missing or upper case. "v2.0000001" counts as two, not as
// newer, and an empty feed refuses even "v2.1".
TEST(Updater, AcceptsOnlyVersionsAboveTwoWithAFeed) {
  struct Case {
    std::string version, feed;
    bool accepted;
  } cases[] = {
      {"v2.1", "http://127.0.0.1/feed.xml", true}, {"v3.0", "http://127.0.0.1/f", true},
      {"v2.0", "http://127.0.0.1/f", false},       {"V2.0", "http://127.0.0.1/f", false},
      {"v1.9", "http://127.0.0.1/f", false},       {"v2.0000001", "http://127.0.0.1/f", false},
      {"v3", "http://127.0.0.1/f", false},         {"2.5", "http://127.0.0.1/f", true},
      {"3.0", "http://127.0.0.1/f", true},         {"2.0", "http://127.0.0.1/f", false},
      {"3", "http://127.0.0.1/f", false},
      {"vx.y", "http://127.0.0.1/f", false},       {"v2.1", "", false},
  };
  // CheckForUpdate is not handed this runner, yet its flag changes below, so the two meet through
  // shared state. The runner must exist before the first check.
  ZavRunner runner;
  for (const Case& c : cases) {
    // Both the updater's state and the runner's flag outlive a row. Without the two resets, the
    // row "v2.0" would still see the flag that "v3.0" had set before it.
    ResetUpdaterForTesting();
    runner.SetNewVersionInfo(false, "", "");
    // One verdict shows in three places: the return value, the updater's `started` and the
    // runner's flag. With the first argument false (not forced), they must agree in every row.
    EXPECT_EQ(CheckForUpdate(false, c.version, c.feed, "remark"), c.accepted) << c.version;
    EXPECT_EQ(GetUpdaterState().started, c.accepted) << c.version;
    EXPECT_EQ(runner.HasNewVersion(), c.accepted) << c.version;
  }
}

TEST(Updater, ForcedUpdateClearsTheNewVersionFlagAndNothingIsDownloaded) {
  ZavRunner runner;
  ResetUpdaterForTesting();
  InitUpdater();
  EXPECT_FALSE(GetUpdaterState().automatic_checks);
  // A forced check is accepted and started like any other, but the runner reports no new version
  // for it. The same version, unforced, raises the flag two lines below.
  ASSERT_TRUE(CheckForUpdate(true, "v2.5", "http://127.0.0.1/f", "r"));
  EXPECT_FALSE(runner.HasNewVersion());
  ASSERT_TRUE(CheckForUpdate(false, "v2.5", "http://127.0.0.1/f", "r"));
  EXPECT_TRUE(runner.HasNewVersion());
  EXPECT_NE(runner.GetNewVersionInfo().find("v2.5"), std::string::npos);
  Updater updater;
  runner.SetUpdateChecker(&updater);
  runner.CheckUpdateWithoutUi();
  // The forced check, the unforced one and the one the runner passes on through its checker make
  // three since the reset.
  EXPECT_EQ(GetUpdaterState().checks, 3);
  // `updater` is declared after `runner` and so is destroyed first. Detaching it keeps the runner
  // from holding a pointer to a dead object.
  runner.SetUpdateChecker(nullptr);
}

// Cleaning up before any check leaves `cleaned_up` false. InitUpdater alone does not count as a
// start; only an accepted check does.
TEST(Updater, CleanupOnlyAfterACheckStarted) {
  ResetUpdaterForTesting();
  InitUpdater();
  CleanupUpdater();
  EXPECT_FALSE(GetUpdaterState().cleaned_up);
  ZavRunner runner;
  ASSERT_TRUE(CheckForUpdate(false, "v2.1", "http://127.0.0.1/f", ""));
  CleanupUpdater();
  EXPECT_TRUE(GetUpdaterState().cleaned_up);
}

// The fixed switches come last whatever was given, so each row lists just what goes before them.
TEST(ClientAppBrowser, AppendsTheFixedSwitchesInOrder) {
  const std::vector<std::string> fixed = {
      "ppapi-flash-path=pepflash/pepflashplayer32_25_0_0_148.dll",
      "ppapi-flash-version=25.0.0.148",
      "disable-spell-checking",
      "enable-media-stream",
      "enable-speech-input",
      "enable-usermedia-screen-capturing"};
  struct Case {
    std::vector<const char*> given;
    // The switches expected ahead of the fixed ones, in the order they are appended, repeats
    // included. Off-screen rendering alone gives the "disable-gpu" pair twice, once on its own
    // account and once after the frame scheduling switch. Adding "--enable-gpu" drops both pairs,
    // while "--disable-gpu" without off-screen rendering gives the pair once.
    std::vector<std::string> first;
  } cases[] = {
      {{}, {}},
      {{"--off-screen-rendering-enabled"},
       {"disable-surfaces", "disable-gpu", "disable-gpu-compositing",
        "enable-begin-frame-scheduling", "disable-gpu", "disable-gpu-compositing"}},
      {{"--off-screen-rendering-enabled", "--enable-gpu"},
       {"disable-surfaces", "enable-begin-frame-scheduling"}},
      {{"--disable-gpu"}, {"disable-gpu", "disable-gpu-compositing"}},
  };
  for (const Case& c : cases) {
    // The first entry stands for the program's name, as in a real argv, so the row's switches
    // start at index 1.
    std::vector<const char*> argv = {"zavclient"};
    argv.insert(argv.end(), c.given.begin(), c.given.end());
    auto line = engine::CommandLine::Create();
    line->InitFromArgv(static_cast<int>(argv.size()), argv.data());
    engine::RefPtr<ClientAppBrowser> app(new ClientAppBrowser());
    app->OnBeforeCommandLineProcessing("", line);
    std::vector<std::string> expected = c.first;
    expected.insert(expected.end(), fixed.begin(), fixed.end());
    EXPECT_EQ(app->appended_switches(), expected);
    EXPECT_TRUE(line->HasSwitch("enable-media-stream"));
    // A process type that is not empty appends nothing, and the record of the call before is
    // emptied. The list therefore describes the last call only, while `line` itself is the same
    // object as before.
    app->OnBeforeCommandLineProcessing("renderer", line);
    EXPECT_TRUE(app->appended_switches().empty());
  }
  auto schemes = ClientAppOther().RegisterCustomSchemes();
  // The size is asserted, not just expected, because the lines below index both entries. Their
  // order is part of the rule.
  ASSERT_EQ(schemes.size(), 2u);
  EXPECT_EQ(schemes[0].name, "zav");
  EXPECT_TRUE(schemes[0].is_display_isolated && !schemes[0].is_standard);
  EXPECT_EQ(schemes[1].name, "vidavo");
  EXPECT_TRUE(schemes[1].is_standard && schemes[1].is_local);
}

// Without a "--type" switch the process is the browser; "token=abc" has no dashes and changes
// nothing. A type other than "renderer", such as "gpu-process", falls to kOther.
TEST(ProcessEntry, RoleFollowsTheTypeSwitch) {
  struct Case {
    std::vector<const char*> argv;
    ProcessType type;
  } cases[] = {
      {{"zavclient"}, ProcessType::kBrowser},
      {{"zavclient", "token=abc"}, ProcessType::kBrowser},
      {{"zavclient", "--type=renderer"}, ProcessType::kRenderer},
      {{"zavclient", "--type=gpu-process"}, ProcessType::kOther},
  };
  for (const Case& c : cases) {
    auto line = engine::CommandLine::Create();
    line->InitFromArgv(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(GetProcessType(line), c.type);
  }
  // The updater test above refuses "2.0" as well, so a feed that offers this very version starts
  // nothing. The two must move together.
  EXPECT_EQ(GetAppVersion(), "2.0");
}

// Site data survives only in the cache's own "localstorage". The folder of the same name below
// "browsers" goes with its parent.
TEST(ProcessEntry, CacheWipeDeletesEachItemOnItsOwnAndKeepsSiteData) {
  zavtest::TempDir dir;
  // No "index": the wipe must still remove the rest.
  dir.WriteFile("cache/Cookies", "c");
  // A file name with no special meaning must go as well, not just the names a browser is known to
  // write.
  dir.WriteFile("cache/other.bin", "o");
  // A file four levels down makes the wipe prove that it removes whole trees, not only empty
  // folders or plain files.
  dir.WriteFile("cache/WebKitCache/Version 16/Records/x", "r");
  dir.WriteFile("cache/localstorage/site.sqlite3", "s");
  // A browser's own context is never used again after its start.
  dir.WriteFile("cache/browsers/1767000000-42-1/localstorage/site.sqlite3", "b");
  ClearBrowserCache(dir.Join("cache"));
  EXPECT_FALSE(PathExists(dir.Join("cache/browsers")));
  EXPECT_FALSE(PathExists(dir.Join("cache/Cookies")));
  EXPECT_FALSE(PathExists(dir.Join("cache/other.bin")));
  EXPECT_FALSE(PathExists(dir.Join("cache/WebKitCache")));
  EXPECT_TRUE(PathExists(dir.Join("cache/localstorage/site.sqlite3")));
  ClearBrowserCache(dir.Join("missing"));  // nothing to do, nothing fails
}

// An aborted load shows nothing, even for a web address. For an unknown scheme the address
// decides: "zav" and "spotify" stay quiet, "foo" gets the page. A refused connection shows it.
TEST(LoadErrorPage, RulesForWhatShowsAPage) {
  struct Case {
    int code;
    std::string url;
    bool shown;
  } cases[] = {
      {kNetErrorAborted, "http://127.0.0.1/", false},
      {kNetErrorUnknownUrlScheme, "zav:open?x", false},
      {kNetErrorUnknownUrlScheme, "spotify:track:1", false},
      {kNetErrorUnknownUrlScheme, "foo:bar", true},
      {kNetErrorConnectionRefused, "http://127.0.0.1:1/", true},
  };
  for (const Case& c : cases) EXPECT_EQ(ShouldShowLoadError(c.code, c.url), c.shown) << c.url;
  struct Code {
    // `engine` is the code the engine reports, `net` the one the load-error rules work with. Two
    // engine codes, 302 and 102, both become the aborted code, which shows no page. A code without
    // an entry, here 9999, becomes the general failure.
    int engine, net;
  } codes[] = {{302, kNetErrorAborted},          {102, kNetErrorAborted},
               {301, kNetErrorUnknownUrlScheme}, {39, kNetErrorConnectionRefused},
               {1, kNetErrorFileNotFound},       {9999, kNetErrorFailed}};
  for (const Code& c : codes) EXPECT_EQ(ToNetErrorCode(c.engine), c.net) << c.engine;
}

TEST(LoadErrorPage, QueryCarriesBase64AndTheBuiltInLineEscapesTheAddress) {
  // "abc" fills one base64 group and gives YWJj; "ab" is one byte short and gives YWI=, whose
  // padding sign stays as it is in the query. The code travels as plain decimal.
  EXPECT_EQ(BuildLoadErrorQuery("abc", -105, "ab"), "failedUrl=YWJj&errorCode=-105&errorText=YWI=");
  // The searched texts start with ">" and end with "<", so the escaped value must fill its element
  // alone. The address has "&", "<", ">" and a quote, each to be escaped exactly once: a second
  // pass would turn "&lt;" into "&amp;lt;".
  const std::string page = BuiltInLoadErrorPage("http://a/?x=1&y=<b>\"", -6, "Not <i>found</i>");
  EXPECT_NE(page.find(">http://a/?x=1&amp;y=&lt;b&gt;&quot;<"), std::string::npos) << page;
  EXPECT_NE(page.find(">Not &lt;i&gt;found&lt;/i&gt;<"), std::string::npos) << page;
  EXPECT_NE(page.find(">-6<"), std::string::npos) << page;
}

TEST(LoadErrorController, DecodesItsQuery) {
  zavtest::TempDir dir;
  // A template of nothing but the three variables, so that the whole output can be compared and a
  // missing value shows as an empty place.
  dir.WriteFile("e.tpl", "[<TMPL_VAR FAILED_URL>|<TMPL_VAR ERROR_CODE>|<TMPL_VAR ERROR_TEXT>]");
  struct Case {
    // A parameter that is absent renders as empty text, and so does the value "%41". The error
    // code is passed through as text, not read as a number: "x1" arrives as "x1".
    std::string query, page;
  } cases[] = {
      {"failedUrl=YWJj&errorCode=-105&errorText=", "[abc|-105|]"},
      {"failedUrl=YWI=", "[ab||]"},
      {"failedUrl=YQBi&errorCode=x1", "[a|x1|]"},  // "a\0b" shows up to the zero byte
      {"failedUrl=%41", "[||]"},
  };
  for (const Case& c : cases) {
    // A new controller for each query, so no value decoded for one row can show in the next.
    LoadErrorController controller(dir.Join("e.tpl"));
    EXPECT_EQ(controller.render(c.query), c.page) << c.query;
  }
}

// The real templates: decoded values arrive intact and are shown escaped.
TEST(LoadErrorPage, ProgramTemplatesShowTheDecodedValuesEscaped) {
  zavtest::TempDir dir;
  std::string tpl, sso;
  ASSERT_TRUE(ReadFileToString(ZAV_WEBAPPS_DIR "/load_error.tpl", tpl));
  ASSERT_TRUE(ReadFileToString(ZAV_WEBAPPS_DIR "/load_error_sso.tpl", sso));
  // RenderLoadErrorPage is given the folder above "rorivivozu", so the copies must lie under that
  // name to be found.
  dir.WriteFile("rorivivozu/load_error.tpl", tpl);
  dir.WriteFile("rorivivozu/load_error_sso.tpl", sso);
  ZavRunner runner;
  runner.SetAppDir(dir.path());
  const std::string url = "http://127.0.0.1:9/a?x=1&y=<script>";
  std::string page = RenderLoadErrorPage(dir.path(), "", url, -102, "Connection refused & <gone>");
  EXPECT_NE(page.find("http://127.0.0.1:9/a?x=1&amp;y=&lt;script&gt;"), std::string::npos) << page;
  EXPECT_NE(page.find("Connection refused &amp; &lt;gone&gt;"), std::string::npos);
  EXPECT_NE(page.find(">-102<"), std::string::npos);
  // The error page must keep a region by which the user can drag the window.
  EXPECT_NE(page.find("data-app-region=\"drag\""), std::string::npos);
  // Looks for the raw tag of the address anywhere in the page, so it holds only while the template
  // itself has no bare "<script>" tag.
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  // The second argument chooses the template: this name brings the sign-in variant, known by its
  // own heading, where the empty name above brought the ordinary one.
  std::string sso_page = RenderLoadErrorPage(dir.path(), "popup_boxsso_ifm", url, -102, "x");
  EXPECT_NE(sso_page.find("登录页面加载失败"), std::string::npos);
  // Without the template, and without an address, the built-in line.
  EXPECT_EQ(RenderLoadErrorPage(dir.path() + "none/", "", url, -6, "e"),
            BuiltInLoadErrorPage(url, -6, "e"));
  EXPECT_EQ(RenderLoadErrorPage(dir.path(), "", "", -6, "e"), BuiltInLoadErrorPage("", -6, "e"));
}

// Replaces the two ways out to the desktop, message boxes and launched addresses, by lists the
// tests can read.
class ClientHandlerRules : public ::testing::Test {
 protected:
  // The setters are static and the lambdas hold `this`, so the hooks would outlast the test
  // object. TearDown must take them out again.
  void SetUp() override {
    runner_.SetAppDir(dir_.path());
    ClientHandler::SetMessageBoxForTesting(
        [this](const std::string& caption, const std::string& text) {
          boxes_.push_back(caption + ":" + text);
        });
    ClientHandler::SetUriLauncherForTesting([this](const std::string& uri) {
      launched_.push_back(uri);
      // Reports a successful launch, so the handler goes on as if a desktop program had taken the
      // address.
      return true;
    });
  }
  void TearDown() override {
    ClientHandler::SetMessageBoxForTesting(nullptr);
    ClientHandler::SetUriLauncherForTesting(nullptr);
  }
  static KeyEvent Key(KeyEvent::Type type, int code, uint32_t modifiers, bool editable = false) {
    KeyEvent k;
    k.type = type;
    k.windows_key_code = code;
    k.modifiers = modifiers;
    k.focus_on_editable_field = editable;
    return k;
  }

  // Members are destroyed in reverse order, so the folder outlives the runner that was pointed at
  // it in SetUp.
  zavtest::TempDir dir_;
  ZavRunner runner_;
  MainContextImpl context_{engine::CommandLine::Create(), true};
  // `boxes_` keeps each message as "caption:text", `launched_` each address as given, both in
  // order of arrival.
  std::vector<std::string> boxes_, launched_;
};

TEST_F(ClientHandlerRules, SpaceAndBackspaceNeverReachAPageOutsideTextFields) {
  engine::RefPtr<ClientHandler> handler(new ClientHandlerStd(nullptr, "http://webapps/a.html"));
  struct Case {
    // Windows key codes: 0x20 is the space bar, 0x08 is backspace. Outside a text field both are
    // consumed on press, character and release alike as far as the rows go; in an editable field
    // they pass, and so does an ordinary letter anywhere.
    int code;
    KeyEvent::Type type;
    bool editable, consumed;
  } cases[] = {
      {0x20, KeyEvent::kRawKeyDown, false, true}, {0x20, KeyEvent::kKeyUp, false, true},
      {0x08, KeyEvent::kRawKeyDown, false, true}, {0x08, KeyEvent::kChar, false, true},
      {0x20, KeyEvent::kRawKeyDown, true, false}, {0x08, KeyEvent::kKeyUp, true, false},
      {'A', KeyEvent::kRawKeyDown, false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(handler->OnPreKeyEvent(nullptr, Key(c.type, c.code, 0, c.editable)), c.consumed)
        << c.code << " " << c.type;
}

TEST_F(ClientHandlerRules, ControlShiftAltF12TogglesDebugModeOnRelease) {
  engine::RefPtr<ClientHandler> handler(new ClientHandlerStd(nullptr, ""));
  // The three modifier bits together. The later call with 4 | 8 lacks the bit 2, so it must
  // neither consume the key nor toggle.
  const uint32_t all = 2 | 4 | 8;
  EXPECT_FALSE(handler->OnPreKeyEvent(nullptr, Key(KeyEvent::kRawKeyDown, 0x7B, all)));
  EXPECT_FALSE(runner_.IsDebugMode());
  EXPECT_TRUE(handler->OnPreKeyEvent(nullptr, Key(KeyEvent::kKeyUp, 0x7B, all)));
  EXPECT_TRUE(runner_.IsDebugMode());
  // The context menu's answer follows the debug mode: true while it is on, false again after the
  // second release.
  EXPECT_TRUE(handler->OnContextMenu());
  EXPECT_TRUE(handler->OnPreKeyEvent(nullptr, Key(KeyEvent::kKeyUp, 0x7B, all)));
  EXPECT_FALSE(runner_.IsDebugMode());
  EXPECT_FALSE(handler->OnContextMenu());
  EXPECT_FALSE(handler->OnPreKeyEvent(nullptr, Key(KeyEvent::kKeyUp, 0x7B, 4 | 8)));
  EXPECT_FALSE(runner_.IsDebugMode());
  // Exactly two boxes, one for each toggle. The key press and the incomplete combination must not
  // add any.
  EXPECT_EQ(boxes_, (std::vector<std::string>{"扎文柯:调试状态已开启", "扎文柯:调试状态已关闭"}));
}

TEST_F(ClientHandlerRules, PopupsOnlyLeaveForTheDesktopAsWebAddressesOfElsewhere) {
  engine::RefPtr<ClientHandler> handler(new ClientHandlerStd(nullptr, ""));
  struct Case {
    const char* url;
    bool user_link;
    bool launched;
  } cases[] = {
      {"http://127.0.0.1/a", false, true},
      {"https://127.0.0.1/b", false, true},
      {"HTTP://127.0.0.1/c", false, true},
      {"", false, false},
      {"file:///etc/passwd", false, false},
      {"zav:run", false, false},
      {"javascript:alert(1)", false, false},
      {"spotify:track:1", false, false},
      // The program's own pages are never handed to another program.
      {"http://webapps/rorivivozu/index.html", false, false},
      {"HTTP://WEBAPPS/rorivivozu/index.html", false, false},
      {"vidavo://webapps/rorivivozu/index.html", false, false},
      // A link the user opened in a new window stays in the program.
      {"http://127.0.0.1/d", true, false},
      {"http://webapps/rorivivozu/index.html", true, false},
      {"file:///etc/passwd", true, false},
  };
  for (const Case& c : cases) {
    // The decision comes with the window's request, which tells a click from a script.
    EXPECT_FALSE(handler->OnBeforePopup(nullptr, c.url)) << c.url;
    // Starts each row with an empty list, so the count below is what OnNewWindow launched: one
    // address or none.
    launched_.clear();
    handler->OnNewWindow(nullptr, c.url, c.user_link);
    EXPECT_EQ(launched_.size(), c.launched ? 1u : 0u) << c.url << " " << c.user_link;
  }
}

TEST_F(ClientHandlerRules, NavigationToZavIsCancelledAndSpotifyGoesToTheDesktop) {
  engine::RefPtr<ClientHandler> handler(new ClientHandlerStd(nullptr, ""));
  // True means the navigation is cancelled. Both schemes are cancelled, but `launched_` ends with
  // the spotify address alone.
  EXPECT_TRUE(handler->OnBeforeBrowse(nullptr, nullptr, "zav:open?unit=1"));
  EXPECT_TRUE(handler->OnBeforeBrowse(nullptr, nullptr, "spotify:track:1"));
  EXPECT_FALSE(handler->OnBeforeBrowse(nullptr, nullptr, "http://webapps/rorivivozu/a.html"));
  EXPECT_EQ(launched_, (std::vector<std::string>{"spotify:track:1"}));
  // The scheme is matched without regard to case and as a whole: "ZAV:z" passes, while "zavx:"
  // below does not, though it begins with the same letters.
  for (const char* url : {"spotify:x", "zav:y", "ZAV:z"})
    EXPECT_TRUE(ClientHandler::IsProtocolAllowed(url)) << url;
  for (const char* url : {"file:///bin/sh", "ms-settings:", "mailto:a@b", "zavx:"})
    EXPECT_FALSE(ClientHandler::IsProtocolAllowed(url)) << url;
}

TEST_F(ClientHandlerRules, ConsoleMessagesBecomeFourLineRecords) {
  engine::RefPtr<ClientHandler> handler(new ClientHandlerStd(nullptr, ""));
  const std::string log = context_.GetConsoleLogPath();
  // Removes what an earlier run left, since the first record is later compared from the very start
  // of the file.
  DeleteDirectoryTree(log);
  size_t last = 0;
  for (int i = 1; i <= 3; ++i) {
    handler->OnConsoleMessage({"hello " + std::to_string(i), "http://webapps/a.html", i * 10});
    std::string text;
    ASSERT_TRUE(ReadFileToString(log, text));
    // The file is read after each message and must have grown, so a record is appended and
    // readable by the time the call returns.
    EXPECT_GT(text.size(), last);
    last = text.size();
  }
  std::string text;
  ASSERT_TRUE(ReadFileToString(log, text));
  // Each line ends with CR LF, and the dashes are the fourth line, which parts one record from the
  // next.
  const std::string first =
      "Message: hello 1\r\nSource: http://webapps/a.html\r\nLine: 10\r\n"
      "-----------------------\r\n";
  EXPECT_EQ(text.substr(0, first.size()), first);
  EXPECT_NE(text.find("Message: hello 3\r\nSource: http://webapps/a.html\r\nLine: 30\r\n"),
            std::string::npos);
  DeleteDirectoryTree(log);
}

TEST_F(ClientHandlerRules, OnlyTheFocusReportIsTakenWhenNoRequestHandlerClaimsAMessage) {
  engine::RefPtr<ClientHandler> handler(new ClientHandlerStd(nullptr, ""));
  auto focus = engine::ProcessMessage::Create("ClientRenderer.FocusedNodeChanged");
  // The report carries one flag at index 0. The other message below is left unclaimed and answers
  // false.
  focus->GetArgumentList()->SetBool(0, true);
  EXPECT_TRUE(handler->OnProcessMessageReceived(nullptr, focus));
  EXPECT_FALSE(
      handler->OnProcessMessageReceived(nullptr, engine::ProcessMessage::Create("Other.Thing")));
}

TEST_F(ClientHandlerRules, PermissionsOnlyForTheProgramsPagesAndQuotaUpTo20MiB) {
  engine::RefPtr<ClientHandler> handler(new ClientHandlerStd(nullptr, ""));
  // The host must be "webapps" exactly. As a path on another host, or as the start of a longer
  // host name, it earns no permission.
  EXPECT_TRUE(handler->OnPermissionRequest("vidavo://webapps/rorivivozu/index.html"));
  EXPECT_TRUE(handler->OnPermissionRequest("http://webapps/rorivivozu/index.html"));
  EXPECT_FALSE(handler->OnPermissionRequest("http://127.0.0.1/webapps/"));
  EXPECT_FALSE(handler->OnPermissionRequest("http://webapps.example/"));
  // 20 x 1024 x 1024 = 20971520 bytes is still granted, one byte more is not.
  EXPECT_TRUE(ClientHandler::IsQuotaGranted(20971520));
  EXPECT_FALSE(ClientHandler::IsQuotaGranted(20971521));
}

}  // namespace
}  // namespace zavenko
