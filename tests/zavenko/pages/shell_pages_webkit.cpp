// The shell's navigation and the shared parts of js/zav.js for real: WebKitGTK under a
// display, the program's renderer in the web process, the query dispatcher over a runner on
// real SQLite files, and a stand-in for the "JsExt." handlers that can hold a request until
// the page lets it go. Each test opens a harness page that frames the real page, works it
// through its DOM and reports back; the screenshot stays in build/page-shots/<shot>.png.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/window.h"
#include "tests/support/temp_dir.h"
#include "tests/zavenko/pages/page_window_fixture.h"
#include "tests/zavenko/pages/router_client.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

using engine::Browser;
using engine::ListValue;
using engine::ProcessMessage;
using engine::RefPtr;

// Two pages the program has, and the message centre by its label only (no page of its own
// in the menu, so the shell's own address for it).
const char kMenu[] =
    "<item id=\"1\">首页</item>"
    "<item id=\"2\" url=\"main_training.tpl?bookType=0&amp;mode=0\">同步训练</item>"
    "<item id=\"3\">消息中心</item>";

// The dispatcher for zav.query, and for the "JsExt." requests: "Hold" is answered only when
// a "Release" comes (the oldest first), "NetLoginTeacher" fails as a silent network does,
// "GetMenu" gives kMenu (held like "Hold" when `hold_menu`), "Never" is never answered, every
// other one fails at once.
class ShellClient : public RouterClient {
 public:
  explicit ShellClient(const std::string& app_dir) : RouterClient(app_dir) {}

  bool hold_menu = false;

 private:
  void OnMessage(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    const std::string name = m->GetName();
    auto is = [&](const char* request) { return name.rfind(request, 0) == 0; };
    ListValue reply;
    if (is("JsExt.Hold#") || (hold_menu && is("JsExt.GetMenu#"))) {
      held_.push_back(name);
      return;
    }
    if (is("JsExt.Never#")) return;
    if (is("JsExt.Release#") && !held_.empty()) {
      ListValue held;
      if (held_.front().rfind("JsExt.GetMenu#", 0) == 0) {
        held.SetBool(0, true);
        held.SetString(1, kMenu);
      }
      Reply(browser, held_.front(), held);
      held_.pop_front();
    }
    if (is("JsExt.GetMenu#")) {
      reply.SetBool(0, true);
      reply.SetString(1, kMenu);
    } else if (is("JsExt.NetLoginTeacher#")) {
      reply.SetBool(0, false);
      reply.SetString(1, "网络连接失败");
    } else {
      reply.SetBool(0, false);
    }
    if (is("JsExt.")) Reply(browser, name, reply);
  }

  std::deque<std::string> held_;
};

// The harness around a page: `checks` is script that may use doc(), win(), when(test, then),
// text(selector) and done([...]).
std::string Harness(const std::string& page, const std::string& checks) {
  return zavtest::HarnessPage(page, R"(
function text(sel) { var n = doc().querySelector(sel); return n ? n.textContent.trim() : '<none>'; }
function done(values) { app.sendMessage('Test.Done', values.map(String)); }
)" + checks);
}

class ShellPagesWebkit : public zavtest::PageWindowFixture<ShellClient> {
 protected:
  static void SetUpTestSuite() {
    // A page of the program's kind with nothing but the wrapper, to work zav.js alone.
    StartSuite([](zavtest::TempDir& dir) {
      dir.WriteFile("rorivivozu/zav_probe.html",
                    "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
                    "<link rel=\"stylesheet\" href=\"css/zav.css\"></head><body>"
                    "<div class=\"page\"><div class=\"error-text\" id=\"message\"></div></div>"
                    "<script src=\"js/zav.js\"></script></body></html>");
    });
  }
  void SetUp() override {
    setenv("TZ", "Asia/Shanghai", 1);
    setenv("XDG_CONFIG_HOME", dir_->Join("config").c_str(), 1);
    ResetFolder(7);
  }

  // Opens the harness of `page` in a window of the given size, waits for its report and
  // keeps the screenshot as `shot`.png. The report's texts, or none when it never came.
  std::vector<std::string> Run(const std::string& shot, const std::string& page,
                               const std::string& checks, int width, int height) {
    auto* client = new ShellClient(dir_->path());
    client->hold_menu = hold_menu_;
    return OpenHarness(shot, Harness(page, checks), client, width, height, false);
  }

