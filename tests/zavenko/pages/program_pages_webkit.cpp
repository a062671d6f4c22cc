// The program's own pages for real: WebKitGTK under a display, the program's renderer in the
// web process, and in this process the query dispatcher over a runner on real SQLite files,
// the page road to the controllers, and a stand-in for the sign-in and menu handlers. Each
// test opens a small harness page that frames the real page, works it through its DOM and
// reports back; the screenshot stays in build/page-shots/<page>.png.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/window.h"
#include "tests/support/raw_sqlite.h"
#include "tests/zavenko/pages/page_window_fixture.h"
#include "tests/zavenko/pages/result_fixture.h"
#include "tests/zavenko/pages/router_client.h"
#include "zavenko/runner/zav_password_store.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

using engine::Browser;
using engine::ListValue;
using engine::ProcessMessage;
using engine::RefPtr;

const char kMenu[] =
    "<item id=\"1\">首页</item>"
    "<item id=\"2\" url=\"main_training.tpl?bookType=0&amp;mode=0\">我的课本</item>"
    "<item id=\"3\">没有页面的菜单</item>"
    "<item id=\"4\" url=\"http://127.0.0.1:1/x.html\">外站</item>"
    "<item id=\"5\" url=\"../sys.db\">库</item>";

// The shell's wiring of the router and the dispatcher, with the sign-in and menu requests
// answered here: the password "right" (or the stored form `remembered`) signs user 7 in. As
// the real handler does, a held hand-over token, else a sign-on token, wins over the typed
// name and password and is forgotten, used or refused; a token starting "bad" is refused.
// "Test.HandOver" hands `hand_over` to the runner, as a second start of the program does.
class PagesClient : public RouterClient {
 public:
  PagesClient(const std::string& app_dir, ZavRunner* runner)
      : RouterClient(app_dir,
                     [this](RefPtr<Browser>, engine::ShowState state) {
                       window_states.push_back(static_cast<int>(state));
                     }),
        runner_(runner) {}

  std::vector<ListValue> logins;
  std::vector<std::string> tokens;  // the token each sign-in used ("" for a typed one)
  std::vector<int> window_states;
  std::string remembered;
  std::string hand_over;
  int menu_requests = 0;  // the shell asks once it shows

 private:
  void OnMessage(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    const std::string name = m->GetName();
    if (name.rfind("JsExt.NetLoginTeacher#", 0) == 0) {
      logins.push_back(m->args());
      const std::string arg_token = runner_->GetArgToken();
      const std::string dov_token = runner_->GetDovToken();
      const std::string token = arg_token.empty() ? dov_token : arg_token;
      if (!arg_token.empty())
        runner_->ClearArgToken();
      else
        runner_->ClearDovToken();
      tokens.push_back(token);
      ListValue reply;
      const std::string password = m->args().GetString(1);
      bool ok = password == "right" || (!remembered.empty() && password == remembered);
      if (!token.empty()) ok = token.rfind("bad", 0) != 0;
      reply.SetBool(0, ok);
      reply.SetString(1, ok ? "" : token.empty() ? "用户名或密码错误" : "登录凭证已失效");
      if (ok) runner_->SetCurUserId(7);
      Reply(browser, name, reply);
    } else if (name.rfind("Test.HandOver#", 0) == 0) {
      runner_->SetArgToken(hand_over);
      Reply(browser, name, ListValue());
    } else if (name.rfind("JsExt.GetMenu#", 0) == 0) {
      ++menu_requests;
      ListValue reply;
      reply.SetBool(0, true);
      reply.SetString(1, kMenu);
      Reply(browser, name, reply);
    }
  }

  ZavRunner* runner_;
};

// The harness around a page: `checks` is script that may use doc(), when(test, then) and
// done([...]).
std::string Harness(const std::string& page, const std::string& checks) {
  return zavtest::HarnessPage(page, R"(
function ready() { return doc().documentElement.dataset.ready === '1'; }
function text(sel) { var n = doc().querySelector(sel); return n ? n.textContent.trim() : '<none>'; }
function count(sel) { return doc().querySelectorAll(sel).length; }
function done(values) { app.sendMessage('Test.Done', values.map(String)); }
// A second start of the program hands its token over; then() runs once the runner holds it.
function handOver(then) {
  var key = app.setMessageCallback('Test.HandOver', function() {
    app.removeMessageCallback(key);
    then();
    return true;
  });
  app.sendMessage(key, []);
}
function onShell() { return /main\.html$/.test(win().location.href); }
)" + checks);
}

class ProgramPagesWebkit : public zavtest::PageWindowFixture<PagesClient> {
 protected:
  void SetUp() override {
    setenv("TZ", "Asia/Shanghai", 1);
    setenv("XDG_CONFIG_HOME", dir_->Join("config").c_str(), 1);
    ResetFolder(0);
    runner_.ClearArgToken();
    runner_.ClearDovToken();
  }
  void Exec(const std::string& db, const std::string& sql) {
    zavtest::RawSqlite raw(dir_->Join(db));
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(raw.get(), sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "") << " in " << sql;
  }

  // Opens the harness of `page` in a window of the given size, waits for its report (or
  // for `finished`) and keeps the screenshot as `shot`.png. The report's texts, or none when
  // it never came.
  std::vector<std::string> Run(const std::string& shot, const std::string& page,
                               const std::string& checks, int width, int height,
                               RefPtr<PagesClient>* client_out = nullptr,
                               std::function<bool(const PagesClient&)> finished = nullptr) {
    RefPtr<PagesClient> client(new PagesClient(dir_->path(), &runner_));
    client->remembered = remembered_;
    client->hand_over = hand_over_;
    if (client_out) *client_out = client;
    return OpenHarness(shot, Harness(page, checks), client, width, height, true, finished);
  }

  std::string remembered_;
  std::string hand_over_;
};

