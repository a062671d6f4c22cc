// Templates kept between renders: every kind of edit to a template or its include shows at
// the next render, a template that fails is read again, and threads render one template at
// once while it is replaced.
#include "zavenko/tmpl/template_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"
#include "zavenko/tmpl/template.h"

namespace zavenko::tmpl {
namespace {

// Seconds far enough in the past for any settle time.
constexpr time_t kLongAgo = 1700000000;

class TemplateCache : public ::testing::Test {
 protected:
  void SetUp() override { SetTemplateSettleTimeForTesting(0); }
  void TearDown() override { SetTemplateSettleTimeForTesting(1000000000); }

  // Writes `text` to `name` and dates it `seconds` into the past mark.
  void Write(const std::string& name, const std::string& text, int seconds) {
    dir_.WriteFile(name, text);
    Date(name, seconds);
  }
  void Date(const std::string& name, int seconds) {
    struct timespec times[2] = {{kLongAgo + seconds, 0}, {kLongAgo + seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, dir_.Join(name).c_str(), times, 0), 0);
  }
  std::string Render(const std::string& name = "page.tpl") {
    Template page(dir_.Join(name));
    page["X"] = "x";
    return page.process();
  }

  zavtest::TempDir dir_;
};

TEST_F(TemplateCache, EveryEditShowsAtTheNextRender) {
  Write("page.tpl", "A<TMPL_INCLUDE NAME=part.inc><TMPL_VAR X>", 0);
  Write("part.inc", "one", 0);
  EXPECT_EQ(Render(), "Aonex");
  EXPECT_EQ(Render(), "Aonex");

  // The same size, another modification time.
  Write("part.inc", "two", 1);
  EXPECT_EQ(Render(), "Atwox");
  // Another size, the same modification time as before.
  Write("page.tpl", "AB<TMPL_INCLUDE NAME=part.inc><TMPL_VAR X>", 0);
  EXPECT_EQ(Render(), "ABtwox");
  // Another file moved into its place with the same size and time.
  Write("new.inc", "six", 1);
  ASSERT_EQ(rename(dir_.Join("new.inc").c_str(), dir_.Join("part.inc").c_str()), 0);
  EXPECT_EQ(Render(), "ABsixx");

  // A missing include fails, and renders again once it is back.
  ASSERT_EQ(remove(dir_.Join("part.inc").c_str()), 0);
  EXPECT_THROW(Render(), runtime_ex);
  Write("part.inc", "ten", 2);
  EXPECT_EQ(Render(), "ABtenx");
  // A fault is not kept either.
  Write("page.tpl", "<TMPL_IF X>", 3);
  EXPECT_THROW(Render(), syntax_ex);
  Write("page.tpl", "<TMPL_IF X>y</TMPL_IF>", 3);
  EXPECT_EQ(Render(), "y");
}

TEST_F(TemplateCache, AFileJustWrittenIsReadAgainEvenWithItsTimesUnchanged) {
  SetTemplateSettleTimeForTesting(1000000000);
  // Edits within one tick of the file clock leave size and times as they were.
  for (const char* text : {"one", "two", "six"}) {
    dir_.WriteFile("page.tpl", text);
    EXPECT_EQ(Render(), text);
  }
}

TEST_F(TemplateCache, ThreadsRenderOneTemplateWhileItIsReplaced) {
  Write("page.tpl", "<TMPL_LOOP ROWS>[<TMPL_VAR N>]</TMPL_LOOP><TMPL_INCLUDE NAME=part.inc>", 0);
  Write("part.inc", "old", 0);
  std::atomic<bool> wrong{false};
  std::atomic<int> renders{0};
  auto render_many = [&](int offset) {
    for (int i = 0; i < 300; ++i) {
      Template page(dir_.Join("page.tpl"));
      Loop rows;
      rows.emplace_back()["N"] = offset + i;
      page["ROWS"] = std::move(rows);
      const std::string n = std::to_string(offset + i);
      const std::string out = page.process();
      if (out != "[" + n + "]\nold" && out != "[" + n + "]\nnew") wrong = true;
      ++renders;
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) threads.emplace_back(render_many, t * 1000);
  // Replaced whole, so that a render reads either file and never half of one.
  while (renders < 150) std::this_thread::yield();
  Write("next.inc", "new", 1);
  ASSERT_EQ(rename(dir_.Join("next.inc").c_str(), dir_.Join("part.inc").c_str()), 0);
  for (std::thread& t : threads) t.join();
  EXPECT_FALSE(wrong);
  Template page(dir_.Join("page.tpl"));
  EXPECT_EQ(page.process(), "new");
}

}  // namespace
}  // namespace zavenko::tmpl
