// The lesson unit lists of a textbook, extension book or word-exercise book: which lesson,
// how units are split and described, their download state, and the pages' defaults.
#include <gtest/gtest.h>

#include <string>

#include "tests/zavenko/pages/page_fixture.h"
#include "zavenko/pages/catalog/main_training_ext_ifm_controller.h"

namespace zavtest {
namespace {

// Turns lesson lists, kept as JSON in a book's catalog row, into the unit loops of the lesson
// pages and compares the rendered text. A textbook or extension book has two loops, split by unit
// type; a word-exercise book has one. The tests insert rows, render a small template that prints
// each variable between fixed marks, and check the result. The first kind of book is read from the
// user's database and needs a signed-in user, the second from the system database. Readiness
// differs too: the runner's map decides for textbooks, a marker file on disk for word exercises.
const char kTemplate[] =
    "E=<TMPL_VAR EVAL_STATE>;T=<TMPL_VAR BOOK_TYPE>;M=<TMPL_VAR MODE>;B=<TMPL_VAR BOOK_ID>;"
    "L=<TMPL_VAR LESSON_ID>;N=<TMPL_VAR LESSON_NO>;A=<TMPL_VAR INFOA_NORESULT>;"
    "B=<TMPL_VAR INFOB_NORESULT>;"
    "<TMPL_LOOP UNIT_INFO_A>a[<TMPL_VAR UNIT_ID>|<TMPL_VAR UNIT_TYPE>|<TMPL_VAR UNIT_NAME>|"
    "<TMPL_VAR CONTENT>|<TMPL_VAR HAS_REMARK>|<TMPL_VAR REMARK>|<TMPL_VAR UNIT_PIC>|"
    "<TMPL_VAR UNIT_ZIPFILE>|<TMPL_VAR UNIT_ZIP_STATUS>|<TMPL_VAR UNIT_ACTIONTYPE_STATUS>]"
    "</TMPL_LOOP>"
    "<TMPL_LOOP UNIT_INFO_B>b[<TMPL_VAR UNIT_ID>|<TMPL_VAR UNIT_TYPE>|<TMPL_VAR UNIT_PIC>|"
    "<TMPL_VAR UNIT_ACTIONTYPE_STATUS>]</TMPL_LOOP>";

// Lesson 4 mixes type 0, which goes to the first loop, with types 1, 5 and 10, which go to the
// second. Lesson 6 has no unitList at all: it still counts as found, so its number shows although
// both loops stay empty.
const char kLessons[] = R"([
  {"lessonId": 4, "lessonNo": "Lesson 4", "unitList": [
    {"unitId": 40, "unitType": 0, "unitName": "W", "content": "cat dog", "picurl": "",
     "zipFile": "/u/40.zip", "remark": "r<b>"},
    {"unitId": 41, "unitType": 1, "picurl": ""},
    {"unitId": 42, "unitType": 10, "picurl": "pic/x.png"},
    {"unitId": 43, "unitType": 5, "picurl": ""},
    {"unitId": 44, "unitType": 0, "picurl": "rel.png", "remark": ""}]},
  {"lessonId": 5, "lessonNo": "Lesson 5", "unitList": [{"unitId": 50, "unitType": 10}]},
  {"lessonId": 5, "lessonNo": "Lesson 5b", "unitList": [{"unitId": 51, "unitType": 0}]},
  {"lessonId": 6, "lessonNo": "Lesson 6"}
])";

class LessonUnits : public PageFixture {
 protected:
  // The table is a parameter because bookType picks it: 0 reads zav_bookcatalog and 1 reads
  // zav_bookextcatalog. The lesson list has to pass through Quoted, since one of the lists below
  // contains a single quote that would end the SQL string early.
  void AddBook(const char* table, int id, const std::string& lessons, int deleted = 0) {
    ExecUser(std::string("insert into ") + table +
             " (bookId, bookName, lessonList, isDel) values (" + std::to_string(id) + ", 'b', " +
             Quoted(lessons) + ", " + std::to_string(deleted) + ")");
  }
  std::string Page(const std::string& query) {
    return Render("main_training_ifm.tpl", kTemplate, query);
  }
};

