// The three training home pages over a runner with real "sys.db" and user databases: the
// book each page takes, its name and cover, the lesson rows two to a row with their points,
// and the defaults when there is no book, no user or a broken lesson list.
#include "zavenko/pages/catalog/main_training_controller.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"

namespace zavenko {
namespace {

const char kTemplate[] =
    "ID=<TMPL_VAR BOOK_ID>|T=<TMPL_VAR BOOK_TYPE>|M=<TMPL_VAR MODE>|P=<TMPL_VAR BOOK_HAS_PIC>"
    "|L=<TMPL_VAR BOOK_IMG_LOCAL>|W=<TMPL_VAR BOOK_IMG_WEB>|N=<TMPL_VAR BOOK_NAME>"
    "|A=<TMPL_VAR API_URL>#"
    "<TMPL_LOOP LESSON_INFO>[<TMPL_VAR CHOOSE_ACTIVED_1>,<TMPL_VAR LESSON_ID_1>,"
    "<TMPL_VAR LESSON_NO_1>,<TMPL_VAR LESSON_NAME_1>,<TMPL_VAR INTEGRATION_VALUE1>|"
    "<TMPL_VAR CHOOSE_ACTIVED_2>,<TMPL_VAR LESSON_ID_2>,<TMPL_VAR LESSON_NO_2>,"
    "<TMPL_VAR LESSON_NAME_2>,<TMPL_VAR INTEGRATION_VALUE2>|<TMPL_VAR HAS_SIBLING_ITEM>]"
    "</TMPL_LOOP>";

const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

// Five textbook lessons 101 to 105, "L1" to "L5".
const char kFiveLessons[] = R"([{"lessonId":101,"lessonNo":"L1","lessonName":"One","unitList":[]},)"
                            R"({"lessonId":102,"lessonNo":"L2","lessonName":"Two"},)"
                            R"({"lessonId":103,"lessonNo":"L3","lessonName":"Three"},)"
                            R"({"lessonId":104,"lessonNo":"L4","lessonName":"Four"},)"
                            R"({"lessonId":105,"lessonNo":"L5","lessonName":"Five"}])";

class TrainingPages : public ::testing::Test {
 protected:
  TrainingPages() {
    dir_.WriteFile("rorivivozu/page.tpl", kTemplate);
    runner_.SetAppDir(dir_.path());
    runner_.SetServerUrl("http://127.0.0.1:9/");
    runner_.SetApiUrl("http://127.0.0.1:9/api/");
    runner_.SetCurUserId(7);
    runner_.GetSysDb();
    runner_.GetUserDb();
    Exec("sys.db", "insert into zav_user (userId, username) values (7, 'me')");
    Exec("sys.db", "insert into zav_user_ext (userId) values (7)");
  }
  void Exec(const std::string& db, const std::string& sql) {
    zavtest::RawSqlite raw(dir_.Join(db));
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(raw.get(), sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "") << " in " << sql;
  }
  static std::string Quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
  }
  void AddBook(int id, const std::string& name, const std::string& picurl,
               const std::string& lessons, int is_del = 0) {
    Exec("7.db",
         "insert into zav_bookcatalog (bookId, bookName, picurl, lessonList, isDel) "
         "values (" +
             std::to_string(id) + ", " + Quote(name) + ", " + Quote(picurl) + ", " +
             Quote(lessons) + ", " + std::to_string(is_del) + ")");
  }
  void AddWordExBook(int id, const std::string& name, const std::string& lessons) {
    Exec("sys.db", "insert into zav_wordExBookCatalog (bookId, bookName, lessonList) values (" +
                       std::to_string(id) + ", " + Quote(name) + ", " + Quote(lessons) + ")");
  }
  void AddPoints(int action, int relation, double value) {
    Exec("7.db",
         "insert into zav_integrationvalue (actionType, actionValue, relationId, isDel) "
         "values (" +
             std::to_string(action) + ", " + std::to_string(value) + ", " +
             std::to_string(relation) + ", 0)");
  }
  // The page without the line ends the engine writes after loop rows.
  std::string Render(TrainingPage kind, const std::string& query) {
    std::string page = RenderTrainingPage(kind, dir_.Join("rorivivozu/page.tpl"), query, &runner_);
    std::string out;
    for (char c : page)
      if (c != '\n') out += c;
    return out;
  }

