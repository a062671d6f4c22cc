// The extension, exercise and phonics selection panels and the book pickers: which books
// each lists, their pictures, what they make of hostile names and queries, and how each ends
// without a user or after a database error.
#include <gtest/gtest.h>

#include <string>

#include "tests/zavenko/pages/page_fixture.h"

namespace zavtest {
namespace {

const char kPanel[] =
    "<TMPL_LOOP BOOK_INFO>[<TMPL_VAR BOOK_ID>|<TMPL_VAR BOOK_NAME>|<TMPL_VAR GRADE_NAME>|"
    "<TMPL_VAR BOOK_HAS_PIC>|<TMPL_VAR BOOK_IMG_LOCAL>|<TMPL_VAR BOOK_IMG_WEB>]</TMPL_LOOP>";
const char kPicker[] =
    "C=<TMPL_VAR _CALLER_>;<TMPL_LOOP BOOK_INFO>[<TMPL_VAR BOOK_ID>|<TMPL_VAR BOOK_NAME>|"
    "<TMPL_VAR BOOK_PICURL>]</TMPL_LOOP>";

const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

class BookSelection : public PageFixture {
 protected:
  void AddTextbook(int id, const std::string& grade, int deleted = 0, const std::string& pic = "") {
    ExecUser("insert into zav_bookcatalog (bookId, bookName, picurl, gradeName, isDel) values (" +
             std::to_string(id) + ", 'B" + std::to_string(id) + "', " + Quoted(pic) + ", " +
             Quoted(grade) + ", " + std::to_string(deleted) + ")");
  }
  void AddPhonics(int id, const std::string& grade, int deleted = 0, const std::string& pic = "") {
    ExecUser(
        "insert into zav_phonicscatalog (bookId, bookName, picurl, gradeName, isDel) "
        "values (" +
        std::to_string(id) + ", 'P" + std::to_string(id) + "', " + Quoted(pic) + ", " +
        Quoted(grade) + ", " + std::to_string(deleted) + ")");
  }
  void AddWordEx(int id) {
    ExecSys("insert into zav_wordExBookCatalog (bookId, bookName) values (" + std::to_string(id) +
            ", 'w')");
  }
  void AddExercise(int id, int deleted = 0) {
    ExecUser("insert into zav_bookexercise (bookId, isDel) values (" + std::to_string(id) + ", " +
             std::to_string(deleted) + ")");
  }
  // The ids a page lists, "1,2".
  std::string Ids(const std::string& name, const std::string& query) {
    std::string page = Render(name, name.rfind("pop_", 0) == 0 ? kPicker : kPanel, query), ids;
    for (size_t at = page.find('['); at != std::string::npos; at = page.find('[', at + 1))
      ids += (ids.empty() ? "" : ",") + page.substr(at + 1, page.find('|', at) - at - 1);
    return ids;
  }
  // Textbooks 1 (一年级), 2 (三年级), 3 (三年级, deleted), 4 (高一), 5 (no grade); 2, 3, 4 and 5
  // have word-exercise catalogues, 1, 2 and 4 exercise questions (4's deleted); phonics
  // books 8 (二年级), 9 (no grade) and 10 (deleted).
  void AddBooks() {
    AddTextbook(1, "一年级");
    AddTextbook(2, "三年级");
    AddTextbook(3, "三年级", 1);
    AddTextbook(4, "高一");
    AddTextbook(5, "");
    for (int id : {2, 3, 4, 5}) AddWordEx(id);
    AddExercise(1);
    AddExercise(2);
    AddExercise(2);  // a second row changes nothing
    AddExercise(4, 1);
    AddPhonics(8, "二年级");
    AddPhonics(9, "");
    AddPhonics(10, "一年级", 1);
  }
};

TEST_F(BookSelection, EachPageListsItsBooks) {
  SignIn();
  runner_.SetCurUserGradeName("三年级");
  AddBooks();
  const struct {
    const char* page;
    const char* query;
    const char* ids;
  } cases[] = {
      // Panels: the grade of the stage and grade, the first primary grade without them, the
      // user's own when the pair names none.
      {"right_selectmaterialExt.tpl", "stageId=3&gradeId=3", "2"},
      {"right_selectmaterialExt.tpl", "", ""},
      {"right_selectmaterialExt.tpl", "stageId=1&gradeId=1", "4"},
      {"right_selectmaterialExt.tpl", "stageId=3&gradeId=9", "2"},
      {"right_selectmaterialExercise.tpl", "", "1"},
      {"right_selectmaterialExercise.tpl", "stageId=3&gradeId=3", "2"},
      {"right_selectmaterialExercise.tpl", "stageId=1&gradeId=1", ""},
      {"right_selectmaterialPhonics.tpl", "", "8,9"},
      {"right_selectmaterialPhonics.tpl", "stageId=3&gradeId=1", "8,9"},
      // Pickers: the grade key exactly; another key names the empty grade, never the user's.
      {"pop_selectbook_ifm.tpl", "grade=g3", "2"},
      {"pop_selectbook_ifm.tpl", "grade=g10", "4"},
      {"pop_selectbook_ifm.tpl", "grade=g1", "1"},
      {"pop_selectbook_ifm.tpl", "", "5"},
      {"pop_selectbook_ifm.tpl", "grade=G3", "5"},
      {"pop_selectbook_ifm.tpl", "grade=g13", "5"},
      {"pop_selectbook_ifm.tpl", "grade=../g3", "5"},
      {"pop_selectbookExt_ifm.tpl", "grade=g3", "2"},
      {"pop_selectbookExt_ifm.tpl", "grade=g1", ""},
      {"pop_selectbookExt_ifm.tpl", "", "5"},
      {"pop_selectbookPhonics_ifm.tpl", "", "8,9"},
      {"pop_selectbookPhonics_ifm.tpl", "grade=g1", "8,9"},
  };
  for (const auto& c : cases) EXPECT_EQ(Ids(c.page, c.query), c.ids) << c.page << "?" << c.query;
}

TEST_F(BookSelection, PanelsLookInTheirOwnCoverFoldersAndPickersShowTheStoredAddress) {
  SignIn();
  dir_.WriteFile("activity_img_dl/bookext/e.png", kPng);
  dir_.WriteFile("activity_img_dl/book/x.png", kPng);
  dir_.WriteFile("activity_img_dl/phonics/p.png", kPng);
  AddTextbook(1, "一年级", 0, "/pic/e.png");
  AddTextbook(2, "一年级", 0, "/pic/x.png");
  AddTextbook(3, "一年级", 0, "");
  AddWordEx(1);
  AddWordEx(2);
  AddWordEx(3);
  AddExercise(1);
  AddExercise(2);
  AddPhonics(8, "", 0, "http://cdn.example/p.png");
  // The server base and a cover address beginning with "/" join with exactly one "/".
  const std::string web = std::string(kServer) + "pic/";
  // The extension panel's rows are textbooks, but their covers sit in the extension folder.
  EXPECT_EQ(Render("right_selectmaterialExt.tpl", kPanel, ""),
            "[1|B1|一年级|1|../activity_img_dl/bookext/e.png|]"
            "[2|B2|一年级|0|../activity_img_dl/bookext/x.png|" +
                web +
                "x.png]"
                "[3|B3|一年级|0||]");
  EXPECT_EQ(Render("right_selectmaterialExercise.tpl", kPanel, ""),
            "[1|B1|一年级|0|../activity_img_dl/book/e.png|" + web +
                "e.png]"
                "[2|B2|一年级|1|../activity_img_dl/book/x.png|]");
  EXPECT_EQ(Render("right_selectmaterialPhonics.tpl", kPanel, ""),
            "[8|P8||1|../activity_img_dl/phonics/p.png|]");
  // No cache and no server base: the stored address, or our own cover when there is none.
  EXPECT_EQ(Render("pop_selectbookExt_ifm.tpl", kPicker, "grade=g1"),
            "C=;[1|B1|/pic/e.png][2|B2|/pic/x.png][3|B3|images/jiaocai1.jpg]");
}

TEST_F(BookSelection, TheOuterPickerHandsOnItsCallerForEachName) {
  const std::string hostile[] = {"main_training.tpl%3FbookType%3D1", "../../sys.db",
                                 "</script><b>x</b>", std::string(100000, 'c')};
  for (const char* name :
       {"pop_selectbook.tpl", "pop_selectbookExt.tpl", "pop_selectbookPhonics.tpl"}) {
    for (const std::string& caller : hostile)
      EXPECT_EQ(Render(name, kPicker, "caller=" + caller), "C=" + caller + ";") << name;
    EXPECT_EQ(Render(name, kPicker, ""), "C=;") << name;
  }
}

TEST_F(BookSelection, HostileNamesComeThroughAsText) {
  SignIn();
  const std::string long_name(100000, 'n');
  ExecUser(
      "insert into zav_bookcatalog (bookId, bookName, picurl, gradeName, isDel) values "
      "(1, '</script><img src=x>', 'javascript:alert(1)', '一年级', 0), "
      "(2, " +
      Quoted(long_name) +
      ", '../../../sys.db', '一年级', 0), "
      "(3, 'a' || char(0) || 'b', '', '一年级', 0)");
  for (int id : {1, 2, 3}) AddWordEx(id);
  const std::string picker = Render("pop_selectbookExt_ifm.tpl", kPicker, "grade=g1");
  EXPECT_NE(picker.find("[1|</script><img src=x>|javascript:alert(1)]"), std::string::npos);
  EXPECT_NE(picker.find("[2|" + long_name + "|../../../sys.db]"), std::string::npos);
  EXPECT_NE(picker.find("[3|a"), std::string::npos);
  // Only the file name of a picture address is looked for, inside the cover folder.
  dir_.WriteFile("activity_img_dl/sys.db", kPng);
  const std::string panel = Render("right_selectmaterialExt.tpl", kPanel, "");
  EXPECT_NE(panel.find("[2|" + long_name + "|一年级|0|../activity_img_dl/bookext/sys.db|" +
                       std::string(kServer) + "../../../sys.db]"),
            std::string::npos)
      << panel.substr(0, 300);
  EXPECT_NE(panel.find("[1|</script><img src=x>|一年级|0|"), std::string::npos);
}

TEST_F(BookSelection, WithoutAUserNothingIsListed) {
  for (const char* name : {"right_selectmaterialExt.tpl", "right_selectmaterialExercise.tpl",
                           "right_selectmaterialPhonics.tpl", "pop_selectbook_ifm.tpl",
                           "pop_selectbookExt_ifm.tpl", "pop_selectbookPhonics_ifm.tpl"})
    EXPECT_EQ(Render(name, std::string("T") + kPicker, "grade=g1"), "TC=;") << name;
}

TEST_F(BookSelection, DatabaseErrorsEndAsEachPageSays) {
  SignIn();
  AddBooks();
  // A broken exercise list leaves the panel without exercise books, not without a page.
  ExecUser("drop table zav_bookexercise");
  EXPECT_EQ(Render("right_selectmaterialExercise.tpl", "T" + std::string(kPanel), ""), "T");
  // A broken word-exercise catalogue ends the extension pages.
  ExecSys("drop table zav_wordExBookCatalog");
  EXPECT_EQ(Render("right_selectmaterialExt.tpl", "TEXT", ""), "");
  EXPECT_EQ(Render("pop_selectbookExt_ifm.tpl", "TEXT", "grade=g3"), "");
  EXPECT_EQ(Ids("pop_selectbook_ifm.tpl", "grade=g3"), "2");
  // A broken catalogue ends every page that reads it.
  ExecUser("drop table zav_bookcatalog");
  ExecUser("drop table zav_phonicscatalog");
  for (const char* name : {"right_selectmaterialExercise.tpl", "right_selectmaterialPhonics.tpl",
                           "pop_selectbook_ifm.tpl", "pop_selectbookPhonics_ifm.tpl"})
    EXPECT_EQ(Render(name, "TEXT", "grade=g3"), "") << name;
  // The outer frame reads no database.
  EXPECT_EQ(Render("pop_selectbook.tpl", "TEXT", ""), "TEXT");
}

}  // namespace
}  // namespace zavtest
