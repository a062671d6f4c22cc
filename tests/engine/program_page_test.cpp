#include "engine/program_page.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/call_guarded.h"

namespace zavenko {
namespace engine {
namespace {

TEST(ProgramPage, BothFormsIgnoringLetterCaseAndNothingElse) {
  struct Case {
    const char* url;
    bool program, served;
    const char* as_served;
    const char* as_page;
  } cases[] = {
      {"http://webapps/a.html", true, false, "vidavo://webapps/a.html", "http://webapps/a.html"},
      {"HTTP://WebApps/a.html", true, false, "vidavo://webapps/a.html", "HTTP://WebApps/a.html"},
      {"vidavo://webapps/a.tpl?x=1", true, true, "vidavo://webapps/a.tpl?x=1",
       "http://webapps/a.tpl?x=1"},
      {"VIDAVO://WEBAPPS/", true, true, "VIDAVO://WEBAPPS/", "http://webapps/"},
      {"http://webapps.example/a", false, false, "http://webapps.example/a",
       "http://webapps.example/a"},
      {"http://webapps", false, false, "http://webapps", "http://webapps"},
      {"https://webapps/a", false, false, "https://webapps/a", "https://webapps/a"},
      {"http://127.0.0.1/http://webapps/", false, false, "http://127.0.0.1/http://webapps/",
       "http://127.0.0.1/http://webapps/"},
      {"", false, false, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsProgramPage(c.url), c.program) << c.url;
    EXPECT_EQ(IsServedProgramPage(c.url), c.served) << c.url;
    EXPECT_EQ(ToServedAddress(c.url), c.as_served) << c.url;
    EXPECT_EQ(ToPageAddress(c.url), c.as_page) << c.url;
  }
}

std::string g_caught;
void Record(const char* where, const char* what) { g_caught = std::string(where) + ": " + what; }

TEST(CallGuarded, NothingEscapesAndWhatWasCaughtIsReported) {
  SetCaughtSink(Record);
  g_caught.clear();
  CallGuarded("signal", [] { throw std::runtime_error("boom"); });
  EXPECT_EQ(g_caught, "signal: boom");
  CallGuarded("callback", [] { throw 42; });
  EXPECT_EQ(g_caught, "callback: unknown exception");
  // The return type is written out because a lambda that only throws would deduce void, which does
  // not fit the fallback 7.
  EXPECT_EQ(CallGuarded("answer", 7, []() -> int { throw std::logic_error("x"); }), 7);
  EXPECT_EQ(CallGuarded("answer", 7, [] { return 3; }), 3);
  g_caught.clear();
  CallGuarded("quiet", [] {});
  EXPECT_TRUE(g_caught.empty());
  SetCaughtSink(nullptr);
}

}  // namespace
}  // namespace engine
}  // namespace zavenko