// Unit 40 shows the full row: its type and id were marked ready, so it reads already_zipfile. Unit
// 44 shows the defaults: without a zipFile the address is the bare server, and an empty remark
// still sets HAS_REMARK to 1, because the member exists. An empty picurl gives a default picture
// for types 0 and 1 but nothing for type 5; a given one is passed on as it stands.
TEST_F(LessonUnits, ALessonSplitsItsUnitsByType) {
  SignIn();
  AddBook("zav_bookcatalog", 3, kLessons);
  // The arguments are the unit type and then the unit id; both have to match the unit in the list.
  runner_.MarkUnitZipFileReady(0, 40);
  EXPECT_EQ(Page("bookType=0&mode=2&bookId=3&lessonId=4"),
            "E=1;T=0;M=2;B=3;L=4;N=Lesson 4;A=;B=;"
            "a[40|0|W|cat dog|1|r<b>|images/muban_shu.png|http://127.0.0.1:1/u/40.zip|"
            "already_zipfile|action_12]"
            "a[44|0|||1||rel.png|http://127.0.0.1:1|none_zipfile|action_12]"
            "b[41|1|images/muban_shu1.png|action_34]"
            "b[42|10|pic/x.png|action_0]"
            "b[43|5||action_34]");
}

// The state E is 1 only when the query names a lesson and the module list lacks M_03@1. A deleted
// book, an unknown book type and an id of zero or less all end like a missing book: the query's
// values are echoed, the lesson number is empty and both loops report noresult.
TEST_F(LessonUnits, LessonChoiceAndEvaluationState) {
  SignIn();
  AddBook("zav_bookcatalog", 3, kLessons);
  AddBook("zav_bookextcatalog", 8, kLessons);
  AddBook("zav_bookcatalog", 9, kLessons, 1);  // deleted
  const struct {
    const char* query;
    bool real_time;
    const char* head;  // the page up to the loops
  } cases[] = {
      // No lesson: the first one, and the evaluation state 0 whatever the mode.
      {"bookType=0&bookId=3", false, "E=0;T=0;M=0;B=3;L=4;N=Lesson 4;A=;B=;"},
      {"bookType=0&bookId=3&lessonId=4", true, "E=0;T=0;M=0;B=3;L=4;N=Lesson 4;A=;B=;"},
      // Two lessons with one id: both add their units, the later number shows.
      {"bookType=1&bookId=8&lessonId=5", false, "E=1;T=1;M=0;B=8;L=5;N=Lesson 5b;A=;B=;"},
      {"bookType=0&bookId=3&lessonId=6", false,
       "E=1;T=0;M=0;B=3;L=6;N=Lesson 6;A=noresult;B=noresult;"},
      {"bookType=0&bookId=3&lessonId=99", false, "E=1;T=0;M=0;B=3;L=99;N=;A=noresult;B=noresult;"},
      {"bookType=2&bookId=3&lessonId=4", false, "E=1;T=2;M=0;B=3;L=4;N=;A=noresult;B=noresult;"},
      {"bookType=0&bookId=0&lessonId=4", false, "E=1;T=0;M=0;B=0;L=4;N=;A=noresult;B=noresult;"},
      {"bookType=0&bookId=-3&lessonId=4", false, "E=1;T=0;M=0;B=-3;L=4;N=;A=noresult;B=noresult;"},
      {"bookType=0&bookId=9&lessonId=4", false, "E=1;T=0;M=0;B=9;L=4;N=;A=noresult;B=noresult;"},
  };
  for (const auto& c : cases) {
    // Set on every pass, also to an empty list, so that the module of one case does not carry over
    // into the next.
    runner_.SetUserModuleList(c.real_time ? std::vector<std::string>{"M_03@1"}
                                          : std::vector<std::string>{});
    std::string page = Page(c.query);
    // Compares only the start of the page, as long as the expected head, because the loops that
    // follow differ from case to case.
    EXPECT_EQ(page.substr(0, std::string(c.head).size()), c.head) << c.query << "\n" << page;
  }
  // Lesson id 5 occurs twice, with unit 50 in one entry and unit 51 in the other; finding both
  // shows that the second entry adds to the loops instead of replacing them. Unit 50 has no picurl
  // member, so it also shows the default picture of type 10.
  const std::string twice = Page("bookType=1&bookId=8&lessonId=5");
  EXPECT_NE(twice.find("a[51|0|"), std::string::npos) << twice;
  EXPECT_NE(twice.find("b[50|10|images/muban_shu10_xl.png|action_0]"), std::string::npos) << twice;
}

