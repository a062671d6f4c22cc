// The shell's pages in place of a page, without a display: the load-error page as the shell
// shows it under a failed address (the stylesheet carried in the page), the built-in pages'
// look from the page guide's properties, and outside texts kept as text.
#include "browser/load_error_page.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

#include "tests/support/temp_dir.h"
#include "zavenko/bridge/zav_builtin_page_style.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/file_util.h"

namespace zavenko {
namespace {

std::string ReadPage(const std::string& name) {
  std::string text;
  EXPECT_TRUE(ReadFileToString(std::string(ZAV_WEBAPPS_DIR) + "/" + name, text)) << name;
  return text;
}

// The custom properties of the first ":root" block of `css`, name to value.
std::map<std::string, std::string> RootProperties(const std::string& css) {
  std::map<std::string, std::string> out;
  size_t open = css.find(":root");
  size_t begin = css.find('{', open), end = css.find('}', begin);
  if (open == std::string::npos || begin == std::string::npos || end == std::string::npos)
    return out;
  std::string block = css.substr(begin + 1, end - begin - 1);
  std::regex property(R"((--[a-z0-9-]+)\s*:\s*([^;]+);)");
  for (std::sregex_iterator it(block.begin(), block.end(), property), last; it != last; ++it) {
    std::string value = (*it)[2];
    while (!value.empty() && isspace(static_cast<unsigned char>(value.back()))) value.pop_back();
    out[(*it)[1]] = value;
  }
  return out;
}

std::string Without(std::string text, const std::string& part) {
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part))
    text.erase(at, part.size());
  return text;
}

TEST(BuiltInPageStyle, PropertiesHaveTheStylesheetsValues) {
  const std::map<std::string, std::string> sheet = RootProperties(ReadPage("css/zav.css"));
  const std::map<std::string, std::string> own = RootProperties(BuiltInPageProperties());
  ASSERT_FALSE(own.empty());
  for (const auto& p : own) {
    auto it = sheet.find(p.first);
    ASSERT_NE(it, sheet.end()) << p.first << " is not a property of the page guide";
    EXPECT_EQ(p.second, it->second) << p.first;
  }
}

// Colours, sizes and fonts come from the properties: the templates and the pages built in
// code write none of their own.
TEST(BuiltInPageStyle, NoPageWritesAColourOrSizeOfItsOwn) {
  const std::regex own_value(R"(#[0-9a-fA-F]{3,8}\b|rgba?\(|\b[0-9]+px\b|sans-serif)");
  const std::string pages[] = {
      ReadPage("load_error.tpl"),
      ReadPage("load_error_sso.tpl"),
      Without(RendererCrashPage("http://webapps/rorivivozu/index.html"), BuiltInPageProperties()),
      Without(BuiltInLoadErrorPage("http://127.0.0.1:1/", -102, "refused"),
              BuiltInPageProperties()),
  };
  for (const std::string& page : pages) {
    std::smatch m;
    EXPECT_FALSE(std::regex_search(page, m, own_value)) << m.str(0) << " in\n" << page;
    EXPECT_NE(page.find("var(--"), std::string::npos) << page;
  }
  // The pages built in code carry the properties; the notice, under a program address, also
  // links the stylesheet, which has the last word.
  std::string crash = RendererCrashPage("x");
  size_t properties = crash.find(BuiltInPageProperties()), link = crash.find(PageStylesheetLink());
  ASSERT_NE(properties, std::string::npos);
  ASSERT_NE(link, std::string::npos);
  EXPECT_LT(properties, link);
  EXPECT_NE(BuiltInLoadErrorPage("x", -6, "").find(BuiltInPageProperties()), std::string::npos);
}

class ShellLoadError : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"load_error.tpl", "load_error_sso.tpl", "css/zav.css"})
      dir_.WriteFile(std::string("rorivivozu/") + name, ReadPage(name));
    runner_.SetAppDir(dir_.path());
  }
  zavtest::TempDir dir_;
  ZavRunner runner_;
};

