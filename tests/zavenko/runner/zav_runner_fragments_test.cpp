// The reading pop-up's inner fragments from real unit folders, form files and the page
// fragment template in a temporary program folder: with and without the template, and page
// file ids that would leave the activity folders.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "tests/support/reading_unit_maker.h"
#include "tests/support/temp_dir.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

using zavtest::ReadingSpan;

const std::string kClauses = "[0|" + ReadingSpan("Hello") + ", " + ReadingSpan("world") +
                             "!|]\n[1|" + ReadingSpan("Good") + " " + ReadingSpan("morning") +
                             "|]\n";

class FragmentsTest : public ::testing::Test {
 protected:
  FragmentsTest() {
    runner_.SetAppDir(dir_.path());
    EXPECT_TRUE(zavtest::MakeReadingUnit(dir_, "unit_zip_dl/1/5"));
    EXPECT_TRUE(zavtest::MakeReadingUnit(dir_, "unit_zip_dl/AcitivityRes/act1"));
  }
  zavtest::TempDir dir_;
  ZavRunner runner_;
};

TEST_F(FragmentsTest, ClauseListsNeedTheTemplateSingleClausesDoNot) {
  const std::string one = ReadingSpan("Good") + " " + ReadingSpan("morning");
  struct Case {
    const char* what;
    std::string (*call)(ZavRunner&);
    std::string without_template;
    std::string with_template;
  } cases[] = {
      {"unit clauses", [](ZavRunner& r) { return r.GetInnerTplFmtHtml(5, 1); }, "", kClauses},
      {"unit clause", [](ZavRunner& r) { return r.GetInnerTplFmtHtml_L2(5, 1, 1); }, one, one},
      {"activity clauses", [](ZavRunner& r) { return r.GetActivityInnerTplFmtHtml("act1"); }, "",
       kClauses},
      {"activity clause", [](ZavRunner& r) { return r.GetActivityInnerTplFmtHtml_L2("act1", 1); },
       one, one},
      {"missing unit", [](ZavRunner& r) { return r.GetInnerTplFmtHtml(6, 1); }, "", ""},
      {"missing clause", [](ZavRunner& r) { return r.GetInnerTplFmtHtml_L2(5, 9, 1); }, "", ""},
      {"missing activity", [](ZavRunner& r) { return r.GetActivityInnerTplFmtHtml("none"); }, "",
       ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.call(runner_), c.without_template) << c.what;

  // A folder where the template belongs is no template.
  ASSERT_EQ(mkdir(dir_.Join("rorivivozu").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir_.Join("rorivivozu/pop_reading_ifm_inner.fmt").c_str(), 0755), 0);
  EXPECT_EQ(runner_.GetInnerTplFmtHtml(5, 1), "");
  ASSERT_EQ(rmdir(dir_.Join("rorivivozu/pop_reading_ifm_inner.fmt").c_str()), 0);

  // A template that does not parse shows no clause list.
  dir_.WriteFile("rorivivozu/pop_reading_ifm_inner.fmt", "<TMPL_LOOP CLAUSE_INFO>[");
  EXPECT_EQ(runner_.GetInnerTplFmtHtml(5, 1), "");
  EXPECT_EQ(runner_.GetActivityInnerTplFmtHtml("act1"), "");

  zavtest::MakeReadingTemplate(dir_);
  for (const Case& c : cases) EXPECT_EQ(c.call(runner_), c.with_template) << c.what;
}

TEST_F(FragmentsTest, FileIdsThatLeaveTheActivityFoldersReadNothing) {
  zavtest::MakeReadingTemplate(dir_);
  // Units a hostile id would reach: beside the activity folders, in the program folder and
  // outside it.
  ASSERT_TRUE(zavtest::MakeReadingUnit(dir_, "unit_zip_dl/x"));
  ASSERT_TRUE(zavtest::MakeReadingUnit(dir_, "p"));
  ASSERT_TRUE(zavtest::MakeReadingUnit(dir_, ""));
  const std::string ids[] = {
      "../x",
      "../../p",
      "..",
      ".",
      "",
      "act1/../act1",
      "..\\x",
      "c:act1",
      std::string("act1\0x", 6),
      dir_.Join("unit_zip_dl/AcitivityRes/act1"),
  };
  for (const std::string& id : ids) {
    EXPECT_EQ(runner_.GetActivityInnerTplFmtHtml(id), "") << id;
    EXPECT_EQ(runner_.GetActivityInnerTplFmtHtml_L2(id, 1), "") << id;
  }
  // The plain name of a real folder still reads.
  EXPECT_EQ(runner_.GetActivityInnerTplFmtHtml("act1"), kClauses);
}

TEST_F(FragmentsTest, NegativeUnitNumbersStayUnderTheUnitFolders) {
  zavtest::MakeReadingTemplate(dir_);
  // "-1" is a plain name: only a unit folder of that name could be read.
  const struct {
    int unit_id;
    int unit_type;
  } cases[] = {{-1, 1}, {5, -1}, {0, 0}, {INT32_MIN, INT32_MIN}};
  for (const auto& c : cases) {
    EXPECT_EQ(runner_.GetInnerTplFmtHtml(c.unit_id, c.unit_type), "") << c.unit_id;
    EXPECT_EQ(runner_.GetInnerTplFmtHtml_L2(c.unit_id, 0, c.unit_type), "") << c.unit_id;
  }
}

}  // namespace
}  // namespace zavenko
