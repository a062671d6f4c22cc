// A page the program has not got, for real: the shell with the program's own pages under
// WebKitGTK and openbox. Whichever frame asks for it (the window itself, the content frame
// of main.html, the overlay, an inner frame of a page) shows the load-error page there,
// saying in Chinese that this version does not offer the page, in the page guide's look; a
// missing picture, script or sound leaves its page as it is. The pages shown in place of a
// page when a load fails or the web process ends take the same look. Screenshots:
// build/page-shots/load_error_*.png and renderer_ended.png.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <string>

#include "browser/load_error_page.h"
#include "platform/unique_fd.h"
#include "tests/browser/program_shell_fixture.h"
#include "tests/browser/web_processes.h"

namespace zavenko {
namespace {

using engine::RefPtr;

// What the page guide gives a page: its background (--bg) and its font (--font).
const char kGuideLook[] = "rgb(245, 247, 250)|true";

// A script expression that reports the load-error page in document `doc` once that document
// is the one for `name`: the heading shown, the failed address, the error text, the page's
// background and whether it has the guide's font.
std::string ErrorPageReport(const std::string& doc, const std::string& name) {
  return "(function(d) {"
         "  if (!d || d.URL.indexOf('" +
         name +
         "') < 0 || d.readyState !== 'complete' ||"
         "      !d.getElementById('failed-url')) return null;"
         "  var shown = [].filter.call(d.querySelectorAll('h1'), function(h) {"
         "    return h.getClientRects().length > 0; }).map(function(h) {"
         "    return h.textContent; }).join('+');"
         "  var s = d.defaultView.getComputedStyle(d.body);"
         "  return [shown, d.getElementById('failed-url').textContent,"
         "          d.getElementById('error-text').textContent, s.backgroundColor,"
         "          s.fontFamily.indexOf('Noto Sans CJK SC') >= 0].join('|');"
         "})(" +
         doc + ")";
}

// A local port nobody listens on: a load from it is refused at once.
int UnusedLocalPort() {
  platform::UniqueFd fd(socket(AF_INET, SOCK_STREAM, 0));
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd.get(), reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd.get(), reinterpret_cast<sockaddr*>(&a), &len);
  return ntohs(a.sin_port);
}

std::string Missing(const std::string& page) {
  return "页面暂未提供|http://webapps/rorivivozu/" + page + "|" + kMissingPageText + "|" +
         kGuideLook;
}

class LoadErrorFrames : public ProgramShellTest {
 protected:
  static void SetUpTestSuite() {
    ProgramShellTest::SetUpTestSuite();
    // Templates whose names the factory has no controller for.
    dir_->WriteFile("rorivivozu/main_nocontroller.tpl", "<p>never shown</p>");
    dir_->WriteFile("rorivivozu/unit_nocontroller_ifm.tpl", "<p>never shown</p>");
    // A page of the content frame with two inner frames and things it cannot find.
    dir_->WriteFile("rorivivozu/frames_host.html", R"(<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><link rel="stylesheet" href="css/zav.css">
<style>.inner { display: grid; grid-template-columns: 1fr 1fr; gap: var(--sp2); height: 70vh; }
.inner iframe { border: 1px solid var(--line); width: 100%; height: 100%; }</style></head>
<body><div class="page" id="marker"><div class="card">单元页面
<img id="pic" src="images/missing_picture.png" alt=""></div>
<div class="inner"><iframe id="a" name="unit_ifm" src="unit_missing_ifm.tpl"></iframe>
<iframe id="b" name="unit2_ifm" src="unit_nocontroller_ifm.tpl"></iframe></div></div>
<script>window.scriptFailed = false;</script>
<script src="js/missing_script.js" onerror="window.scriptFailed = true"></script>
<script>
window.sound = null;
fetch('media/missing_sound.mp3').then(function(r) { sound = 'answered ' + r.status; },
                                     function() { sound = 'failed'; });
</script></body></html>)");
  }