// Under the failed address the program's files cannot be read: the page carries the
// stylesheet's text instead of its link, or the built-in properties without it.
TEST_F(ShellLoadError, CarriesTheStylesheetItCannotLink) {
  const std::string css = ReadPage("css/zav.css");
  struct Case {
    const char* css;  // nullptr: no stylesheet file
    bool inlined;
  } cases[] = {
      {nullptr, false}, {"", false}, {"a{}</style><script>x()</script>", false}, {"real", true}};
  for (const Case& c : cases) {
    std::string sheet = c.css && std::string(c.css) == "real" ? css : c.css ? c.css : "";
    if (c.css)
      dir_.WriteFile("rorivivozu/css/zav.css", sheet);
    else
      DeleteDirectoryTree(dir_.Join("rorivivozu/css/zav.css"));
    for (const char* frame : {"", "popup_boxsso_ifm"}) {
      std::string page =
          ShellLoadErrorPage(dir_.path(), frame, "http://127.0.0.1:1/x", -102, "refused");
      EXPECT_EQ(page.find(PageStylesheetLink()), std::string::npos) << frame;
      EXPECT_EQ(page.find("<link"), std::string::npos) << frame;
      EXPECT_EQ(page.find("<script>"), std::string::npos) << frame;
      if (c.inlined)
        EXPECT_NE(page.find("<style>" + css + "</style>"), std::string::npos) << frame;
      else
        EXPECT_NE(page.find(BuiltInPageProperties()), std::string::npos) << frame;
      EXPECT_NE(page.find(std::string(frame).empty() ? "页面加载失败" : "登录页面加载失败"),
                std::string::npos);
    }
  }
}

// The failed address and the error text are outside input: each shows once, as text.
TEST_F(ShellLoadError, OutsideTextsStayText) {
  const std::string long_address = "http://example.com/" + std::string(100000, 'a');
  struct Case {
    std::string url, text, shown_url, shown_text;
  } cases[] = {
      {long_address, "timed out", long_address, "timed out"},
      {"http://a/?q=</script><script>alert(1)</script>", "</dd><b>bold</b>",
       "http://a/?q=&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;",
       "&lt;/dd&gt;&lt;b&gt;bold&lt;/b&gt;"},
      {std::string("http://a/\0zzsecret", 18), std::string("text\0zzsecret", 13), "http://a/",
       "text"},
  };
  for (const Case& c : cases) {
    for (const char* frame : {"", "popup_boxsso_ifm"}) {
      // Through the template, and the page built in code when there is none.
      std::string pages[] = {ShellLoadErrorPage(dir_.path(), frame, c.url, -7, c.text),
                             ShellLoadErrorPage(dir_.path() + "none/", frame, c.url, -7, c.text)};
      for (const std::string& page : pages) {
        EXPECT_NE(page.find(">" + c.shown_url + "</dd>"), std::string::npos)
            << frame << page.substr(0, 300);
        EXPECT_NE(page.find(">" + c.shown_text + "</dd>"), std::string::npos) << frame;
        EXPECT_EQ(page.find("<script"), std::string::npos) << frame;
        EXPECT_EQ(page.find("<b>"), std::string::npos) << frame;
        EXPECT_EQ(page.find("zzsecret"), std::string::npos) << frame;
        // The inlined stylesheet, and no outside text twice (the 100,000-character one would
        // pass the bound).
        EXPECT_LT(page.size(), c.url.size() + c.text.size() + 64 * 1024) << frame;
      }
    }
  }
  std::string crash = RendererCrashPage("http://webapps/x\"><script>alert(1)</script>");
  EXPECT_NE(crash.find("href=\"http://webapps/x&quot;&gt;&lt;script&gt;"), std::string::npos);
  EXPECT_EQ(crash.find("<script"), std::string::npos);
}

}  // namespace
}  // namespace zavenko