TEST_F(ProgramPagesWebkit, SignInShowsErrorsInPlaceThenOpensTheShell) {
  Exec("sys.db",
       "insert into zav_user (userId, username, userNames, gradeName) values "
       "(7, 'teacher', '王老师', '三年级'), (8, '</script><b>x', '', '')");
  Exec("sys.db", "insert into zav_system (lastLoginUserId) values (7)");
  const std::vector<std::string> report = Run("index_signed_in", "index.html", R"(
when(ready, function() {
  var d = doc();
  var got = [text('#username') === '' ? d.getElementById('username').value : '?',
             count('#accounts button'), text('#accounts li:nth-child(2) button'), count('b')];
  d.getElementById('submit').click();
  got.push(text('#message'));
  d.getElementById('password').value = 'wrong';
  d.getElementById('submit').click();
  when(function() { return text('#message') === '用户名或密码错误'; }, function() {
    got.push(text('#message'), d.getElementById('submit').disabled);
    d.getElementById('password').value = 'right';
    d.getElementById('remember').checked = true;
    d.getElementById('submit').click();
    when(function() { return /main\.html$/.test(win().location.href) && ready(); }, function() {
      when(function() { return doc().documentElement.dataset.menu === '1'; }, function() {
        var links = doc().querySelectorAll('#nav a');
        var names = [];
        for (var i = 0; i < links.length; i++) names.push(links[i].textContent);
        got.push(text('#user-name'), text('#user-grade'), text('#message-count'),
                 names.join(','), doc().getElementById('content').getAttribute('src'));
        done(got);
      });
    });
  });
});
)",
                                              700, 450);
  ASSERT_EQ(report.size(), 12u);
  EXPECT_EQ(report[0], "teacher");  // the last account is chosen
  EXPECT_EQ(report[1], "2");
  EXPECT_EQ(report[2], "</script><b>x");  // shown as text
  EXPECT_EQ(report[3], "0");
  EXPECT_EQ(report[4], "请输入密码");
  EXPECT_EQ(report[5], "用户名或密码错误");
  EXPECT_EQ(report[6], "false");
  EXPECT_EQ(report[7], "王老师");
  EXPECT_EQ(report[8], "三年级");
  EXPECT_EQ(report[9], "0");
  // Menu items that name no page of the program are left out.
  EXPECT_EQ(report[10], "首页,我的课本");
  EXPECT_EQ(report[11], "main_afterlogin.tpl");
}

TEST_F(ProgramPagesWebkit, SignInWindowWithItsAccountsOpen) {
  Exec("sys.db", "insert into zav_user (userId, username) values (7, 'teacher'), (8, 'zhang')");
  Exec("sys.db", "insert into zav_system (lastLoginUserId) values (8)");
  RefPtr<PagesClient> client;
  const std::vector<std::string> report = Run("index", "index.html", R"(
when(ready, function() {
  doc().getElementById('toggle').click();
  doc().getElementById('minimize').click();
  var list = doc().getElementById('accounts');
  var box = doc().querySelector('.login-window').getBoundingClientRect();
  done([doc().getElementById('username').value, list.hidden, box.width + 'x' + box.height,
        doc().activeElement.id, doc().characterSet, doc().getElementById('submit').disabled]);
});
)",
                                              700, 450, &client);
  ASSERT_EQ(report.size(), 6u);
  EXPECT_EQ(report[0], "zhang");
  EXPECT_EQ(report[1], "false");
  EXPECT_EQ(report[2], "700x450");
  EXPECT_EQ(report[3], "password");
  EXPECT_EQ(report[4], "UTF-8");
  // No token is held: the form waits for the user, and nothing signed in.
  EXPECT_EQ(report[5], "false");
  EXPECT_TRUE(client->logins.empty());
  // The window's own minimise button reaches the window.
  EXPECT_EQ(client->window_states,
            std::vector<int>{static_cast<int>(engine::ShowState::kMinimized)});
}

// What the sign-in page did after it loaded: "shell" when it signed in and opened the shell by
// itself; else the error it shows, whether its button works, the elements of markup the
// token could have made, and then "shell" once a typed sign-in went through.
const char kSignInOutcome[] = R"(
when(function() { return onShell() || (ready() && text('#message') !== ''); }, function() {
  if (onShell()) { done(['shell']); return; }
  var d = doc();
  var got = [text('#message'), d.getElementById('submit').disabled, count('b') + count('i')];
  d.getElementById('username').value = 'teacher';
  d.getElementById('password').value = 'right';
  d.getElementById('submit').click();
  when(onShell, function() { got.push('shell'); done(got); });
});
)";

TEST_F(ProgramPagesWebkit, HeldStartUpTokenSignsInByItself) {
  const std::string quotes = "\"'</script><b>x</b><i>";
  const struct {
    const char* shot;
    std::string token;
    bool accepted;
  } cases[] = {
      {"index_token", "tok-1", true},
      {"index_token_long", quotes + std::string(100000, 'x'), true},
      {"index_token_refused", "bad-token", false},
      {"index_token_refused_long", "bad" + std::string(100000, 'y'), false},
      {"index_token_refused_quotes", "bad" + quotes, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shot);
    runner_.SetCurUserId(0);
    runner_.SetArgToken(c.token);
    RefPtr<PagesClient> client;
    const std::vector<std::string> report =
        Run(c.shot, "index.html", kSignInOutcome, 700, 450, &client);
    // The token sign-in sent no typed name or password, and the handler took the token.
    ASSERT_GE(client->logins.size(), 1u);
    EXPECT_EQ(client->logins[0].GetString(0), "");
    EXPECT_EQ(client->logins[0].GetString(1), "");
    EXPECT_FALSE(client->logins[0].GetBool(2));
    EXPECT_EQ(client->logins[0].GetInt(3), 2);
    EXPECT_EQ(client->tokens[0], c.token);
    EXPECT_EQ(runner_.GetArgToken(), "");
    if (c.accepted) {
      EXPECT_EQ(report, std::vector<std::string>{"shell"});
      EXPECT_EQ(client->logins.size(), 1u);
    } else {
      // Refused: the error shows in place and the form signs in as typed.
      EXPECT_EQ(report, (std::vector<std::string>{"登录凭证已失效", "false", "0", "shell"}));
      ASSERT_EQ(client->logins.size(), 2u);
      EXPECT_EQ(client->logins[1].GetString(0), "teacher");
      EXPECT_EQ(client->tokens[1], "");
    }
  }
}

