// The textbook selection panel: which grade's books it lists, their covers, and how it
// ends without a user or after a database error.
#include <gtest/gtest.h>

#include <string>

#include "tests/zavenko/pages/page_fixture.h"

namespace zavtest {
namespace {

const char kTemplate[] =
    "<TMPL_LOOP BOOK_INFO>[<TMPL_VAR BOOK_ID>|<TMPL_VAR BOOK_NAME>|<TMPL_VAR GRADE_NAME>|"
    "<TMPL_VAR BOOK_HAS_PIC>|<TMPL_VAR BOOK_IMG_LOCAL>|<TMPL_VAR BOOK_IMG_WEB>]</TMPL_LOOP>";

const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

class SelectMaterial : public PageFixture {
 protected:
  void AddBook(int id, const std::string& grade, int deleted = 0, const std::string& pic = "") {
    ExecUser(
        "insert into zav_bookcatalog (bookId, bookName, picurl, gradeName, lessonList, isDel)"
        " values (" +
        std::to_string(id) + ", 'B" + std::to_string(id) + "', " + Quoted(pic) + ", " +
        Quoted(grade) + ", '[]', " + std::to_string(deleted) + ")");
  }
  std::string Page(const std::string& query) {
    return Render("right_selectmaterial.tpl", kTemplate, query);
  }
  // The ids the page lists, "1,2".
  std::string Ids(const std::string& query) {
    std::string page = Page(query), ids;
    for (size_t at = page.find('['); at != std::string::npos; at = page.find('[', at + 1))
      ids += (ids.empty() ? "" : ",") + page.substr(at + 1, page.find('|', at) - at - 1);
    return ids;
  }
};

TEST_F(SelectMaterial, StageAndGradeChooseTheGrade) {
  SignIn();
  runner_.SetCurUserGradeName("五年级");
  AddBook(1, "一年级");
  AddBook(2, "八年级");
  AddBook(3, "高三");
  AddBook(4, "五年级");
  AddBook(5, "一年级", 1);  // deleted
  const struct {
    const char* query;
    const char* ids;
  } cases[] = {
      {"", "1"},  // no choice yet: the first primary grade, not the user's own
      {"stageId=3&gradeId=1", "1"},
      {"stageId=2&gradeId=2", "2"},
      {"stageId=1&gradeId=3", "3"},
      // Pairs that name no grade keep the user's grade.
      {"stageId=3&gradeId=0", "4"},
      {"stageId=3&gradeId=7", "4"},
      {"stageId=0&gradeId=2", "4"},
      {"stageId=4&gradeId=1", "4"},
      {"stageId=3&gradeId=-1", "4"},
      {"stageId=abc&gradeId=99999999999999", "4"},
  };
  for (const auto& c : cases) EXPECT_EQ(Ids(c.query), c.ids) << c.query;
}

TEST_F(SelectMaterial, WithoutAGradeEveryBookThatIsNotDeletedShows) {
  SignIn();
  AddBook(1, "一年级");
  AddBook(2, "八年级");
  AddBook(3, "高三", 1);
  EXPECT_EQ(Ids("stageId=9&gradeId=9"), "1,2");
}

TEST_F(SelectMaterial, AGradeNameWithQuotesOnlyCompares) {
  SignIn();
  runner_.SetCurUserGradeName("x' OR '1'='1");
  AddBook(1, "一年级");
  AddBook(2, "x' OR '1'='1");
  EXPECT_EQ(Ids("stageId=9"), "2");
}

TEST_F(SelectMaterial, CoversComeFromTheCacheOrTheWeb) {
  SignIn();
  dir_.WriteFile("activity_img_dl/book/a.jpg", kPng);
  dir_.WriteFile("activity_img_dl/book/junk.png", "no picture");
  AddBook(1, "一年级", 0, "/upload/a.jpg");
  AddBook(2, "一年级", 0, "");
  AddBook(3, "一年级", 0, "/upload/junk.png");
  AddBook(4, "一年级", 0, "https://cdn.example/c.png");
  EXPECT_EQ(Page(""),
            "[1|B1|一年级|1|../activity_img_dl/book/a.jpg|]"
            "[2|B2|一年级|0||]"
            "[3|B3|一年级|0|../activity_img_dl/book/junk.png|" +
                std::string(kServer) +
                "upload/junk.png]"
                "[4|B4|一年级|0|../activity_img_dl/book/c.png|https://cdn.example/c.png]");
}

TEST_F(SelectMaterial, NobodySignedInShowsNoBooksAndABrokenTableAnEmptyPage) {
  EXPECT_EQ(Page(""), "");  // the template itself prints nothing without rows
  SignIn();
  AddBook(1, "一年级");
  EXPECT_EQ(Ids(""), "1");
  ExecUser("drop table zav_bookcatalog");
  // The database error ends the render: the template text is not even read.
  EXPECT_EQ(Render("right_selectmaterial.tpl", "TEXT", ""), "");
}

}  // namespace
}  // namespace zavtest