  bool hold_menu_ = false;
};

// A page the user opens while the menu is still on its way stays open when the menu comes.
TEST_F(ShellPagesWebkit, APageOpenedBeforeTheMenuArrivesStaysOpen) {
  hold_menu_ = true;
  const std::vector<std::string> report = Run("main_menu_late", "main.html", R"(
function content() { return doc().getElementById('content').getAttribute('src'); }
function current() { return text('#nav a.current') + '|' + text('#nav a[aria-current=page]'); }
when(function() { return doc().documentElement.dataset.ready === '1'; }, function() {
  var d = doc(), links = d.querySelectorAll('#nav a'), entry = null;
  for (var i = 0; i < links.length; i++) if (links[i].textContent === '同步训练') entry = links[i];
  var got = [d.documentElement.dataset.menu || 'no menu yet'];
  entry.click();
  got.push(content());
  win().zav.request('Release');
  when(function() { return d.documentElement.dataset.menu === '1'; }, function() {
    got.push(content(), current(), d.querySelectorAll('#nav a').length);
    done(got);
  });
});
)",
                                              1024, 640);
  EXPECT_EQ(report, (std::vector<std::string>{"no menu yet", "main_training.tpl?bookType=0&mode=0",
                                              "main_training.tpl?bookType=0&mode=0",
                                              "同步训练|同步训练", "3"}));
}

TEST_F(ShellPagesWebkit, NavigationKeepsTheEntryOfThePageShowingAndMarksMissingPages) {
  const std::vector<std::string> report = Run("main_nav", "main.html", R"(
function ready() {
  var r = doc().documentElement.dataset;
  return r.ready === '1' && r.menu === '1';
}
function content() { return doc().getElementById('content').getAttribute('src'); }
function current() { return text('#nav a.current') + '|' + text('#nav a[aria-current=page]'); }
when(ready, function() {
  var d = doc(), links = d.querySelectorAll('#nav a'), messages = d.getElementById('messages');
  var got = [links.length, current()];
  // The message centre, from the menu (by its label only) and from the top bar.
  [links[2], messages].forEach(function(el) {
    got.push(el.classList.contains('unavailable') + ' ' + el.getAttribute('aria-disabled') +
             ' ' + el.title);
    el.click();
    got.push(content() + ' ' + current());
  });
  // A menu entry, then a page opened from it: the entry stays highlighted.
  links[1].click();
  got.push(current());
  got.push(win().zavShell.show('main_training_ifm.tpl?bookType=0&mode=0&bookId=3&lessonId=4'));
  got.push(content() + ' ' + current());
  // Space on an entry acts as Enter does; an address of another site is refused and changes
  // nothing.
  links[0].dispatchEvent(new KeyboardEvent('keydown', {key: ' ', bubbles: true}));
  got.push(content() + ' ' + current());
  got.push(win().zavShell.show('../sys.db') + ' ' + content() + ' ' + current());
  // A mark stops the listeners an element already had, and only the file name counts.
  var z = win().zav, button = d.createElement('button'), clicks = 0;
  button.addEventListener('click', function() { ++clicks; });
  z.markUnavailable(button);
  d.body.appendChild(button);
  button.click();
  // Every linked page is written by now: a page of a later release stands in the list here.
  z.unavailablePages.push('main_later.tpl');
  got.push(clicks, ['main_msgcentre.tpl?openMsgId=3', 'main_later.tpl?x=1',
                    'main_training.tpl', 'xmain_later.tpl', 'main_later.tpl.bak']
                       .map(z.pageAvailable).join(','));
  done(got);
});
)",
                                              1024, 640);
  ASSERT_EQ(report.size(), 13u);
  EXPECT_EQ(report[0], "3");
  EXPECT_EQ(report[1], "首页|首页");
  // The message centre is written: 消息中心 of the menu (by its label) and 消息 of the top
  // bar both open it, and its entry is the one highlighted.
  EXPECT_EQ(report[2], "false null 消息中心");
  EXPECT_EQ(report[3], "main_msgcentre.tpl 消息中心|消息中心");
  EXPECT_EQ(report[4], "false null 消息中心");
  EXPECT_EQ(report[5], "main_msgcentre.tpl 消息中心|消息中心");
  EXPECT_EQ(report[6], "同步训练|同步训练");
  EXPECT_EQ(report[7], "true");
  EXPECT_EQ(report[8],
            "main_training_ifm.tpl?bookType=0&mode=0&bookId=3&lessonId=4 同步训练|同步训练");
  EXPECT_EQ(report[9], "main_afterlogin.tpl 首页|首页");
  EXPECT_EQ(report[10], "false main_afterlogin.tpl 首页|首页");
  EXPECT_EQ(report[11], "0");
  EXPECT_EQ(report[12], "true,false,true,true,true");
}