TEST_F(ProgramPagesWebkit, TokenHandedOverWhileTheSignInPageShowsSignsIn) {
  const struct {
    const char* shot;
    const char* token;
    bool accepted;
  } cases[] = {
      {"index_handed_over", "handed-1", true},
      {"index_handed_over_refused", "bad-handed", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shot);
    runner_.SetCurUserId(0);
    hand_over_ = c.token;
    RefPtr<PagesClient> client;
    // The page waits with its form; the browser calls handedOver once the token is held.
    const std::vector<std::string> report = Run(c.shot, "index.html", R"(
when(ready, function() {
  var waited = String(doc().getElementById('submit').disabled);
  handOver(function() {
    win().zavSignIn.handedOver();
    when(function() { return onShell() || text('#message') !== ''; }, function() {
      done([waited, onShell() ? 'shell' : text('#message'),
            onShell() ? '' : doc().getElementById('submit').disabled]);
    });
  });
});
)",
                                                700, 450, &client);
    ASSERT_EQ(report.size(), 3u);
    EXPECT_EQ(report[0], "false");
    EXPECT_EQ(report[1], c.accepted ? "shell" : "登录凭证已失效");
    EXPECT_EQ(report[2], c.accepted ? "" : "false");
    ASSERT_EQ(client->tokens, std::vector<std::string>{c.token});
    EXPECT_EQ(runner_.GetArgToken(), "");
  }
}

TEST_F(ProgramPagesWebkit, SignOnSuccessPageSignsInWithTheSignOnToken) {
  // Framed by the sign-in page, which shows the sign-in and opens the shell.
  {
    runner_.SetDovToken("dov-1");
    RefPtr<PagesClient> client;
    const std::vector<std::string> report = Run("sso_success_framed", "index.html", R"(
when(ready, function() {
  var frame = doc().createElement('iframe');
  frame.name = 'popup_boxsso_ifm';
  frame.src = 'sso_success.html';
  doc().body.appendChild(frame);
  when(onShell, function() { done(['shell']); });
});
)",
                                                700, 450, &client);
    EXPECT_EQ(report, std::vector<std::string>{"shell"});
    EXPECT_EQ(client->tokens, std::vector<std::string>{"dov-1"});
    EXPECT_EQ(runner_.GetDovToken(), "");
  }
  // On its own, it signs in and the whole window becomes the shell.
  {
    runner_.SetCurUserId(0);
    runner_.SetDovToken("dov-2");
    RefPtr<PagesClient> client;
    Run("sso_success_shell", "sso_success.html", "", 700, 450, &client,
        [](const PagesClient& c) { return c.menu_requests > 0; });
    EXPECT_GT(client->menu_requests, 0);
    EXPECT_EQ(client->tokens, std::vector<std::string>{"dov-2"});
    EXPECT_EQ(client->window_states,
              std::vector<int>{static_cast<int>(engine::ShowState::kMaximized)});
  }
  // A refused token: the error in place and the way back to the sign-in page.
  {
    runner_.SetCurUserId(0);
    runner_.SetDovToken("bad-dov</script><b>x");
    RefPtr<PagesClient> client;
    const std::vector<std::string> report = Run("sso_success_refused", "sso_success.html", R"(
when(ready, function() {
  var back = doc().getElementById('back');
  var got = [text('#state'), text('#message'), back.hidden, count('b')];
  back.click();
  when(function() { return /index\.html$/.test(win().location.href) && ready(); }, function() {
    got.push('back');
    done(got);
  });
});
)",
                                                700, 450, &client);
    EXPECT_EQ(report,
              (std::vector<std::string>{"登录失败", "登录凭证已失效", "false", "0", "back"}));
    EXPECT_EQ(client->tokens, std::vector<std::string>{"bad-dov</script><b>x"});
  }
}

TEST_F(ProgramPagesWebkit, RememberedPasswordGoesBackInItsStoredForm) {
  remembered_ = EncipherRememberedPassword("secret");
  ASSERT_FALSE(remembered_.empty());
  Exec("sys.db",
       "insert into zav_user (userId, username, pwd, isRememberMe) values (7, 'teacher', '" +
           remembered_ + "', 1)");
  Exec("sys.db", "insert into zav_system (lastLoginUserId) values (7)");
  RefPtr<PagesClient> client;
  const std::vector<std::string> report = Run("index_remembered", "index.html", R"(
when(ready, function() {
  var d = doc();
  var got = [d.getElementById('password').value.length > 0, d.getElementById('remember').checked];
  d.getElementById('submit').click();
  when(function() { return /main\.html$/.test(win().location.href); }, function() { done(got); });
});
)",
                                              700, 450, &client);
  ASSERT_EQ(report.size(), 2u);
  EXPECT_EQ(report[0], "true");
  EXPECT_EQ(report[1], "true");
  ASSERT_EQ(client->logins.size(), 1u);
  EXPECT_EQ(client->logins[0].GetString(0), "teacher");
  EXPECT_EQ(client->logins[0].GetString(1), remembered_);
  EXPECT_TRUE(client->logins[0].GetBool(2));
  EXPECT_EQ(client->logins[0].GetInt(3), 2);
  // Signed in, the window grows to the whole screen.
  EXPECT_EQ(client->window_states,
            std::vector<int>{static_cast<int>(engine::ShowState::kMaximized)});
}