// The lists are broken text, an object where an array belongs, nesting 100000 levels deep, a very
// long name and a name with markup. The page must come back with its marks in place for each; the
// deep nesting would exhaust the stack of a parser that recurses without a limit.
TEST_F(LessonUnits, HostileLessonListsGiveEmptyLoops) {
  SignIn();
  const std::string hostile[] = {
      "not json",
      "{}",
      std::string(100000, '[') + std::string(100000, ']'),
      R"([{"lessonId": 1, "unitList": [{"unitId": 1, "unitType": 0, "unitName": ")" +
          std::string(100000, 'x') + R"("}]}])",
      R"([{"lessonId": 1, "unitList": [{"unitId": 1, "unitType": 0, "unitName": "</script>'\""}]}])",
  };
  int id = 20;
  for (const std::string& lessons : hostile) {
    AddBook("zav_bookcatalog", id, lessons);
    std::string page = Page("bookType=0&bookId=" + std::to_string(id) + "&lessonId=1");
    // The lists that contain a unitName are valid and hold one unit of type 0, so only the second
    // loop is empty. The other three yield no lesson, so both loops are.
    if (lessons.find("unitName") == std::string::npos) {
      EXPECT_NE(page.find("A=noresult;B=noresult;"), std::string::npos) << id;
    } else {
      EXPECT_NE(page.find("A=;B=noresult;"), std::string::npos) << id;
    }
    ++id;
  }
  // Members of other kinds read as 0 or "" and the page still renders.
  AddBook("zav_bookcatalog", 30,
          R"([{"lessonId": "7"}, {"lessonId": 1, "lessonNo": 7, "unitList": [
               {"unitId": "x", "unitType": [], "unitName": 3, "remark": {}}]}])");
  // The lesson id "7" is a string and reads as 0, so that entry is passed over and lesson 1 is
  // used. Its numeric lessonNo becomes empty text. The unit type, an array, reads as 0, which puts
  // the unit in the first loop, and the remark object still counts as present.
  EXPECT_EQ(Page("bookType=0&bookId=30&lessonId=1"),
            "E=1;T=0;M=0;B=30;L=1;N=;A=;B=noresult;"
            "a[0|0|||1||images/muban_shu.png|http://127.0.0.1:1|none_zipfile|action_12]");
}

// Without a user even the echoed query values stay empty, and the loops do not report noresult.
// After signing in, a failed query and a missing row must stay apart: the dropped table gives an
// empty string, while book 3, which was never inserted, still gives a page.
TEST_F(LessonUnits, WithoutAUserOnlyTheEvaluationStateIsSetAndADatabaseErrorIsAnEmptyPage) {
  EXPECT_EQ(Page("bookType=0&bookId=3&lessonId=4"), "E=1;T=;M=;B=;L=;N=;A=;B=;");
  SignIn();
  ExecUser("drop table zav_bookextcatalog");
  EXPECT_EQ(Page("bookType=1&bookId=3&lessonId=4"), "");
  EXPECT_NE(Page("bookType=0&bookId=3&lessonId=4"), "");
}