TEST_F(ShellPagesWebkit, BusyIndicatorShowsOnlyWhileASlowRequestIsPending) {
  const std::vector<std::string> report = Run("zav_busy", "zav_probe.html", R"(
function busy() { var n = doc().querySelector('.busy'); return !!n && !n.hidden; }
when(function() { return win().zav && doc().readyState === 'complete'; }, function() {
  var z = win().zav, got = [];
  // A quick answer, a refusal and a failure never show it, and leave nothing counted.
  Promise.all([z.query('Login.GetAppToken'),
               z.query('No.Such.Request').catch(function() { return 'refused'; }),
               z.request('Other')]).then(function(answers) {
    got.push(answers[1], busy());
    // Two slow ones: the spinner after the delay, until the last of them is answered.
    var started = performance.now();
    var first = z.request('Hold'), second = z.request('Hold');
    got.push(busy());
    when(busy, function() {
      got.push(performance.now() - started >= z.kBusyDelayMs - 1,
               doc().querySelectorAll('.busy .spinner').length);
      z.request('Release');
      first.then(function() {
        got.push(busy());
        // The release is a request too: the last answer is whichever of the two comes later.
        return Promise.all([second, z.request('Release')]);
      }).then(function() {
        got.push(busy());
        // One left pending, for the screenshot to show the spinner.
        z.request('Hold');
        when(busy, function() { done(got); });
      });
    });
  });
});
)",
                                              600, 400);
  ASSERT_EQ(report.size(), 7u);
  EXPECT_EQ(report[0], "refused");
  EXPECT_EQ(report[1], "false");
  EXPECT_EQ(report[2], "false");  // not at once
  EXPECT_EQ(report[3], "true");   // only after the delay
  EXPECT_EQ(report[4], "1");
  EXPECT_EQ(report[5], "true");   // one still pending
  EXPECT_EQ(report[6], "false");  // gone with the last answer
}

TEST_F(ShellPagesWebkit, NetworkFailureSaysWhatToDoNext) {
  // A request without an answer, and the bare text as a handler sends it.
  const std::vector<std::string> probe = Run("zav_failure", "zav_probe.html", R"(
when(function() { return win().zav && doc().readyState === 'complete'; }, function() {
  var z = win().zav, node = doc().getElementById('message');
  z.timeoutMs = 50;
  z.request('Never').catch(function(error) {
    var got = [error.code, error.message];
    z.showError(node, '网络连接失败');
    got.push(node.textContent);
    z.showError(node, '用户名或密码错误');
    got.push(node.textContent);
    z.showError(node, '网络连接失败');
    done(got);
  });
});
)",
                                             600, 400);
  EXPECT_EQ(probe,
            (std::vector<std::string>{"-1", "网络连接失败，请检查网络后重试",
                                      "网络连接失败，请检查网络后重试", "用户名或密码错误"}));
  // The sign-in window shows the handler's bare failure with its next step.
  const std::vector<std::string> signin = Run("index_network_failed", "index.html", R"(
when(function() { return doc().documentElement.dataset.ready === '1'; }, function() {
  doc().getElementById('username').value = 'teacher';
  doc().getElementById('password').value = 'secret';
  doc().getElementById('submit').click();
  when(function() { return text('#message') !== ''; }, function() {
    done([text('#message'), doc().getElementById('submit').disabled]);
  });
});
)",
                                              700, 450);
  EXPECT_EQ(signin, (std::vector<std::string>{"网络连接失败，请检查网络后重试", "false"}));
}

}  // namespace
}  // namespace zavenko