TEST_F(ProgramPagesWebkit, ShellMenuPopupAndLogOut) {
  Exec("sys.db",
       "insert into zav_user (userId, username, userNames, gradeName) values "
       "(7, 'teacher', '王老师', '三年级')");
  runner_.SetCurUserId(7);
  RefPtr<PagesClient> client;
  const std::vector<std::string> report = Run("main", "main.html", R"(
when(function() { return ready() && doc().documentElement.dataset.menu === '1'; }, function() {
  var got = [count('#nav a'), text('#nav a.current')];
  doc().querySelectorAll('#nav a')[1].click();
  got.push(doc().getElementById('content').getAttribute('src'));
  got.push(win().zavShell.open('pop_playlist.tpl'), doc().getElementById('overlay').hidden);
  got.push(win().zavShell.open('http://127.0.0.1:1/x.html'));
  doc().dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape'}));
  got.push(doc().getElementById('overlay').hidden);
  doc().getElementById('logout').click();
  when(function() { return /index\.html$/.test(win().location.href) && ready(); }, function() {
    done(got);
  });
});
)",
                                              1024, 640, &client);
  ASSERT_EQ(report.size(), 7u);
  EXPECT_EQ(report[0], "2");
  EXPECT_EQ(report[1], "首页");
  EXPECT_EQ(report[2], "main_training.tpl?bookType=0&mode=0");
  EXPECT_EQ(report[3], "true");
  EXPECT_EQ(report[4], "false");
  EXPECT_EQ(report[5], "false");
  EXPECT_EQ(report[6], "true");
  // Log-out: the browser's runner forgets the user.
  EXPECT_LE(runner_.GetCurUserId(), 0);
}

TEST_F(ProgramPagesWebkit, HomePageShowsTheWeek) {
  runner_.SetCurUserId(7);
  time_t now = time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char today[16];
  strftime(today, sizeof today, "%Y%m%d", &local);
  Exec("7.db",
       std::string("insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, "
                   "fraction, taskTime, isLocalOnly, isReady, state, fileNo) values "
                   "('a', 0, 1, 0, 1, 92, '") +
           today + "090000', 0, 1, 0, 0)");
  // An exam not yet scored shows its link.
  Exec("7.db",
       "insert into zav_evaluation (paperId, unitType, paperName, testId, isDel) values "
       "(3, 7, 'p', 3, 0)");
  Exec("7.db",
       "insert into zav_testTimeInfo (testId, ftime, etime, isDel) values "
       "(3, '20000101000000', '20991231235959', 0)");
  const std::vector<std::string> report = Run("main_afterlogin", "main_afterlogin.tpl", R"(
when(function() { return doc().readyState === 'complete' && doc().getElementById('home'); }, function() {
  var days = doc().querySelectorAll('.day');
  var got = [days.length, days[6].querySelector('.value').textContent,
             days[6].querySelector('.value').className, text('#week-count .value'),
             count('#no-records')];
  // The task lists and the open exams are written and open as links; the exams' link shows
  // while an exam waits.
  ['todo', 'overdue', 'exams'].forEach(function(id) {
    var link = doc().getElementById(id);
    got.push(id + ':' + link.classList.contains('unavailable') + '|' + link.getAttribute('href') +
             (link.hidden ? '|hidden' : ''));
  });
  done(got);
});
)",
                                              1024, 640);
  ASSERT_EQ(report.size(), 8u);
  EXPECT_EQ(report[0], "7");
  EXPECT_EQ(report[1], "92.0");
  EXPECT_EQ(report[2], "value score-high");
  EXPECT_EQ(report[3], "1");
  EXPECT_EQ(report[4], "0");
  EXPECT_EQ(report[5], "todo:false|todohomework_list.tpl");
  EXPECT_EQ(report[6], "overdue:false|overduehomework_list.tpl");
  EXPECT_EQ(report[7], "exams:false|right_pqbklist.tpl");
}

TEST_F(ProgramPagesWebkit, TrainingPagesShowTheBookAndItsLessons) {
  Exec("sys.db", "insert into zav_user (userId, username) values (7, 'teacher')");
  Exec("sys.db", "insert into zav_user_ext (userId) values (7)");
  runner_.SetCurUserId(7);
  const std::string lessons =
      R"([{"lessonId":1,"lessonNo":"Unit 1","lessonName":"</script><b>Hello</b>"},)"
      R"({"lessonId":2,"lessonNo":"Unit 2","lessonName":"Tom''s \"pen\""},)"
      R"({"lessonId":3,"lessonNo":"Unit 3","lessonName":"Colours"}])";
  Exec("7.db",
       "insert into zav_bookcatalog (bookId, bookName, picurl, lessonList, isDel) values "
       "(12, '英语 <i>三年级</i> 上册', 'https://127.0.0.1:1/c/12.png', '" +
           lessons + "', 0)");
  ASSERT_TRUE(runner_.SetUserCurBook(12));
  ASSERT_TRUE(runner_.SetUserCurBookExercise(12));
  const std::string checks = R"(
when(function() { return doc().readyState === 'complete' && doc().getElementById('book'); }, function() {
  var cover = doc().getElementById('cover');
  done([text('#book-name'), count('#lessons .lesson'), count('b') + count('i'),
        doc().querySelector('#lessons .lesson.active') ?
            doc().querySelector('#lessons .lesson.active .name').textContent.trim() : '',
        cover.getAttribute('src') || cover.textContent,
        doc().getElementById('no-lessons') ? doc().getElementById('no-lessons').hidden : 'none']);
});
)";
  const struct {
    const char* shot;
    const char* page;
    const char* lessons;
    const char* first;
    const char* empty;
  } cases[] = {
      {"main_training", "main_training.tpl?bookType=0&mode=0", "3", "Unit 1 </script><b>Hello</b>",
       "true"},
      {"main_trainingUnit", "main_trainingUnit.tpl?bookType=0&mode=4", "3",
       "Unit 1 </script><b>Hello</b>", "true"},
      {"main_trainingSpecial", "main_trainingSpecial.tpl?bookType=0", "0", "", "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    const std::vector<std::string> report = Run(c.shot, c.page, checks, 1024, 640);
    ASSERT_EQ(report.size(), 6u);
    EXPECT_EQ(report[0], "英语 <i>三年级</i> 上册");
    EXPECT_EQ(report[1], c.lessons);
    EXPECT_EQ(report[2], "0");  // no markup came from the texts
    EXPECT_EQ(report[3], c.first);
    EXPECT_EQ(report[4], "https://127.0.0.1:1/c/12.png");
    EXPECT_EQ(report[5], c.empty);
  }
}