// The head of both lesson pages: the book's name once its row is found, the lesson's name
// once a lesson is selected (the later of two with one key).
TEST_F(LessonUnits, TheHeadNamesTheBookAndTheLesson) {
  SignIn();
  const std::string named = R"([{"lessonId": 1, "lessonNo": "Unit 1", "lessonName": "Hello"},
      {"lessonId": 2, "lessonNo": "Unit 2", "lessonName": "</script><b>"},
      {"lessonId": 2, "lessonNo": "Unit 2", "lessonName": "Again"},
      {"lessonId": 3, "lessonNo": "Unit 3"}])";
  // Book 4 has the same lessons as book 3 but is marked deleted, so neither its name nor a
  // lesson's may show.
  ExecUser("insert into zav_bookcatalog (bookId, bookName, lessonList, isDel) values (3, " +
           Quoted("英语 <i>三年级</i>") + ", " + Quoted(named) + ", 0), (4, 'gone', " +
           Quoted(named) + ", 1)");
  // These lessons have no lessonId; lessonNo takes its place, so lessonId=1 selects Fruit.
  // LESSON_NO itself stays empty on this page.
  ExecSys("insert into zav_wordExBookCatalog (bookId, bookName, lessonList) values (5, " +
          Quoted("单词闯关") + ", " +
          Quoted(R"([{"lessonNo": 1, "lessonName": "Fruit"}, {"lessonNo": 2}])") + ")");
  const char head[] = "K=<TMPL_VAR BOOK_NAME>;S=<TMPL_VAR LESSON_NAME>;N=<TMPL_VAR LESSON_NO>";
  const struct {
    const char* page;
    const char* query;
    const char* shown;
  } cases[] = {
      {"main_training_ifm.tpl", "bookType=0&bookId=3&lessonId=1",
       "K=英语 <i>三年级</i>;S=Hello;N=Unit 1"},
      {"main_training_ifm.tpl", "bookType=0&bookId=3", "K=英语 <i>三年级</i>;S=Hello;N=Unit 1"},
      {"main_training_ifm.tpl", "bookType=0&bookId=3&lessonId=2",
       "K=英语 <i>三年级</i>;S=Again;N=Unit 2"},
      {"main_training_ifm.tpl", "bookType=0&bookId=3&lessonId=3",
       "K=英语 <i>三年级</i>;S=;N=Unit 3"},
      {"main_training_ifm.tpl", "bookType=0&bookId=3&lessonId=9", "K=英语 <i>三年级</i>;S=;N="},
      {"main_training_ifm.tpl", "bookType=0&bookId=4&lessonId=1", "K=;S=;N="},
      {"main_training_ifm.tpl", "bookType=1&bookId=3&lessonId=1", "K=;S=;N="},
      {"main_trainingExt_ifm.tpl", "bookType=1&bookId=5&lessonId=1", "K=单词闯关;S=Fruit;N="},
      {"main_trainingExt_ifm.tpl", "bookType=1&bookId=5&lessonId=2", "K=单词闯关;S=;N="},
      {"main_trainingExt_ifm.tpl", "bookType=1&bookId=6&lessonId=1", "K=;S=;N="},
  };
  for (const auto& c : cases) EXPECT_EQ(Render(c.page, head, c.query), c.shown) << c.query;
}

// ---- word-exercise lessons -------------------------------------------------------------

const char kExTemplate[] =
    "T=<TMPL_VAR BOOK_TYPE>;B=<TMPL_VAR BOOK_ID>;L=<TMPL_VAR LESSON_ID>;N=<TMPL_VAR LESSON_NO>;"
    "A=<TMPL_VAR INFOA_NORESULT>;<TMPL_LOOP UNIT_INFO>[<TMPL_VAR UNIT_ID>|<TMPL_VAR UNIT_TYPE>|"
    "<TMPL_VAR UNIT_NAME>|<TMPL_VAR HAS_REMARK>|<TMPL_VAR REMARK>|<TMPL_VAR UNIT_PIC>|"
    "<TMPL_VAR UNIT_ZIPFILE>|<TMPL_VAR DOWNLOAD_ZIPPATH>|<TMPL_VAR UNIT_ZIP_STATUS>]</TMPL_LOOP>";

