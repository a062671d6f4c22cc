// The dubbing pages through the real shell against the fake service on 127.0.0.1 with the
// demo data (the catalogue itself is on the dubbing road): the shared lists show the dubbings
// others and the demo user shared (names as text, never markup), 分享 / 取消分享 changes the
// user's own, and a shared dubbing plays, goes full screen with its picture under the real
// pointer and comes back with Esc. Screenshots in page-shots/.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/window.h"
#include "tests/browser/demo_shell_fixture.h"

// After the program's headers: Xlib's macros take names they use.
#include "tests/browser/real_input.h"

namespace zavenko {
namespace {

using engine::RefPtr;
using zavtest::Pump;
using zavtest::RealInput;

// A row of a shared list by its shown name; with the popup's document, its video and an
// element's centre from zavtest::kPopupVideoScript.
const char kRowOf[] =
    "function rowOf(name) { var c = content(); if (!c) return null;"
    "  var rows = c.querySelectorAll('.dubshare-row');"
    "  for (var i = 0; i < rows.length; i++)"
    "    if (rows[i].querySelector('.public-name').textContent === name) return rows[i];"
    "  return null; }";

const char kHostileName[] = "<img src=x onerror=alert(1)></script>";

class DubbingWindow : public DemoShellTest {
 protected:
  static std::string AskDub(const RefPtr<engine::Browser>& b, const std::string& tag,
                            const std::string& expression, int timeout_ms = 30000) {
    return Ask(b, tag,
               "(function() {" + std::string(zavtest::kPopupVideoScript) + kRowOf + " return " +
                   expression + "; })()",
               timeout_ms);
  }
  // Signs in and waits for the dubbing catalogue and the shared dubbings to come down.
  static RefPtr<engine::Browser> SignInWithDubbings() {
    RefPtr<engine::Browser> b = SignIn();
    EXPECT_EQ(Ask(b, "synced",
                  "document.documentElement.dataset.films === '1' &&"
                  " document.documentElement.dataset.results === '1' ? 'synced' : null",
                  60000),
              "synced")
        << Routes();
    return b;
  }
  // The demo user's shared dubbing of `unit`: its publicType, or -1 without a row.
  static int PublicType(int unit) {
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(UserDb().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      sqlite3_close(raw);
      return -2;
    }
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    sqlite3_stmt* statement = nullptr;
    const std::string sql =
        "select publicType from zav_filmsharedtrack where userId == " + std::to_string(kDemoUser) +
        " and unitId == " + std::to_string(unit);
    if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return -2;
    const int type = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    sqlite3_finalize(statement);
    return type;
  }
};

TEST_F(DubbingWindow, TheSharedListsShowNamesAsTextAndShareChangesInPlace) {
  RefPtr<engine::Browser> b = SignInWithDubbings();
  ASSERT_TRUE(b);
  Run(b, "window.zavShell.show('dub_list.tpl');");
  ASSERT_EQ(Ask(b, "catalogue",
                "(function(c) { return c && /dub_list\\.tpl$/.test(c.location.href) &&"
                " c.readyState === 'complete' ? 'up' : null; })(content())"),
            "up");

  // The two shared lists, reached by their tabs: newest first, each publisher's name shown as
  // the text it is.
  const struct {
    const char* tab;
    std::string names;
    const char* count;
    const char* buttons;
  } lists[] = {
      {"dubshare_list",
       std::string("我的问候配音|王芳|") + kHostileName + "|李小明", "共 4 条", "我的"},
      {"my_dubshare_list", "我的问候配音", "共 1 条", "取消分享"},
  };
  for (const auto& list : lists) {
    const std::string tab = list.tab;
    Run(b, "content().querySelector('.dubbing-tabs a[data-tab=\"" + tab + "\"]').click();");
    EXPECT_EQ(
        Ask(b, tab,
            "(function(c) { if (!c || !/" + tab +
                "\\.tpl$/.test(c.location.href) || c.readyState !== 'complete') return null;"
                " var names = [];"
                " c.querySelectorAll('.public-name').forEach(function(n) {"
                "  names.push(n.textContent); });"
                " var marks = c.querySelectorAll('.mine, .share');"
                " return names.join('|') + '#' + c.getElementById('record-count').textContent +"
                "  '#' + (marks.length ? marks[0].textContent : '') + '#' +"
                "  c.querySelectorAll('#rows img:not(.unit-pic)').length + '#' +"
                "  c.getElementById('empty').hidden + '#' +"
                "  c.querySelector('.dubbing-tabs .current').dataset.tab; })(content())"),
        list.names + "#" + list.count + "#" + list.buttons + "#0#true#" + tab)
        << Console();
    EXPECT_TRUE(Shot(b, tab));
  }

  // 取消分享 and 分享 change the user's own dubbing in place and in the database.
  ASSERT_EQ(PublicType(9902), 0);
  Run(b, "content().querySelector('.share').click();");
  EXPECT_EQ(
      Ask(b, "unshared",
          "(function(s) { return s && s.textContent === '分享' && !s.disabled ? 'unshared' : null;"
          "})(content().querySelector('.share'))"),
      "unshared");
  EXPECT_EQ(PublicType(9902), 1);
  Run(b, "content().querySelector('.share').click();");
  EXPECT_EQ(Ask(b, "shared",
                "(function(s) { return s && s.textContent === '取消分享' && !s.disabled ? 'shared' "
                ": null;"
                "})(content().querySelector('.share'))"),
            "shared");
  EXPECT_EQ(PublicType(9902), 0);

  // 刷新 sends the change to the service and brings the list down again, with a dubbing the
  // user published elsewhere since.
  zavtest::FakeSharedTrack elsewhere;
  elsewhere.userId = kDemoUser;
  elsewhere.unitId = 9901;
  elsewhere.fraction = 90;
  elsewhere.publicName = "演示老师";
  elsewhere.mp3File = service_->BaseUrl() + "tracks/dub_9901_1002.mp4";
  elsewhere.taskTime = "20260908080000";
  store_->AddSharedTrack(elsewhere);
  Run(b, "content().getElementById('refresh').click();");
  EXPECT_EQ(Ask(b, "refreshed",
                "(function(c) { var rows = c && c.querySelectorAll('.dubshare-row');"
                " if (!rows || rows.length !== 2) return null;"
                " var ids = []; rows.forEach(function(r) { ids.push(r.dataset.unitId); });"
                " return ids.sort().join(',') + '#' + c.getElementById('record-count').textContent;"
                "})(content())",
                60000),
            "9901,9902#共 2 条")
      << Routes();
  bool sent = false;
  for (const auto& s : store_->Submissions())
    if (s.route == "index.do?action=sendSharedTrack" && s.fields.at("unitId") == "9902" &&
        s.fields.at("publicType") == "0")
      sent = true;
  EXPECT_TRUE(sent) << Routes();
  EXPECT_TRUE(Shot(b, "my_dubshare_list_refreshed"));

  // A publisher's name of 300 characters ends in its cell, whole in its tooltip.
  zavtest::FakeSharedTrack wordy = elsewhere;
  wordy.userId = 1005;
  wordy.publicName = std::string(300, 'W');
  wordy.taskTime = "20260909080000";
  store_->AddSharedTrack(wordy);
  Run(b, "content().getElementById('refresh').click();");
  EXPECT_EQ(Ask(b, "refreshed-again",
                "(function(c) { var rows = c && c.querySelectorAll('.dubshare-row');"
                " return rows && rows.length === 2 && !c.getElementById('refresh').disabled ?"
                " 'mine' : null; })(content())",
                60000),
            "mine");
  Run(b, "content().querySelector('.dubbing-tabs a[data-tab=\"dubshare_list\"]').click();");
  EXPECT_EQ(Ask(b, "wordy",
                "(function(c) { if (!c || !/dubshare_list\\.tpl$/.test(c.location.href) ||"
                " c.readyState !== 'complete') return null;"
                " var n = null; c.querySelectorAll('.public-name').forEach(function(e) {"
                "  if (e.title.length === 300) n = e; });"
                " if (!n) return null;"
                " var cell = n.closest('td').getBoundingClientRect(), box = n.getBoundingClientRect();"
                " return (box.right <= cell.right + 1) + '|' + (n.scrollWidth > n.clientWidth) + '|' +"
                "  (c.documentElement.scrollWidth <= c.documentElement.clientWidth); })(content())"),
            "true|true|true");
  EXPECT_TRUE(Shot(b, "dubshare_list_long_name"));
}

TEST_F(DubbingWindow, SharedDubbingPlaysFullScreenAndComesBack) {
  RealInput input;
  ASSERT_TRUE(input.ok());
  RefPtr<engine::Browser> b = SignInWithDubbings();
  ASSERT_TRUE(b);
  Run(b, "window.zavShell.show('dubshare_list.tpl');");
  ASSERT_EQ(AskDub(b, "row", "rowOf('李小明') ? 'row' : null"), "row") << Console();
  Run(b, "(function() {" + std::string(zavtest::kPopupVideoScript) + kRowOf +
             " rowOf('李小明').querySelector('.play').click(); })()");
  EXPECT_EQ(AskDub(b, "loaded",
                   "video() && video().readyState >= 1 ?"
                   " popup().getElementById('title').textContent + '|' +"
                   " /^http:\\/\\/127\\.0\\.0\\.1:\\d+\\/tracks\\/dub_9901_1002\\.mp4$/"
                   ".test(video().src) : null"),
            "Breakfast Time@李小明|true")
      << Console();

  engine::PresentWindow(b);
  Pump(300);
  const engine::Rect window = engine::GetWindowBounds(b);
  const std::string at = AskDub(b, "button", "centre(popup().getElementById('full-screen'))");
  ASSERT_NE(at.find(','), std::string::npos) << at;
  input.Click(window.x + std::stoi(at.substr(0, at.find(','))),
              window.y + std::stoi(at.substr(at.find(',') + 1)));
  ASSERT_EQ(AskDub(b, "full",
                   "popup().fullscreenElement === popup().getElementById('player') &&"
                   " video().getBoundingClientRect().height > 0.8 * window.innerHeight &&"
                   " !popup().getElementById('exit-full-screen').hidden ? 'full' : null",
                   10000),
            "full")
      << Console();
  // The screen shows the dubbing's picture, large.
  Pump(300);
  EXPECT_GT(input.CountYellow(), 50000);
  input.Shot("dubshare_play_fullscreen");

  input.Key(XK_Escape);
  EXPECT_EQ(
      AskDub(b, "back",
             "!popup().fullscreenElement && popup().getElementById('full-screen').textContent"
             " === '全屏' && popup().getElementById('exit-full-screen').hidden ? 'back' : null",
             10000),
      "back");
  // Esc left full screen only: the popup and its video are still there.
  Pump(300);
  EXPECT_EQ(AskDub(b, "open",
                   "!document.getElementById('overlay').hidden && video() ? 'open' : null", 5000),
            "open");
  input.Shot("dubshare_play_back");

  // The hostile publisher's dubbing: its title is text.
  Run(b, "window.zavShell.close();");
  Run(b, "(function() {" + std::string(zavtest::kPopupVideoScript) + kRowOf + " rowOf('" +
             kHostileName + "').querySelector('.play').click(); })()");
  EXPECT_EQ(AskDub(b, "hostile",
                   "video() && video().readyState >= 1 &&"
                   " popup().getElementById('title').textContent.indexOf('李小明') < 0 ?"
                   " popup().getElementById('title').textContent + '|' +"
                   " popup().querySelectorAll('#outer img').length : null"),
            std::string("Breakfast Time@") + kHostileName + "|0");

  // A dubbing kept in the program's folder plays from memory; an address that is neither the
  // service's nor the program's plays nothing.
  const std::string film = dir_->Join("film_wav_dl");
  CreateDirectoryTree(film);
  std::filesystem::copy_file(dir_->Join("demo/resources/tracks/dub_9902_1004.mp4"),
                             film + "/local dub.mp4",
                             std::filesystem::copy_options::overwrite_existing);
  Run(b,
      "window.zavShell.close(); window.zavShell.open('pop_dubbing_watch.tpl?caller=t&mp4File="
      "vidavo://webapps/film_wav_dl/local%20dub.mp4&title=QUI');");
  EXPECT_EQ(
      AskDub(b, "local",
             "video() && video().readyState >= 1 && /caller=t&/.test(popup().URL) ?"
             " video().src.indexOf('blob:') + '|' + popup().getElementById('title').textContent"
             " : null"),
      "0|AB")
      << Console();
  Run(b,
      "window.zavShell.close(); window.zavShell.open('dubshare_play.tpl?caller=t&mp4File="
      "javascript:alert(1)&title=QUI');");
  EXPECT_EQ(
      AskDub(
          b, "refused",
          "(function(p) { return p && /dubshare_play/.test(p.URL) && p.getElementById('no-video') ?"
          " p.getElementById('no-video').textContent + '|' + p.querySelectorAll('video').length"
          " : null; })(popup())"),
      "配音文件不存在，无法播放|0");
  EXPECT_TRUE(Shot(b, "dubshare_play_refused"));
}

}  // namespace
}  // namespace zavenko