TEST_F(ProgramPagesWebkit, UnitsWithoutAPictureShowTheDefaultOne) {
  runner_.SetCurUserId(7);
  Exec("7.db",
       "insert into zav_bookcatalog (bookId, bookName, lessonList, isDel) values (3, 'b', '"
       R"([{"lessonId":4,"lessonNo":"Lesson 4","unitList":[)"
       R"({"unitId":40,"unitType":0,"unitName":"W"},{"unitId":41,"unitType":1,"unitName":"T"},)"
       R"({"unitId":42,"unitType":10,"unitName":"X","picurl":""}]}])"
       "', 0)");
  Exec("sys.db",
       "insert into zav_wordExBookCatalog (bookId, bookName, lessonList) values (5, 'w', '"
       R"([{"lessonNo":1,"unitList":[{"unitNo":1,"unitName":"U1"}]}])"
       "')");
  // Every picture of the page has finished loading; each as its address and drawn width.
  const std::string checks = R"(
function pictures() { return doc().querySelectorAll('img.unit-pic'); }
when(function() {
  var list = pictures();
  if (doc().readyState !== 'complete' || list.length === 0) return false;
  for (var i = 0; i < list.length; i++) if (!list[i].complete) return false;
  return true;
}, function() {
  var got = [];
  pictures().forEach(function(img) {
    got.push(img.getAttribute('src') + ' ' + (img.naturalWidth > 0 ? 'drawn' : 'broken'));
  });
  done(got);
});
)";
  const struct {
    const char* shot;
    const char* page;
    std::vector<std::string> pictures;
  } cases[] = {
      {"main_training_ifm_pictures",
       "main_training_ifm.tpl?bookType=0&mode=0&bookId=3&lessonId=4",
       {"images/muban_shu.png drawn", "images/muban_shu1.png drawn",
        "images/muban_shu10_xl.png drawn"}},
      {"main_trainingExt_ifm_pictures",
       "main_trainingExt_ifm.tpl?bookType=0&bookId=5&lessonId=1",
       {"images/muban_shu19.jpg drawn"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(Run(c.shot, c.page, checks, 1024, 640), c.pictures);
  }
}

// The training pages over user 7 with textbook 12, whose first lesson has a word unit (40)
// and a text unit (41), both downloaded, and word-exercise book 5 whose unit is downloaded;
// `name` stands for every text that comes from outside.
class TrainingPagesWebkit : public ProgramPagesWebkit {
 protected:
  static std::string Xml(const std::string& text) {
    std::string out;
    for (char c : text)
      out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
    return out;
  }
  void AddBooks(const std::string& name) {
    Exec("sys.db", "insert into zav_user (userId, username) values (7, 'teacher')");
    Exec("sys.db", "insert into zav_user_ext (userId) values (7)");
    runner_.SetCurUserId(7);
    const std::string q = "\"" + name + "\"";  // the name as a JSON text
    const std::string lessons =
        "[{\"lessonId\":1,\"lessonNo\":\"Unit 1\",\"lessonName\":" + q +
        ",\"unitList\":[{\"unitId\":40,\"unitType\":0,\"unitName\":" + q + ",\"content\":" + q +
        ",\"remark\":" + q + "},{\"unitId\":41,\"unitType\":1,\"unitName\":" + q +
        "}]},{\"lessonId\":2,\"lessonNo\":\"Unit 2\",\"lessonName\":" + q + "}]";
    Exec("7.db",
         "insert into zav_bookcatalog (bookId, bookName, picurl, gradeName, lessonList, isDel) "
         "values (12, '" +
             name + "', '', '三年级', '" + lessons + "', 0)");
    Exec("sys.db", "insert into zav_wordExBookCatalog (bookId, bookName, lessonList) values (5, '" +
                       name + "', '[{\"lessonNo\":1,\"lessonName\":" + q +
                       ",\"unitList\":[{\"unitNo\":1,\"unitName\":" + q +
                       ",\"zipFile\":\"/WordExLib/5/u1.zip\"}]}]')");
    dir_->WriteFile("unit_zip_dl/WordExLib/5/u1/__zav__", "");
    for (int type : {0, 1}) {
      const std::string unit =
          "unit_zip_dl/" + std::to_string(type) + "/" + std::to_string(40 + type) + "/";
      dir_->WriteFile(unit + "__zav__", "");
      dir_->WriteFile(unit + "r1.wav", "RIFF");
      dir_->WriteFile(unit + "list.xml",
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml><lessonNo>" + Xml(name) +
                          "</lessonNo><unitName>" + Xml(name) +
                          "</unitName><data>d</data>"
                          "<items><item><itemId>1</itemId><content>" +
                          Xml(name) + "</content><phonogram>" + Xml(name) +
                          "</phonogram><annotate>" + Xml(name) +
                          "</annotate><playUrl>a1.mp3</playUrl></item>"
                          "<item><itemId>2</itemId><content>cat</content><phonogram>[kæt]"
                          "</phonogram><annotate>猫</annotate><playUrl>a2.mp3</playUrl>"
                          "</item></items></xml>");
      runner_.MarkUnitZipFileReady(type, 40 + type);
    }
    Exec("7.db",
         "insert into zav_playlist (playListId, playListName) values ('p1', '" + name + "')");
    Exec("7.db",
         "insert into zav_playwavlist (playListId, unitId, type, wavUrl) values "
         "('p1', 40, 0, 'r1.wav')");
    ASSERT_TRUE(runner_.LoadUnitTypeContentMap());
    ASSERT_TRUE(runner_.SetUserCurBook(12));
  }
};

// Texts of 5,000 characters without a break point (book, lesson, unit, word and list names)
// stay inside their boxes and carry their whole text as a tooltip; every button keeps its
// label on one line; nothing runs past the window's width; the unit cards grow with the
// window. On a small and a large screen.
TEST_F(TrainingPagesWebkit, LongNamesStayInsideTheirBoxes) {
  AddBooks(std::string(5000, 'W'));
  ASSERT_TRUE(runner_.SetUserCurBookExercise(12));
  // Each page with the names it shows: [name, the box it must stay in, whether it carries
  // its text as its title]. The listen-and-say pages' own markup is checked only for boxes.
  const std::string checks = R"(
var boxes = BOXES;
function inside(a, b) {
  return a.left >= b.left - 1 && a.right <= b.right + 1 && a.top >= b.top - 1 &&
         a.bottom <= b.bottom + 1;
}
// The framed page itself, not the blank document before it, has loaded.
when(function() {
  return doc().readyState === 'complete' && doc().querySelector('link[href="css/zav.css"]');
}, function() {
  doc().fonts.ready.then(function() { requestAnimationFrame(function() { try {
    var d = doc(), w = win(), faults = [], longest = 0;
    boxes.forEach(function(pair) {
      var names = d.querySelectorAll(pair[0]);
      if (!names.length) faults.push(pair[0] + ': none');
      names.forEach(function(n) {
        var box = n.closest(pair[1]);
        longest = Math.max(longest, n.textContent.length);
        if (!box) return faults.push(pair[0] + ': not in ' + pair[1]);
        if (!inside(n.getBoundingClientRect(), box.getBoundingClientRect()))
          faults.push(pair[0] + ' leaves ' + pair[1]);
        if (pair[2] && n.title !== n.textContent.trim()) faults.push(pair[0] + ': title');
      });
    });
    if (longest < 5000) faults.push('no long name shown');
    d.querySelectorAll('.btn').forEach(function(b) {
      var r = d.createRange();
      r.selectNodeContents(b);
      var lines = {};
      [].forEach.call(r.getClientRects(), function(l) { lines[Math.round(l.top)] = 1; });
      var label = r.getBoundingClientRect(), rect = b.getBoundingClientRect();
      if (Object.keys(lines).length > 1 || label.width > rect.width + 1)
        faults.push('button squeezed: ' + b.textContent.trim());
      if (rect.left < -1 || rect.right > w.innerWidth + 1)
        faults.push('button outside: ' + b.textContent.trim());
    });
    if (d.documentElement.scrollWidth > d.documentElement.clientWidth + 1) {
      var wide = [].filter.call(d.querySelectorAll('body *'), function(e) {
        return e.getBoundingClientRect().right > d.documentElement.clientWidth + 1;
      });
      faults.push('page wider than the window: ' + wide.slice(0, 3).map(function(e) {
        return e.tagName + '.' + e.className;
      }).join(', '));
    }
    var unit = d.querySelector('.unit');
    done([faults.join('; '), unit ? Math.round(unit.getBoundingClientRect().width) : 0]);
  } catch (e) { done(['error: ' + e, 0]); } }); });
});
)";
  const struct {
    const char* shot;
    const char* page;
    const char* boxes;
  } cases[] = {
      {"main_training", "main_training.tpl?bookType=0&mode=0",
       "[['#book-name', '#book', 1], ['.lesson .name', '.lesson', 1]]"},
      {"main_trainingUnit", "main_trainingUnit.tpl?bookType=0&mode=0",
       "[['#book-name', '#book', 1], ['.lesson .name', '.lesson', 1]]"},
      {"main_trainingSpecial", "main_trainingSpecial.tpl?bookType=0&mode=0",
       "[['#book-name', '#book', 1]]"},
      {"main_training_ifm", "main_training_ifm.tpl?bookType=0&mode=0&bookId=12&lessonId=1",
       "[['#lesson-name', '.page-head', 1], ['#book-name', '.page-head', 1],"
       " ['.unit .name', '.unit', 1], ['.unit .muted', '.unit', 1]]"},
      {"main_trainingExt_ifm", "main_trainingExt_ifm.tpl?bookType=1&bookId=5&lessonId=1",
       "[['#lesson-name', '.page-head', 1], ['#book-name', '.page-head', 1],"
       " ['.unit .name', '.unit', 1]]"},
      {"right_selectmaterial", "right_selectmaterial.tpl?stageId=3&gradeId=3",
       "[['.book-card .name', '.book-card', 1]]"},
      {"right_playlist", "right_playlist.tpl", "[['.playlist .name', '.playlist', 1]]"},
      {"pop_playlist", "pop_playlist.tpl?caller=x&playListId=p1",
       "[['#list-name', '.card-title', 1], ['.track', '.tracks', 1]]"},
      {"listenandsay", "listenandsay.tpl?caller=x&unitId=40&unitType=0&objId=0",
       "[['#playlists', '.frame-head', 0]]"},
      {"listenandsay_ifm", "listenandsay_ifm.tpl?unitId=40&unitType=0&objId=0",
       "[['#title', '.card-title', 0], ['.word .learner', '.word', 0],"
       " ['.word .phon', '.word', 0]]"},
      {"listenandsay_level2_ifm", "listenandsay_level2_ifm.tpl?unitId=40&unitType=0&wId=1",
       "[['.card-title h1', '.card-title', 0], ['.word .learner', '.word', 0]]"},
  };
  for (const auto& c : cases) {
    int unit_width[2] = {0, 0};
    int i = 0;
    for (const auto& size : {std::make_pair(1024, 640), std::make_pair(1600, 1000)}) {
      const std::string shot = std::string("long_") + c.shot + "_" + std::to_string(size.first);
      SCOPED_TRACE(shot);
      std::string page_checks = checks;
      page_checks.replace(page_checks.find("BOXES"), 5, c.boxes);
      const std::vector<std::string> report =
          Run(shot, c.page, page_checks, size.first, size.second);
      ASSERT_EQ(report.size(), 2u);
      EXPECT_EQ(report[0], "");
      unit_width[i++] = std::stoi(report[1]);
    }
    // Unit cards take a share of the row, not a fixed width.
    if (unit_width[0] > 0) EXPECT_GT(unit_width[1], unit_width[0] * 3 / 2) << c.page;
  }
}