// Pins the edges of the cut: a.zip.bak loses only its last ending, the mixed case b.Zip is kept
// whole, and a bare .zip stays because nothing would be left in front of it.
TEST(WordExerciseZipPath, DropsTheArchiveEndingAsTheDownloadDoes) {
  const struct {
    const char* zip_file;
    const char* path;
  } cases[] = {
      {"/WordExLib/7/u1.zip", "/WordExLib/7/u1"},
      {"a.zip.bak", "a.zip"},
      {"b.Zip", "b.Zip"},
      {".zip", ".zip"},
      {"C.ZIP", "C"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(zavenko::MainTrainingExtIfmController::ZipPath(c.zip_file), c.path) << c.zip_file;
}

// U1 is ready because its folder below unit_zip_dl, named by the zip path without its ending,
// holds the marker file. U2 has no such folder. No user signs in here.
TEST_F(LessonUnits, WordExerciseUnitsAreReadyByTheirMarkerFile) {
  dir_.WriteFile("unit_zip_dl/WordExLib/7/u1/__zav__", "");
  // Seen from unit_zip_dl, the path /../outside leads to this marker. The last check of the test
  // therefore expects false although the file exists.
  dir_.WriteFile("outside/__zav__", "");
  ExecSys(std::string("insert into zav_wordExBookCatalog (bookId, bookName, lessonList) values "
                      "(7, 'w', ") +
          Quoted(R"([{"lessonNo": 2, "unitList": [
            {"unitNo": 1, "unitName": "U1", "zipFile": "/WordExLib/7/u1.zip", "remark": "R"},
            {"unitNo": 2, "unitName": "U2", "zipFile": "/WordExLib/7/u2.zip"},
            {"unitNo": 3, "unitName": "U3", "zipFile": "/../../outside.zip"}]},
            {"lessonNo": 3, "unitList": []}])") +
          ")");
  runner_.MarkUnitZipFileReady(23, 2);  // the runner's map does not count here
  const std::string page = Render("main_trainingExt_ifm.tpl", kExTemplate, "bookType=4&bookId=7");
  // With no lessonId the first lesson is taken, and its lessonNo 2 appears as the lesson id. Units
  // in the list carry no type, yet each row shows 23. The double slash comes from joining the
  // server address and a path that already starts with one.
  EXPECT_EQ(page,
            "T=4;B=7;L=2;N=;A=;"
            "[1|23|U1|1|R|images/muban_shu19.jpg|http://127.0.0.1:1//WordExLib/7/u1.zip|"
            "/WordExLib/7/u1|already_zipfile]"
            "[2|23|U2|0||images/muban_shu19.jpg|http://127.0.0.1:1//WordExLib/7/u2.zip|"
            "/WordExLib/7/u2|none_zipfile]"
            "[3|23|U3|0||images/muban_shu19.jpg|http://127.0.0.1:1//../../outside.zip|"
            "/../../outside|none_zipfile]");
  // Lesson 3 exists but its unitList is empty, which reports noresult just as an unknown book
  // does. The missing bookType reads as 0.
  EXPECT_EQ(Render("main_trainingExt_ifm.tpl", kExTemplate, "bookId=7&lessonId=3"),
            "T=0;B=7;L=3;N=;A=noresult;");
  EXPECT_EQ(Render("main_trainingExt_ifm.tpl", kExTemplate, "bookId=0"),
            "T=0;B=0;L=0;N=;A=noresult;");
  EXPECT_EQ(zavenko::MainTrainingExtIfmController::IsUnitPresent(dir_.path(), "/../outside"),
            false);
}

}  // namespace
}  // namespace zavtest
