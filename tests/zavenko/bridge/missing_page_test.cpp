// The page server's answer for a page the program has not got, without an engine: a frame's
// document gets the real load-error template, rendered by its real controller, saying this
// version does not offer the page; a picture, script, sound or script request fails as
// before. Over the scheme handler and the "http://webapps/" provider alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/program_page.h"
#include "tests/support/temp_dir.h"
#include "zavenko/bridge/zav_builtin_page_style.h"
#include "zavenko/bridge/zav_load_error_page.h"
#include "zavenko/bridge/zav_resource_manager.h"
#include "zavenko/bridge/zav_scheme.h"
#include "zavenko/pages/catalog/load_error_controller.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/util/file_util.h"

namespace zavenko {
namespace {

// The one controller this test program has: the bridge's tests link no page library.
ZAV_REGISTER_PAGE_CONTROLLER(LoadErrorController);

using engine::RefPtr;

// What WebKit sends for a frame's document, a picture, a script and a script's request.
const char kDocument[] = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
const char kPicture[] = "image/webp,image/avif,image/png,image/svg+xml,image/*;q=0.8,*/*;q=0.5";
const char kScript[] = "*/*";
const char kNone[] = "";

class ContinueFlag : public engine::Callback {
 public:
  void Continue() override { continued = true; }
  void Cancel() override {}
  bool continued = false;
};

struct Answer {
  bool served = false;
  int status = 0;
  std::string mime, body;
};

Answer Drive(const RefPtr<engine::ResourceHandler>& h, const RefPtr<engine::Request>& request) {
  Answer a;
  RefPtr<ContinueFlag> cb(new ContinueFlag());
  a.served = h->ProcessRequest(request, cb);
  if (!a.served) return a;
  EXPECT_TRUE(cb->continued);
  engine::Response response;
  int64_t length = 0;
  std::string redirect;
  h->GetResponseHeaders(&response, &length, &redirect);
  a.status = response.status;
  a.mime = response.mime_type;
  char buf[4096];
  int n = 0;
  while (h->ReadResponse(buf, sizeof buf, &n, cb)) a.body.append(buf, n);
  EXPECT_EQ(static_cast<int64_t>(a.body.size()), length);
  return a;
}

RefPtr<engine::Request> Ask(const std::string& url, const char* accept) {
  engine::HeaderMap headers;
  if (*accept) headers.emplace("Accept", accept);
  return engine::MakeRef<engine::Request>(url, "GET", headers);
}

class MissingPage : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tpl;
    ASSERT_TRUE(ReadFileToString(ZAV_WEBAPPS_DIR "/load_error.tpl", tpl));
    dir_.WriteFile("rorivivozu/load_error.tpl", tpl);
    dir_.WriteFile("rorivivozu/index.html", "<p>index</p>");
    dir_.WriteFile("rorivivozu/images/a.png", "png");
    // A template whose name the factory has no controller for.
    dir_.WriteFile("rorivivozu/main_nocontroller.tpl", "<p>never shown</p>");
    dir_.WriteFile("sys.db", "secret");
    runner_.SetAppDir(dir_.path());
  }

  // The answer of the scheme handler ("vidavo://webapps/...") or of the provider
  // ("http://webapps/...").
  Answer Get(const std::string& url, const char* accept) {
    RefPtr<engine::Request> request = Ask(url, accept);
    if (url.rfind("vidavo:", 0) == 0)
      return Drive(engine::MakeRef<ZavSchemeHandler>(dir_.path()), request);
    RefPtr<engine::ResourceManager> m(new engine::ResourceManager());
    m->AddProvider(std::make_unique<WebappsResourceProvider>("http://webapps/", dir_.path()), 0,
                   "");
    RefPtr<engine::ResourceHandler> handler;
    EXPECT_TRUE(m->Handle(request, [&](RefPtr<engine::ResourceHandler> h) { handler = h; }));
    if (!handler) return Answer();
    return Drive(handler, request);
  }

  zavtest::TempDir dir_;
  ZavRunner runner_;
};

// The failed address of the page, as the template shows it.
std::string ShownAddress(const std::string& body) {
  const std::string open = "id=\"failed-url\">";
  size_t at = body.find(open);
  if (at == std::string::npos) return "<none>";
  at += open.size();
  return body.substr(at, body.find("</dd>", at) - at);
}