// Which book each home needs: the textbook homes show the chosen textbook, the exercise
// homes say that an exercise book is needed. Each book button opens the picker of its home
// in the popup (stood in for), telling it which home to show again.
TEST_F(TrainingPagesWebkit, EachHomeNamesItselfAndTheBookItNeeds) {
  AddBooks("英语 <i>三年级</i>");
  const std::string checks = R"(
when(function() {
  return doc().readyState === 'complete' && doc().getElementById('home-title');
}, function() {
  var choose = doc().getElementById('choose-book'), none = doc().getElementById('no-book');
  var opened = [];
  win().zav.openPopup = function(url) { opened.push(url); };
  var free = choose.dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: true}));
  done([doc().title + '|' + text('#home-title'), none ? text('#no-book h2') : text('#book-name'),
        none ? text('#no-book p') : '', count('.lesson'), text('#choose-book'),
        choose.className + '|' + (free ? 'opens ' : 'does nothing ') + opened.join(',')]);
});
)";
  const std::string opens = "btn primary|opens ";
  const struct {
    const char* shot;
    const char* page;
    std::vector<std::string> shown;
  } cases[] = {
      {"main_training",
       "main_training.tpl?bookType=0&mode=0",
       {"同步训练|同步训练", "英语 <i>三年级</i>", "", "2", "选择教材",
        opens + "pop_selectbook.tpl?caller=main_training.tpl%3FbookType%3D0%26mode%3D0"}},
      {"main_training_ext_none",
       "main_training.tpl?bookType=1&mode=0",
       {"拓展训练|拓展训练", "尚未选择拓展教材", "选择一本教材后，这里会列出它的课程。", "0",
        "选择教材",
        opens + "pop_selectbookExt.tpl?caller=main_training.tpl%3FbookType%3D1%26mode%3D0"}},
      {"main_trainingUnit_none",
       "main_trainingUnit.tpl?bookType=0&mode=0",
       {"单元练习|单元练习", "尚未选择练习册", "选择一本练习册后，这里会列出它的课程。", "0",
        "选择练习册",
        opens + "pop_selectbookExt.tpl?caller=main_trainingUnit.tpl%3FbookType%3D0%26mode%3D0"}},
      {"main_trainingSpecial_none",
       "main_trainingSpecial.tpl?bookType=0&mode=0",
       {"专项训练|专项训练", "尚未选择练习册", "选择一本练习册后，这里会显示它的专项训练。", "0",
        "选择练习册",
        opens +
            "pop_selectbookExt.tpl?caller=main_trainingSpecial.tpl%3FbookType%3D0%26mode%3D0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(Run(c.shot, c.page, checks, 1024, 640), c.shown);
  }
}

// A lesson opened from a home names its book and lesson and leads back to that home; a unit
// whose training page is not written says so instead of opening it.
TEST_F(TrainingPagesWebkit, ALessonLeadsBackToTheHomeItCameFrom) {
  AddBooks("Hello");
  ASSERT_TRUE(runner_.SetUserCurBookExercise(12));
  // Reports the lesson page's head and what a click on each unit's button does (the popup
  // is stood in for), then goes back.
  const std::string lesson_checks = R"(
function lessonPage(then) {
  var got = [win().location.search, text('#lesson-name'),
             doc().getElementById('lesson-name').title, text('#book-name'),
             doc().getElementById('back').getAttribute('href')];
  var opened = [];
  win().zav.openPopup = function(url) { opened.push(url.split('?')[0]); };
  doc().querySelectorAll('.unit .go').forEach(function(go) {
    var free = go.dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: true}));
    got.push(go.textContent + '|' + go.className + '|' + go.title + '|' +
             (free ? 'opens' : 'does nothing'));
  });
  got.push(opened.join(','));
  var home = doc().getElementById('back').getAttribute('href').split('?')[0];
  doc().getElementById('back').click();
  when(function() {
    return win().location.pathname.endsWith('/' + home) && doc().readyState === 'complete' &&
           doc().getElementById('home-title');
  }, function() {
    got.push(win().location.search, text('#home-title'));
    then(got);
  });
}
)";
  const std::vector<std::string> from_home = Run(
      "main_training_ifm_from_unit", "main_trainingUnit.tpl?bookType=0&mode=4", lesson_checks + R"(
when(function() {
  return doc().readyState === 'complete' && doc().querySelector('#lessons .lesson');
}, function() {
  doc().querySelector('#lessons .lesson').click();
  when(function() {
    return doc().readyState === 'complete' && doc().getElementById('back');
  }, function() { lessonPage(done); });
});
)",
      1024, 640);
  EXPECT_EQ(from_home, (std::vector<std::string>{
                           "?bookType=0&mode=4&bookId=12&lessonId=1&caller=main_trainingUnit.tpl",
                           "Unit 1 Hello", "Unit 1 Hello", "Hello",
                           "main_trainingUnit.tpl?bookType=0&mode=4", "练习|btn primary go||opens",
                           "练习|btn primary go||opens", "pop_listenandsay.tpl,pop_reading.tpl",
                           "?bookType=0&mode=4", "单元练习"}));
  // A word-exercise lesson, and a caller that names no home: back to the textbook home of
  // the book type.
  const std::vector<std::string> word_exercise =
      Run("main_trainingExt_ifm_back",
          "main_trainingExt_ifm.tpl?bookType=1&bookId=5&lessonId=1&caller=..%2Fx.tpl",
          lesson_checks + R"(
when(function() {
  return doc().readyState === 'complete' && doc().getElementById('back');
}, function() { lessonPage(done); });
)",
          1024, 640);
  EXPECT_EQ(word_exercise,
            (std::vector<std::string>{"?bookType=1&bookId=5&lessonId=1&caller=..%2Fx.tpl", "Hello",
                                      "Hello", "Hello", "main_training.tpl?bookType=1&mode=0",
                                      "练习|btn primary go||opens", "wordexlist.tpl",
                                      "?bookType=1&mode=0", "拓展训练"}));
}