  // The shell signed in, at the size of the screen, once main.html is up.
  RefPtr<engine::Browser> OpenShell() {
    runner_->SetLoggedIn(true);
    RefPtr<RootWindow> window = OpenMain("main.html");
    RefPtr<engine::Browser> b = window->GetBrowser();
    EXPECT_EQ(Report(b, "shell",
                     "window.zavShell && document.documentElement.dataset.ready === '1' &&"
                     " document.documentElement.dataset.menu === '1' ? 'up' : null"),
              "up")
        << Console();
    return b;
  }
};

TEST_F(LoadErrorFrames, MissingPagesShowTheLoadErrorPageInTheFrameThatAskedForThem) {
  RefPtr<engine::Browser> b = OpenShell();
  struct Case {
    const char* shot;
    const char* action;  // run in main.html
    const char* frame;   // the document to read
    const char* page;
  } cases[] = {
      {"load_error_content", "zavShell.show('main_missing.tpl?unitId=5')",
       "document.getElementById('content').contentDocument", "main_missing.tpl?unitId=5"},
      {nullptr, "zavShell.show('main_nocontroller.tpl')",
       "document.getElementById('content').contentDocument", "main_nocontroller.tpl"},
      {"load_error_overlay", "zavShell.open('pop_missing.tpl')",
       "document.getElementById('popup').contentDocument", "pop_missing.tpl"},
      {nullptr, "zavShell.close(); zavShell.show('frames_host.html')",
       "document.getElementById('content').contentDocument.getElementById('a').contentDocument",
       "unit_missing_ifm.tpl"},
      {"load_error_inner_frames", "",
       "document.getElementById('content').contentDocument.getElementById('b').contentDocument",
       "unit_nocontroller_ifm.tpl"},
  };
  for (const Case& c : cases) {
    if (*c.action) b->GetMainFrame()->ExecuteJavaScript(c.action);
    EXPECT_EQ(Report(b, c.page, ErrorPageReport(c.frame, c.page)), Missing(c.page)) << Console();
    if (c.shot) {
      EXPECT_TRUE(Shot(b, c.shot)) << c.shot;
    }
  }
  // The page around the inner frames is still its own.
  EXPECT_EQ(Report(b, "host",
                   "(function(d) { return d.getElementById('marker') ? d.URL : null; })("
                   "document.getElementById('content').contentDocument)"),
            "vidavo://webapps/rorivivozu/frames_host.html");
}

TEST_F(LoadErrorFrames, MissingPagesAndFailedLoadsInTheWindowItself) {
  const std::string refused = "http://127.0.0.1:" + std::to_string(UnusedLocalPort()) + "/page";
  struct Case {
    const char* shot;
    std::string page, expected;
  } cases[] = {
      {"load_error_main", "main_missing.tpl", Missing("main_missing.tpl")},
      {nullptr, "main_nocontroller.tpl", Missing("main_nocontroller.tpl")},
      // Not the page server's: the shell shows the page under the failed address, from where
      // the program's stylesheet cannot be linked, so the page carries it.
      {"load_error_network", refused + "?a=1",
       "页面加载失败|" + refused + "?a=1|Could not connect to 127.0.0.1: Connection refused|" +
           kGuideLook},
  };
  for (const Case& c : cases) {
    bool own = c.page.rfind("http:", 0) != 0;
    RefPtr<RootWindow> window =
        own ? OpenMain(c.page)
            : manager()->CreateRootWindow(false, false, false,
                                          {0, 0, kLoggedOutWidth, kLoggedOutHeight}, c.page);
    RefPtr<engine::Browser> b = window->GetBrowser();
    EXPECT_EQ(Report(b, c.page, ErrorPageReport("document", own ? c.page : refused)), c.expected)
        << Console();
    if (c.shot) {
      EXPECT_TRUE(Shot(b, c.shot)) << c.shot;
    }
    window->Close(true);
  }
}

// The failed address is outside input: a long one with markup in it is text, and wraps and
// scrolls inside its own box, which stays inside the window.
TEST_F(LoadErrorFrames, ALongStrangeAddressStaysTextInsideItsBox) {
  const std::string page = "main_missing.tpl?q=" + std::string(100000, 'x') + "</script><b>b</b>";
  RefPtr<RootWindow> window = OpenMain(page);
  RefPtr<engine::Browser> b = window->GetBrowser();
  EXPECT_EQ(
      Report(b, "long",
             "(function(d) {"
             "  var url = d.getElementById('failed-url');"
             "  if (d.readyState !== 'complete' || !url) return null;"
             "  var card = d.querySelector('.card').getBoundingClientRect();"
             "  var text = url.textContent;"
             "  return [card.left >= 0 && card.right <= innerWidth, card.bottom <= innerHeight,"
             "          url.scrollHeight > url.clientHeight, text.length > 100000,"
             "          text.indexOf('%3C/script%3E%3Cb%3Eb%3C/b%3E') > 0,"
             "          d.querySelectorAll('script, b').length].join('|');"
             "})(document)"),
      "true|true|true|true|true|0")
      << Console().substr(0, 2000);
  EXPECT_TRUE(Shot(b, "load_error_long_address"));
}

TEST_F(LoadErrorFrames, AMissingPictureScriptOrSoundLeavesItsPageAsItIs) {
  RefPtr<RootWindow> window = OpenMain("frames_host.html");
  RefPtr<engine::Browser> b = window->GetBrowser();
  EXPECT_EQ(Report(b, "things",
                   "document.readyState === 'complete' && window.sound ? [location.href,"
                   " !!document.getElementById('marker'), pic.complete, pic.naturalWidth,"
                   " scriptFailed, sound].join('|') : null"),
            "vidavo://webapps/rorivivozu/frames_host.html|true|true|0|true|failed")
      << Console();
}

// The notice of an ended web process, under a program address, takes the page guide's look
// and offers to load the start page again.
TEST_F(LoadErrorFrames, RendererEndedNoticeTakesThePageGuidesLook) {
  dir_->WriteFile("rorivivozu/plain.html", "<!DOCTYPE html><body>plain</body>");
  RefPtr<RootWindow> window = OpenMain("plain.html");
  RefPtr<engine::Browser> b = window->GetBrowser();
  ASSERT_EQ(Report(b, "plain",
                   "document.readyState === 'complete' && document.body.textContent === 'plain'"
                   " ? 'shown' : null"),
            "shown");
  ASSERT_GT(zavtest::KillWebProcesses(), 0);
  EXPECT_EQ(Report(b, "ended",
                   "location.href === '" + std::string(kRendererCrashAddress) +
                       "' && document.readyState === 'complete' ? [getComputedStyle("
                       "document.body).backgroundColor, getComputedStyle(reload).color,"
                       " reload.textContent, reload.getAttribute('href')].join('|') : null"),
            "rgb(47, 125, 225)|rgb(47, 125, 225)|重新加载|http://webapps/rorivivozu/plain.html");
  EXPECT_TRUE(Shot(b, "renderer_ended"));
}

}  // namespace
}  // namespace zavenko