TEST_F(MissingPage, AFramesDocumentGetsTheLoadErrorPageAndNothingElseDoes) {
  struct Case {
    std::string url;
    const char* accept;
    bool error_page;  // else: failed
  } cases[] = {
      // No such file, a template without a controller, a file that is never served.
      {"vidavo://webapps/rorivivozu/main_missing.tpl?unitId=5", kDocument, true},
      {"vidavo://webapps/rorivivozu/main_nocontroller.tpl", kDocument, true},
      {"vidavo://webapps/rorivivozu/pop_missing.html", kDocument, true},
      {"vidavo://webapps/sys.db", kDocument, true},
      {"vidavo://webapps/rorivivozu/%2E%2E%2Fsys.db", kDocument, true},
      {"vidavo://webapps", kDocument, true},
      {"http://webapps/rorivivozu/main_missing.tpl", kDocument, true},
      {"http://webapps/rorivivozu/main_nocontroller.tpl", kDocument, true},
      {"http://webapps/unit_zip_dl/13/5/missing.html", kDocument, true},
      // Anything but a document fails, in either form.
      {"vidavo://webapps/rorivivozu/images/missing.png", kPicture, false},
      {"vidavo://webapps/rorivivozu/js/missing.js", kScript, false},
      {"vidavo://webapps/unit_zip_dl/13/5/missing.mp3", kNone, false},
      {"vidavo://webapps/rorivivozu/main_missing.tpl", kScript, false},
      {"vidavo://webapps/sys.db", kNone, false},
      {"http://webapps/rorivivozu/images/missing.png", kPicture, false},
      {"http://webapps/unit_zip_dl/13/5/missing.mp3", kNone, false},
      {"http://webapps/rorivivozu/main_missing.tpl", kNone, false},
  };
  for (const Case& c : cases) {
    Answer a = Get(c.url, c.accept);
    if (!c.error_page) {
      EXPECT_FALSE(a.served) << c.url;
      continue;
    }
    ASSERT_TRUE(a.served) << c.url;
    EXPECT_EQ(a.status, 404) << c.url;
    EXPECT_EQ(a.mime, kMissingPageType) << c.url;
    EXPECT_NE(a.body.find("页面暂未提供"), std::string::npos) << c.url;
    EXPECT_NE(a.body.find(kMissingPageText), std::string::npos) << c.url;
    EXPECT_NE(a.body.find("data-error-code=\"-6\""), std::string::npos) << c.url;
    // Shown in the form pages use; "&" escaped.
    std::string shown = engine::ToPageAddress(c.url);
    for (size_t at = shown.find('&'); at != std::string::npos; at = shown.find('&', at + 1))
      shown.replace(at, 1, "&amp;");
    EXPECT_EQ(ShownAddress(a.body), shown) << c.url;
    // Under the program's own address the page takes the program's stylesheet.
    EXPECT_NE(a.body.find(PageStylesheetLink()), std::string::npos) << c.url;
    EXPECT_EQ(a.body.find("secret"), std::string::npos) << c.url;
    EXPECT_EQ(a.body.find("never shown"), std::string::npos) << c.url;
  }
}

TEST_F(MissingPage, WhatTheProgramHasIsServedAsBefore) {
  Answer index = Get("vidavo://webapps/rorivivozu/index.html", kDocument);
  EXPECT_EQ(index.status, 200);
  EXPECT_EQ(index.body, "<p>index</p>");
  EXPECT_EQ(Get("http://webapps/rorivivozu/images/a.png", kPicture).body, "png");
  // The load-error template is a page of its own, with a controller.
  Answer page = Get("vidavo://webapps/rorivivozu/load_error.tpl?errorCode=-105", kDocument);
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(ShownAddress(page.body), "");
  EXPECT_NE(page.body.find("data-error-code=\"-105\""), std::string::npos);
  // A script's request for a template without a controller still gets its empty page.
  Answer empty = Get("vidavo://webapps/rorivivozu/main_nocontroller.tpl", kScript);
  EXPECT_TRUE(empty.served);
  EXPECT_EQ(empty.status, 200);
  EXPECT_EQ(empty.body, "");
}

// The address is outside input: however long or strange, it is one escaped text in its box,
// and a program folder without the template still answers a page built in code.
TEST_F(MissingPage, StrangeAddressesShowAsTextAndTheBuiltInPageStandsIn) {
  const std::string long_name(100000, 'a');
  const std::string shown = "http://webapps/rorivivozu/";
  struct Case {
    std::string url, shown;
  } cases[] = {
      {"vidavo://webapps/rorivivozu/" + long_name + ".tpl", shown + long_name + ".tpl"},
      {"vidavo://webapps/rorivivozu/x.tpl?</script><script>alert(1)</script>",
       shown + "x.tpl?&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"vidavo://webapps/rorivivozu/\"><b>x</b>.html",
       shown + "&quot;&gt;&lt;b&gt;x&lt;/b&gt;.html"},
      {std::string("vidavo://webapps/rorivivozu/a\0b.tpl", 35), shown + "a"},
      {"vidavo://webapps/rorivivozu/../../etc/passwd", shown + "../../etc/passwd"},
  };
  for (int round = 0; round < 2; ++round) {
    if (round == 1) DeleteDirectoryTree(dir_.Join("rorivivozu/load_error.tpl"));
    for (const Case& c : cases) {
      Answer a = Get(c.url, kDocument);
      ASSERT_TRUE(a.served) << c.url.substr(0, 60);
      EXPECT_EQ(a.status, 404);
      EXPECT_NE(a.body.find("页面暂未提供"), std::string::npos) << round << c.url.substr(0, 60);
      EXPECT_EQ(ShownAddress(a.body), c.shown) << round << c.url.substr(0, 60);
      EXPECT_EQ(a.body.find("<script"), std::string::npos) << round << c.url.substr(0, 60);
      EXPECT_EQ(a.body.find("<b>"), std::string::npos) << round << c.url.substr(0, 60);
      EXPECT_LT(a.body.size(), c.url.size() + 20000) << round << c.url.substr(0, 60);
    }
  }
}

}  // namespace
}  // namespace zavenko