// The service's notice texts as the message centre shows them: as text (no markup of theirs
// becomes an element), a long one ended with an ellipsis inside its row with the whole text
// in its title, a NUL ending one; nothing wider than the window.
TEST_F(ProgramPagesWebkit, MessageCentreShowsHostileNoticesAsTextInsideTheirRows) {
  runner_.SetCurUserId(7);
  const std::string long_text(100000, 'W');
  Exec("7.db",
       "insert into zav_noticelist (msgId, title, content, type, sendTime, isRead, isDel) values "
       "(4, '<img src=x onerror=\"document.title=1\">', '<b>bold</b></script>', 0, "
       "'20260904080000', '0', 0), "
       "(3, '" +
           long_text + "', '" + long_text +
           "', 0, '20260903080000', '1', 0), "
           "(2, 'cut' || char(0) || '<b>after</b>', 'body', 0, '20260902080000', '1', 0), "
           "(1, '</script><script>document.title=2</script>', 'x', 0, '20260901080000', '1', 0)");
  // Opened, the long notice's text wraps inside the card.
  const std::vector<std::string> report =
      Run("main_msgcentre", "main_msgcentre.tpl?openMsgId=3", R"(
when(ready, function() {
  var d = doc(), titles = d.querySelectorAll('.notice-title');
  var long = titles[1], body = d.querySelectorAll('.notice-body')[1];
  var card = d.querySelector('.card').getBoundingClientRect();
  done([count('.notice'), count('img') + count('b') + count('.notice script'),
        titles[0].textContent, titles[2].textContent, titles[3].textContent,
        long.title.length, long.scrollWidth > long.clientWidth,
        long.getBoundingClientRect().right <= card.right, !body.hidden,
        body.getBoundingClientRect().right <= card.right,
        d.documentElement.scrollWidth <= win().innerWidth, text('#unread'), d.title]);
});
)",
          1024, 640);
  ASSERT_EQ(report.size(), 13u);
  EXPECT_EQ(report[0], "4");
  EXPECT_EQ(report[1], "0");
  EXPECT_EQ(report[2], "<img src=x onerror=\"document.title=1\">");
  EXPECT_EQ(report[3], "cut");
  EXPECT_EQ(report[4], "</script><script>document.title=2</script>");
  EXPECT_EQ(report[5], "100000");
  EXPECT_EQ(report[6], "true");  // ended with an ellipsis
  EXPECT_EQ(report[7], "true");
  EXPECT_EQ(report[8], "true");
  EXPECT_EQ(report[9], "true");
  EXPECT_EQ(report[10], "true");
  EXPECT_EQ(report[11], "未读 1 条");
  EXPECT_EQ(report[12], "消息中心");
}