  zavtest::TempDir dir_;
  ZavRunner runner_;
};

TEST_F(TrainingPages, FiveLessonsMakeThreeRowsAndTheLastHoldsOnlyItsOwnLesson) {
  AddBook(12, "Book & <Twelve>", "img/cover12.png", kFiveLessons);
  ASSERT_TRUE(runner_.SetUserCurBook(12));
  AddPoints(1, 101, 10.5);
  AddPoints(2, 101, 20);
  AddPoints(1, 105, 3);
  const std::string head =
      "ID=12|T=0|M=0|P=0|L=../activity_img_dl/book/cover12.png"
      "|W=http://127.0.0.1:9/img/cover12.png|N=Book & <Twelve>|A=#";
  EXPECT_EQ(Render(TrainingPage::kMain, "bookType=0&mode=0"),
            head +
                "[active,101,L1,One,10.5|blnormal,102,L2,Two,0|1]"
                "[blnormal,103,L3,Three,0|blnormal,104,L4,Four,0|1]"
                "[blnormal,105,L5,Five,3|,,,,|0]");
  // Mode 4 asks for the points of action type 2; any other mode for action type 1.
  std::string mode4 = Render(TrainingPage::kMain, "bookType=0&mode=4");
  EXPECT_NE(mode4.find("M=4|"), std::string::npos);
  EXPECT_NE(mode4.find("[active,101,L1,One,20|"), std::string::npos) << mode4;
  EXPECT_NE(mode4.find("[blnormal,105,L5,Five,0|"), std::string::npos) << mode4;
}

TEST_F(TrainingPages, CachedAndSchemedCovers) {
  dir_.WriteFile("activity_img_dl/book/cover12.png", kPng);
  AddBook(12, "Twelve", "img/cover12.png", "");
  AddBook(13, "Thirteen", "https://cdn.example/c/13.png", "");
  ASSERT_TRUE(runner_.SetUserCurBook(12));
  EXPECT_EQ(Render(TrainingPage::kMain, "bookType=0").substr(0, 80),
            std::string("ID=12|T=0|M=0|P=1|L=../activity_img_dl/book/cover12.png|W=|N=Twelve|A=#")
                .substr(0, 80));
  ASSERT_TRUE(runner_.SetUserCurBook(13));
  EXPECT_EQ(Render(TrainingPage::kMain, "bookType=0"),
            "ID=13|T=0|M=0|P=0|L=../activity_img_dl/book/13.png|W=https://cdn.example/c/13.png"
            "|N=Thirteen|A=#");
}

TEST_F(TrainingPages, ExtensionBooks) {
  const char ext_lessons[] =
      R"([{"lessonNo":1,"lessonName":"E1"},{"lessonNo":2,"lessonName":"E2"},)"
      R"({"lessonNo":2,"lessonName":"E2 again"}])";
  // In both catalogues: the textbook row's name and cover, the word-exercise lessons.
  AddBook(30, "Both", "img/b.png", kFiveLessons);
  AddWordExBook(30, "Exercise name", ext_lessons);
  ASSERT_TRUE(runner_.SetUserCurBookExt(30));
  ASSERT_EQ(runner_.GetUserCurBookExt(), 30);
  EXPECT_EQ(Render(TrainingPage::kMain, "bookType=1"),
            "ID=30|T=1|M=0|P=0|L=../activity_img_dl/bookext/b.png|W=http://127.0.0.1:9/img/b.png"
            "|N=Both|A=#"
            "[active,1,,E1,0|blnormal,2,,E2 again,0|1][blnormal,2,,E2 again,0|,,,,|0]");
}

TEST_F(TrainingPages, ExtensionBookOnlyInTheExerciseCatalogue) {
  AddWordExBook(31, "Only exercise", R"([{"lessonNo":7,"lessonName":"Seven"}])");
  // The choice of an extension book that no textbook row holds is kept by the exercise
  // choice; the main page reads the extension choice, which such a book cannot be.
  ASSERT_TRUE(runner_.SetUserCurBookExercise(31));
  EXPECT_EQ(Render(TrainingPage::kUnit, "bookType=1&mode=2"),
            "ID=31|T=1|M=2|P=0|L=|W=|N=Only exercise|A=http://127.0.0.1:9/api/#"
            "[active,7,,Seven,0|,,,,|0]");
  // The special page opens no exercise catalogue: the book is never found.
  EXPECT_EQ(Render(TrainingPage::kSpecial, "bookType=1"),
            "ID=31|T=1|M=0|P=0|L=|W=|N=|A=http://127.0.0.1:9/api/#");
}

TEST_F(TrainingPages, SpecialPageShowsTheBookWithoutLessons) {
  AddBook(40, "Special", "", kFiveLessons);
  ASSERT_TRUE(runner_.SetUserCurBookExercise(40));
  EXPECT_EQ(Render(TrainingPage::kSpecial, "bookType=0&mode=3"),
            "ID=40|T=0|M=3|P=0|L=|W=|N=Special|A=http://127.0.0.1:9/api/#");
}

// The unit and special homes take the exercise book: a chosen textbook alone is no book there.
TEST_F(TrainingPages, ExerciseHomesIgnoreTheChosenTextbook) {
  AddBook(12, "Twelve", "", kFiveLessons);
  ASSERT_TRUE(runner_.SetUserCurBook(12));
  EXPECT_EQ(Render(TrainingPage::kUnit, "bookType=0"),
            "ID=0|T=0|M=0|P=0|L=|W=|N=|A=http://127.0.0.1:9/api/#");
  EXPECT_EQ(Render(TrainingPage::kSpecial, "bookType=0"),
            "ID=0|T=0|M=0|P=0|L=|W=|N=|A=http://127.0.0.1:9/api/#");
  EXPECT_EQ(Render(TrainingPage::kMain, "bookType=0").substr(0, 6), "ID=12|");
}

TEST_F(TrainingPages, DefaultsWithoutABook) {
  AddBook(12, "Twelve", "", kFiveLessons);
  AddBook(14, "Deleted", "", kFiveLessons, 1);
  ASSERT_TRUE(runner_.SetUserCurBook(12));
  ASSERT_TRUE(runner_.SetUserCurBookExercise(12));
  const struct {
    TrainingPage kind;
    const char* query;
    const char* page;
  } cases[] = {
      // Another book type: the main page has no book, the unit page reads no catalogue.
      {TrainingPage::kMain, "bookType=2", "ID=0|T=2|M=0|P=0|L=|W=|N=|A=#"},
      {TrainingPage::kUnit, "bookType=2", "ID=12|T=2|M=0|P=0|L=|W=|N=|A=http://127.0.0.1:9/api/#"},
      {TrainingPage::kMain, "bookType=-1&mode=x", "ID=0|T=-1|M=0|P=0|L=|W=|N=|A=#"},
      // Query values past 32 bits are clamped; an id that names nothing finds nothing.
      {TrainingPage::kMain, "bookType=99999999999", "ID=0|T=2147483647|M=0|P=0|L=|W=|N=|A=#"},
  };
  for (const auto& c : cases) EXPECT_EQ(Render(c.kind, c.query), c.page) << c.query;
  // Texts that are no number read as 0, whatever they hold.
  EXPECT_EQ(Render(TrainingPage::kMain, "bookType=../2&mode=1'%20OR%201").substr(0, 14),
            "ID=12|T=0|M=1|");
  ASSERT_TRUE(runner_.SetUserCurBook(14));
  EXPECT_EQ(Render(TrainingPage::kMain, "bookType=0"), "ID=14|T=0|M=0|P=0|L=|W=|N=|A=#");
}

TEST_F(TrainingPages, NoSignedInUserGivesTheDefaults) {
  ZavRunner nobody;
  nobody.SetAppDir(dir_.path());
  for (ZavRunner* runner : {&nobody, static_cast<ZavRunner*>(nullptr)})
    EXPECT_EQ(RenderTrainingPage(TrainingPage::kMain, dir_.Join("rorivivozu/page.tpl"),
                                 "bookType=0", runner),
              "ID=0|T=0|M=0|P=0|L=|W=|N=|A=#");
}

TEST_F(TrainingPages, HostileCatalogueTexts) {
  const std::string long_name(100000, 'n');
  const struct {
    std::string name, lessons, rows;
  } cases[] = {
      {"</script><b>", "[not json", ""},
      {long_name, std::string(100000, '[') + std::string(100000, ']'), ""},
      {"\"quoted\" 'name'", R"({"lessonId":1})", ""},
      {"x", R"([{"lessonId":1,"lessonName":"a\u0000b"}])", ""},
      {"x", R"([{"lessonId":"1","lessonName":5,"lessonNo":["../x"]}])", "[active,0,,,0|,,,,|0]"},
      {"x", R"([1, null, "s"])", "[active,0,,,0|blnormal,0,,,0|1][blnormal,0,,,0|,,,,|0]"},
  };
  int id = 50;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lessons.substr(0, 40));
    AddBook(id, c.name, "", c.lessons);
    ASSERT_TRUE(runner_.SetUserCurBook(id));
    EXPECT_EQ(Render(TrainingPage::kMain, "bookType=0"),
              "ID=" + std::to_string(id) + "|T=0|M=0|P=0|L=|W=|N=" + c.name + "|A=#" + c.rows);
    ++id;
  }
}

TEST_F(TrainingPages, DatabaseErrorGivesAnEmptyPage) {
  AddBook(12, "Twelve", "", kFiveLessons);
  ASSERT_TRUE(runner_.SetUserCurBook(12));
  Exec("7.db", "drop table zav_bookcatalog");
  EXPECT_EQ(Render(TrainingPage::kMain, "bookType=0"), "");
}

TEST(TrainingPageRegistration, EachTemplateHasItsController) {
  zavtest::TempDir dir;
  for (const char* name :
       {"main_training.tpl", "main_trainingUnit.tpl", "main_trainingSpecial.tpl"}) {
    dir.WriteFile(name, "<TMPL_VAR BOOK_ID>");
    std::unique_ptr<PageController> controller = createPageController(dir.Join(name));
    ASSERT_NE(controller, nullptr) << name;
    EXPECT_EQ(controller->render("bookType=0"), "0") << name;
  }
}

}  // namespace
}  // namespace zavenko
