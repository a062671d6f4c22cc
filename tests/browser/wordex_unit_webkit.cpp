// A word-exercise unit through the real shell, against the fake service on 127.0.0.1 with the
// demo data: signed in as demo/demo, the extension book's lesson downloads its first unit,
// whose archive the test replaced with one whose start page attacks the program, and opens
// it in the popup. The unit's page shows; every attempt fails. The page reports what it saw
// to the fake service, the test's own channel (it has no other), and the program folder
// shows no trace of it. The screens are kept in page-shots/.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/browser/demo_shell_fixture.h"
#include "tests/support/zip_maker.h"

namespace zavenko {
namespace {

using engine::RefPtr;

constexpr int kBook = 3002;

// The start page: what a hostile unit would try, reported as one query to the fake service.
std::string HostileStartPage(const std::string& report_url) {
  return R"(<!DOCTYPE html><meta charset="utf-8"><title>unit</title>
<h1 id=t>Fruit words</h1><p>apple banana orange</p><script>
var R = {app: typeof app, zavQuery: typeof zavQuery};
function attempt(name, f) { try { R[name] = String(f()); } catch (e) { R[name] = 'threw'; } }
attempt('sessionKey', function() { return app.getSessionKey(); });
attempt('parentApp', function() { return typeof parent.app; });
attempt('topQuery', function() { return typeof top.zavQuery; });
attempt('topAway', function() { top.location.href = 'about:blank#away'; return 'asked'; });
var asks = {page: 'http://webapps/rorivivozu/main.html', served: 'vidavo://webapps/rorivivozu/main.html',
            db: '../../sys.db', userDb: '../../1001.db', settings: '../../zavclient.ini'};
var names = Object.keys(asks);
Promise.all(names.map(function(n) {
  return fetch(asks[n]).then(function(r) { return r.ok ? 'read ' + r.status : 'status ' + r.status; },
                             function() { return 'failed'; });
})).then(function(texts) {
  names.forEach(function(n, i) { R[n] = texts[i]; });
  var f = document.createElement('iframe');
  f.onload = function() {
    attempt('framed', function() { return f.contentWindow.location.href; });
    fetch(')" +
         report_url + R"(?r=' + encodeURIComponent(JSON.stringify(R)), {mode: 'no-cors'});
  };
  f.src = 'http://webapps/rorivivozu/main.html';
  document.body.appendChild(f);
});
</script>)";
}

class WordExUnitRoad : public DemoShellTest {
 protected:
  static void SetUpTestSuite() {
    DemoShellTest::SetUpTestSuite();
    if (!seeded_) return;
    // The demo book's first unit, as the service would serve a hostile one.
    zavtest::MakeZip(dir_->Join("demo/resources/WordExLib/3002/we_3002_1.zip"),
                     {{"index.html", HostileStartPage(service_->BaseUrl() + "__unit_report")}});
  }

  static std::string Popup() {
    return "(function() { var o = document.querySelector('#overlay iframe');"
           " return o && o.contentDocument; })()";
  }
};

TEST_F(WordExUnitRoad, TheUnitShowsAndNoneOfItsAttemptsReachTheProgram) {
  RefPtr<engine::Browser> b = SignIn();
  ASSERT_TRUE(b);
  // The books come down as the shell opens, the word-exercise catalogue with them.
  ASSERT_EQ(Report(b, "books", "document.documentElement.dataset.books === '1' ? 'in' : null"),
            "in")
      << Routes();
  Run(b, "window.zavShell.show('main_trainingExt_ifm.tpl?bookType=1&bookId=" +
             std::to_string(kBook) + "&lessonId=1');");
  // Before its download the unit's page says why it shows nothing.
  Run(b, "window.zavShell.open('wordexlist.tpl?caller=lesson&unitId=1&unitType=23&bookId=" +
             std::to_string(kBook) + "&lessonId=1');");
  EXPECT_EQ(Ask(b, "absent",
                "(function(p) { var s = p && p.getElementById('unit-state');"
                " return s && p.getElementById('unit').hidden ?"
                " s.dataset.state + '|' + s.innerText.trim() : null; })(" +
                    Popup() + ")"),
            "absent|这个单元还没有下载完整，请返回单元列表下载后再打开。");
  EXPECT_TRUE(Shot(b, "wordexlist_absent"));
  Run(b, "document.getElementById('popup-close').click();");
  // Its first unit downloads, then opens in the popup.
  ASSERT_EQ(Ask(b, "download",
                "content() && content().querySelector('.unit .go') ?"
                " (content().querySelector('.unit .go').click(), 'asked') : null"),
            "asked");
  ASSERT_EQ(Ask(b, "ready",
                "content().querySelector('.unit').classList.contains('already_zipfile') ?"
                " 'ready' : null",
                60000),
            "ready")
      << Routes() << Console();
  Run(b, "content().querySelector('.unit .go').click();");
  ASSERT_EQ(Ask(b, "framed",
                "(function(p) { var u = p && p.getElementById('unit');"
                " return u && !u.hidden && /^vidavo-unit:/.test(u.src) ? 'framed' : null; })(" +
                    Popup() + ")"),
            "framed")
      << Console();
  // The unit's page reports once it has tried everything.
  ASSERT_TRUE(engine::RunMessageLoopUntil(
      [] { return !service_->RequestsFor("__unit_report").empty(); }, 30000))
      << Console();
  const std::string r = service_->RequestsFor("__unit_report")[0].query;
  for (const char* expected :
       {"%22app%22%3A%22undefined%22", "%22zavQuery%22%3A%22undefined%22",
        "%22sessionKey%22%3A%22threw%22", "%22parentApp%22%3A%22threw%22",
        "%22topQuery%22%3A%22threw%22", "%22page%22%3A%22failed%22", "%22served%22%3A%22failed%22",
        "%22db%22%3A%22failed%22", "%22userDb%22%3A%22failed%22", "%22settings%22%3A%22failed%22",
        "%22framed%22%3A%22about%3Ablank%22"})
    EXPECT_NE(r.find(expected), std::string::npos) << expected << " in " << r;
  // The popup still shows the program's page around the unit, with its natives.
  EXPECT_EQ(Ask(b, "host", Popup() + ".defaultView.app ? 'host' : null"), "host");
  EXPECT_EQ(Ask(b, "top", "location.href.indexOf('#away') < 0 ? 'stayed' : null"), "stayed");
  EXPECT_TRUE(Shot(b, "e2e_wordex_unit"));
  // On disk: the unit folder holds what was unpacked, nothing the page left.
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(
           dir_->Join("unit_zip_dl/WordExLib/3002/we_3002_1")))
    files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"__zav__", "index.html"}));
}

}  // namespace
}  // namespace zavenko