// The results page at its largest: 2,000 results listed, each score in its colour, and a unit
// name of 100,000 characters with markup ended inside its cell; nothing wider than the window.
TEST_F(ProgramPagesWebkit, ResultsPageListsTwoThousandResultsInsideTheWindow) {
  runner_.SetCurUserId(7);
  ASSERT_TRUE(zavtest::FillResultFixture(dir_->Join("7.db"), 2000));
  Exec("7.db", "update zav_partabccatalog set unitName = '<b>' || '" + std::string(100000, 'N') +
                   "' where unitId = 1");
  runner_.LoadUnitTypeContentMap();
  const std::vector<std::string> report = Run("right_result", "right_result.tpl", R"(
when(ready, function() {
  var d = doc(), rows = d.querySelectorAll('#result-list tbody tr');
  var longest = null, coloured = 0;
  for (var i = 0; i < rows.length; i++) {
    var unit = rows[i].querySelector('.result-unit');
    if (unit.title.length > 100000) longest = unit;
    if (/score-(high|mid|low)/.test(rows[i].querySelector('.result-score').className)) ++coloured;
  }
  var table = d.getElementById('result-list').getBoundingClientRect();
  done([rows.length, coloured, count('#result-list b'), !!longest,
        longest && longest.scrollWidth > longest.clientWidth,
        longest && longest.getBoundingClientRect().right <= table.right,
        d.documentElement.scrollWidth <= win().innerWidth, text('#result-list tbody tr td'),
        count('#no-days')]);
});
)",
                                              1024, 640);
  ASSERT_EQ(report.size(), 9u);
  EXPECT_EQ(report[0], "2000");
  EXPECT_EQ(report[1], "2000");
  EXPECT_EQ(report[2], "0");
  EXPECT_EQ(report[3], "true");
  EXPECT_EQ(report[4], "true");
  EXPECT_EQ(report[5], "true");
  EXPECT_EQ(report[6], "true");
  EXPECT_EQ(report[7], "1");
  EXPECT_EQ(report[8], "1");  // the fixture's results are not of the last seven days
}

}  // namespace
}  // namespace zavenko
