// "http://webapps/" addresses for real: the shell under WebKitGTK and openbox, the program's
// pages, and pages of another site from the fake service on 127.0.0.1. Only a document of
// the program may reach the program's files by that address: on another site's page, or in
// another site's frame inside a program page, a picture or a frame under "http://webapps/"
// fails, whether the page was opened directly, reached by a redirect from a program page,
// or came back through Back and Forward.
#include <gtest/gtest.h>

#include <string>

#include "tests/browser/program_shell_fixture.h"
#include "tests/fake_service/fake_service.h"

namespace zavenko {
namespace {

using engine::RefPtr;
using zavtest::FakeReply;
using zavtest::FakeRequest;
using zavtest::FakeService;

const char kPicture[] = "http://webapps/rorivivozu/images/muban_shu.png";

// A document with the program's picture, a program frame and a frame of the site; `tag`
// names it in the reports. The program frame logs that it ran, with the tag.
std::string Probe(const std::string& tag, const std::string& site_frame) {
  return "<!DOCTYPE html><html><head><meta charset=utf-8></head><body>"
         "<img id=pic src='" +
         std::string(kPicture) + "'><iframe src='http://webapps/rorivivozu/probe_frame.html?" +
         tag + "'></iframe>" +
         (site_frame.empty() ? "" : "<iframe src='" + site_frame + "'></iframe>") +
         "<script>addEventListener('load', function() {"
         " console.log('" +
         tag +
         "-picture|' + document.getElementById('pic').naturalWidth); });</script>"
         "</body></html>";
}

class ProgramAddress : public ProgramShellTest {
 protected:
  static void SetUpTestSuite() {
    ProgramShellTest::SetUpTestSuite();
    site_ = new FakeService();
    if (!site_->Start()) return;
    const std::string base = site_->BaseUrl();
    dir_->WriteFile("rorivivozu/probe_frame.html",
                    "<script>console.log('program-frame|' + location.search)</script>");
    dir_->WriteFile("rorivivozu/probe.html", Probe("own", base + "inner.html?in-own"));
    // A program page that sends the window on to the site at once, by a page redirect and
    // through the site's own HTTP redirect.
    dir_->WriteFile("rorivivozu/leave_refresh.html",
                    "<meta http-equiv=refresh content='0;url=" + base + "remote.html?refresh'>");
    dir_->WriteFile("rorivivozu/leave_hop.html",
                    "<script>location.href = '" + base + "hop'</script>");
    site_->Override("remote.html", [](const FakeRequest&, FakeService& s) {
      return FakeReply::Status(200, Probe("remote", s.BaseUrl() + "inner.html?in-remote"));
    });
    site_->Override("inner.html", [](const FakeRequest&, FakeService&) {
      return FakeReply::Status(
          200, "<img id=pic src='" + std::string(kPicture) +
                   "'><iframe src='http://webapps/rorivivozu/probe_frame.html?inner'></iframe>"
                   "<script>addEventListener('load', function() { console.log('inner-picture|' +"
                   " location.search + '|' + document.getElementById('pic').naturalWidth);"
                   " });</script>");
    });
    site_->Override("hop", [](const FakeRequest&, FakeService& s) {
      return FakeReply::Redirects(1, s.BaseUrl() + "remote.html?hop");
    });
  }
  static void TearDownTestSuite() {
    delete site_;
    site_ = nullptr;
    ProgramShellTest::TearDownTestSuite();
  }

  // The value logged after "<tag>|" once it is there, else "<none>".
  static std::string Logged(const std::string& tag) {
    const std::string marker = "Message: " + tag + "|";
    std::string found = "<none>";
    engine::RunMessageLoopUntil(
        [&] {
          std::string log = Console();
          size_t at = log.find(marker);
          if (at == std::string::npos) return false;
          at += marker.size();
          found = log.substr(at, log.find("\r\n", at) - at);
          return true;
        },
        15000);
    return found;
  }
  static bool Ran(const std::string& frame_tag) {
    return Console().find("program-frame|?" + frame_tag + "\r\n") != std::string::npos;
  }
  // After a remote document and its inner frame have loaded: nothing of the program reached.
  static void ExpectRemoteRefused(const std::string& how) {
    EXPECT_EQ(Logged("remote-picture"), "0") << how << Console();
    EXPECT_EQ(Logged("inner-picture"), "?in-remote|0") << how;
    EXPECT_FALSE(Ran("remote")) << how;
    EXPECT_FALSE(Ran("inner")) << how;
  }

  static FakeService* site_;
};
FakeService* ProgramAddress::site_ = nullptr;

TEST_F(ProgramAddress, OnlyProgramDocumentsReachTheProgramsFiles) {
  RefPtr<RootWindow> w = OpenMain("probe.html");
  RefPtr<engine::Browser> b = w->GetBrowser();
  // The program's page gets its picture and its frame; the site's frame inside it gets
  // neither.
  EXPECT_NE(Logged("own-picture"), "0") << Console();
  EXPECT_TRUE(Ran("own"));
  EXPECT_EQ(Logged("inner-picture"), "?in-own|0");
  EXPECT_FALSE(Ran("inner"));
  EXPECT_TRUE(Shot(b, "program_address_own"));

  struct Case {
    const char* how;
    std::string url;
  } cases[] = {
      {"opened directly", site_->BaseUrl() + "remote.html"},
      {"page redirect from a program page", "http://webapps/rorivivozu/leave_refresh.html"},
      {"HTTP redirect after a program page", "http://webapps/rorivivozu/leave_hop.html"},
  };
  for (const Case& c : cases) {
    DeleteDirectoryTree(dir_->Join("console.log"));
    b->GetMainFrame()->LoadURL(c.url);
    ExpectRemoteRefused(c.how);
  }
}

TEST_F(ProgramAddress, BackAndForwardKeepTheRuleOfEachDocument) {
  RefPtr<RootWindow> w = OpenMain("probe.html");
  RefPtr<engine::Browser> b = w->GetBrowser();
  ASSERT_NE(Logged("own-picture"), "0") << Console();
  DeleteDirectoryTree(dir_->Join("console.log"));
  b->GetMainFrame()->LoadURL(site_->BaseUrl() + "remote.html?first");
  ExpectRemoteRefused("first visit");

  DeleteDirectoryTree(dir_->Join("console.log"));
  b->GetMainFrame()->ExecuteJavaScript("history.back()");
  EXPECT_NE(Logged("own-picture"), "<none>") << Console();
  EXPECT_NE(Logged("own-picture"), "0");
  EXPECT_TRUE(Ran("own"));

  DeleteDirectoryTree(dir_->Join("console.log"));
  b->GetMainFrame()->ExecuteJavaScript("history.forward()");
  ExpectRemoteRefused("after Forward");
  EXPECT_TRUE(Shot(b, "program_address_remote"));
}

}  // namespace
}  // namespace zavenko
