// The topic, phonics and phonetic pages: which book each shows, its lessons three to a row
// or one to a row, the units of a lesson by unit type with their pictures and download
// state, hostile lesson lists, and how each ends without a user or after a database error.
#include <gtest/gtest.h>

#include <string>

#include "tests/zavenko/pages/page_fixture.h"

namespace zavtest {
namespace {

// Renders the six book pages with small templates that print each variable between fixed marks, so
// one string comparison covers a whole page. Tests put rows into the three catalogue tables with
// AddBook, pick the phonics book with ChoosePhonics where it matters, and call Render with a
// template name, a template text and a query. The template name selects the page's code, and the
// text given here stands in for the page's markup. The topic and phonics pages share one layout of
// three lessons to a row, the phonetic page lists one to a row, and the "_ifm" frames show the
// units of a single lesson.
const char kTopic[] =
    "B=<TMPL_VAR BOOK_ID>;N=<TMPL_VAR BOOK_NAME>;P=<TMPL_VAR BOOK_HAS_PIC>;"
    "L=<TMPL_VAR BOOK_IMG_LOCAL>;W=<TMPL_VAR BOOK_IMG_WEB>;"
    "<TMPL_LOOP LESSON_INFO>[<TMPL_VAR LESSON_ID1>,<TMPL_VAR LESSON_NO1>,<TMPL_VAR LESSON_NAME1>"
    "|<TMPL_VAR HAS_UN2>,<TMPL_VAR LESSON_ID2>|<TMPL_VAR HAS_UN3>,<TMPL_VAR LESSON_ID3>]"
    "</TMPL_LOOP>";
// The variable names differ from those of the topic page, but the printed layout is the same, so
// one expected string of rows serves both pages.
const char kPhonics[] =
    "B=<TMPL_VAR BOOK_ID>;N=<TMPL_VAR BOOK_NAME>;P=<TMPL_VAR BOOK_HAS_PIC>;"
    "L=<TMPL_VAR BOOK_IMG_LOCAL>;W=<TMPL_VAR BOOK_IMG_WEB>;"
    "<TMPL_LOOP LESSON_INFO>[<TMPL_VAR LESSON_ID_1>,<TMPL_VAR LESSON_NO_1>,"
    "<TMPL_VAR LESSON_NAME_1>|<TMPL_VAR HAS_ROW_2>,<TMPL_VAR LESSON_ID_2>|<TMPL_VAR HAS_ROW_3>,"
    "<TMPL_VAR LESSON_ID_3>]</TMPL_LOOP>";
// This page has a single picture variable and no separate local and web ones, and it marks one
// lesson as the active one.
const char kPhonetic[] =
    "B=<TMPL_VAR BOOK_ID>;N=<TMPL_VAR BOOK_NAME>;U=<TMPL_VAR BOOK_PICURL>;"
    "<TMPL_LOOP LESSON_INFO>[<TMPL_VAR CHOOSE_ACTIVED>,<TMPL_VAR LESSON_ID>,<TMPL_VAR LESSON_NO>,"
    "<TMPL_VAR LESSON_NAME>]</TMPL_LOOP>";
// One template for the three lesson frames: the head, then each loop's rows.
const char kFrame[] =
    "E=<TMPL_VAR EVAL_STATE>;B=<TMPL_VAR BOOK_ID>;L=<TMPL_VAR LESSON_ID>;N=<TMPL_VAR LESSON_NO>;"
    "<TMPL_VAR INFOA_NORESULT>,<TMPL_VAR INFOB_NORESULT>,<TMPL_VAR INFOC_NORESULT>,"
    "<TMPL_VAR INFOD_NORESULT>;"
    "<TMPL_LOOP UNIT_INFO>u[<TMPL_VAR UNIT_ID>|<TMPL_VAR UNIT_TYPE>|<TMPL_VAR UNIT_NAME>|"
    "<TMPL_VAR UNIT_PIC><TMPL_VAR UNIT_HAS_PIC>,<TMPL_VAR UNIT_IMG_LOCAL>,<TMPL_VAR UNIT_IMG_WEB>|"
    "<TMPL_VAR UNIT_ZIPFILE>|<TMPL_VAR UNIT_ZIP_STATUS>]</TMPL_LOOP>"
    "<TMPL_LOOP UNIT_INFO_A>a[<TMPL_VAR UNIT_ID>|<TMPL_VAR UNIT_PIC>|<TMPL_VAR UNIT_ZIPFILE>|"
    "<TMPL_VAR UNIT_ZIP_STATUS>]</TMPL_LOOP>"
    "<TMPL_LOOP UNIT_INFO_B>b[<TMPL_VAR UNIT_ID>|<TMPL_VAR UNIT_PIC>]</TMPL_LOOP>"
    "<TMPL_LOOP UNIT_INFO_C>c[<TMPL_VAR UNIT_ID>|<TMPL_VAR UNIT_PIC>]</TMPL_LOOP>"
    "<TMPL_LOOP UNIT_INFO_D>d[<TMPL_VAR UNIT_ID>|<TMPL_VAR UNIT_PIC>]</TMPL_LOOP>";

// The first 16 bytes of a PNG file: the 8-byte signature, the length 13 of the first chunk and its
// name IHDR. The size is passed explicitly because the text holds zero bytes; without it the
// string would end after the signature.
const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

// `n` lessons 1 ... n with numbers "No1" ... and names "Name1" ....
std::string Lessons(int n) {
  // The comma goes before each lesson but the first, so the array stays valid for any count, and 0
  // gives "[]".
  std::string text = "[";
  for (int i = 1; i <= n; ++i)
    text += std::string(i > 1 ? "," : "") + R"({"lessonId":)" + std::to_string(i) +
            R"(,"lessonNo":"No)" + std::to_string(i) + R"(","lessonName":"Name)" +
            std::to_string(i) + R"("})";
  return text + "]";
}

// Two lessons: 4 with units of every kind the pages tell apart, 5 with one word unit.
const char kUnits[] = R"([
  {"lessonId": 4, "lessonNo": "L4", "unitList": [
    {"unitId": 40, "unitType": 0, "unitName": "w0", "picurl": "", "zipFile": "/z/40.zip"},
    {"unitId": 41, "unitType": 1, "unitName": "t1", "picurl": "/pic/t1.png", "zipFile": "/z/41.zip"},
    {"unitId": 42, "unitType": 1, "unitName": "t2", "picurl": ""},
    {"unitId": 43, "unitType": 0, "unitName": "w1", "picurl": "rel.png"},
    {"unitId": 44, "unitType": 14, "picurl": ""},
    {"unitId": 45, "unitType": 16, "picurl": "p16.png"},
    {"unitId": 46, "unitType": 16, "picurl": ""},
    {"unitId": 47, "unitType": 3, "picurl": ""},
    {"unitId": 48, "unitType": 5}]},
  {"lessonId": 5, "lessonNo": "L5", "unitList": [{"unitId": 50, "unitType": 0}]}
])";

// Adds to the page fixture the two things these pages depend on: catalogue rows in the user
// database, and the current phonics book in the system database.
class BookLessons : public PageFixture {
 protected:
  // The lesson list is stored exactly as given, with only SQL quoting, so a test can also store
  // text that is not JSON. A nonzero `deleted` marks the row as deleted without removing it.
  void AddBook(const char* table, int id, const std::string& name, const std::string& pic,
               const std::string& lessons, int deleted = 0) {
    ExecUser(std::string("insert into ") + table +
             " (bookId, bookName, picurl, lessonList, isDel) values (" + std::to_string(id) + ", " +
             Quoted(name) + ", " + Quoted(pic) + ", " + Quoted(lessons) + ", " +
             std::to_string(deleted) + ")");
  }
  // Can be called again within a test: the user row is replaced and the zav_user_ext table emptied
  // first, so the id given last is the only one in force.
  void ChoosePhonics(int id) {
    ExecSys("insert or replace into zav_user (userId, username) values (7, 'me')");
    ExecSys("delete from zav_user_ext");
    ExecSys("insert into zav_user_ext (userId, curBookPhonicsId) values (7, " + std::to_string(id) +
            ")");
  }
};

// The counts cover a row with one, two and three lessons, and lists that need a further row. With
// 7 lessons the last row holds only lesson 7: both flags are 0 and the ids beside them are empty.
// With 8 the second place is filled and only the third flag is 0.
TEST_F(BookLessons, LessonsStandThreeToARowOrOneToARow) {
  SignIn();
  const struct {
    int lessons;
    const char* topic;  // rows of the topic page; the phonics page has the same
  } cases[] = {
      {1, "[1,No1,Name1|0,|0,]"},
      {3, "[1,No1,Name1|1,2|1,3]"},
      {7, "[1,No1,Name1|1,2|1,3][4,No4,Name4|1,5|1,6][7,No7,Name7|0,|0,]"},
      {8, "[1,No1,Name1|1,2|1,3][4,No4,Name4|1,5|1,6][7,No7,Name7|1,8|0,]"},
  };
  int id = 100;
  for (const auto& c : cases) {
    ++id;
    // The topic and phonetic pages take the first row that is not deleted, so earlier books must
    // go. The phonics table can keep its rows because that page looks its book up by id, and every
    // case uses a new id.
    ExecUser("delete from zav_bookextcatalog; delete from zav_phoneticcatalog");
    AddBook("zav_bookextcatalog", id, "T", "", Lessons(c.lessons));
    AddBook("zav_phonicscatalog", id, "P", "", Lessons(c.lessons));
    AddBook("zav_phoneticcatalog", id, "F", "", Lessons(c.lessons));
    ChoosePhonics(id);
    const std::string head = "B=" + std::to_string(id);
    EXPECT_EQ(Render("main_topic.tpl", kTopic, ""), head + ";N=T;P=0;L=;W=;" + c.topic);
    EXPECT_EQ(Render("main_phonics.tpl", kPhonics, ""), head + ";N=P;P=0;L=;W=;" + c.topic);
    // An empty picurl gives this page a stock picture, and only the first lesson is active.
    std::string phonetic = head + ";N=F;U=images/jiaocai1.jpg;";
    for (int i = 1; i <= c.lessons; ++i)
      phonetic += std::string("[") + (i == 1 ? "active" : "blnormal") + "," + std::to_string(i) +
                  ",No" + std::to_string(i) + ",Name" + std::to_string(i) + "]";
    EXPECT_EQ(Render("main_phonetic.tpl", kPhonetic, ""), phonetic);
  }
}

// The pages find their book in two ways, by position or by the user's choice, and the expected
// lines also show how a picture address turns into a local file or a web address.
TEST_F(BookLessons, EachPageTakesItsBook) {
  SignIn();
  dir_.WriteFile("activity_img_dl/topic/t.png", kPng);
  // The file exists under the right name but does not hold an image, so the phonics page must
  // still treat its picture as not downloaded.
  dir_.WriteFile("activity_img_dl/phonics/junk.png", "no picture");
  // Topic and phonetic pages: the first row that is not deleted.
  AddBook("zav_bookextcatalog", 1, "gone", "", "[]", 1);
  AddBook("zav_bookextcatalog", 2, "Topic", "/pic/t.png", "[]");
  AddBook("zav_bookextcatalog", 3, "Later", "", "[]");
  AddBook("zav_phoneticcatalog", 1, "gone", "", "[]", 1);
  AddBook("zav_phoneticcatalog", 2, "Phonetic", "/pic/f.png", "[]");
  // Phonics page: the current phonics book, shown by id even when its row is deleted.
  AddBook("zav_phonicscatalog", 5, "Phonics", "https://cdn.example/junk.png", "[]");
  AddBook("zav_phonicscatalog", 6, "gone", "", Lessons(2), 1);
  // Book 1 is skipped as deleted and book 2 comes before 3. Its picture "/pic/t.png" is looked up
  // by file name in the topic folder, and as a real PNG is there, the flag is 1 and no web address
  // is given.
  EXPECT_EQ(Render("main_topic.tpl", kTopic, ""),
            "B=2;N=Topic;P=1;L=../activity_img_dl/topic/t.png;W=;");
  // Here the stored address is handed on as it is, without a search for a local copy.
  EXPECT_EQ(Render("main_phonetic.tpl", kPhonetic, ""), "B=2;N=Phonetic;U=/pic/f.png;");
  // No phonics book has been chosen yet, so rows in the catalogue alone do not make the page show
  // one.
  EXPECT_EQ(Render("main_phonics.tpl", kPhonics, ""), "B=0;N=;P=0;L=;W=;");
  ChoosePhonics(5);
  // The flag is 0 because of the junk file, so the page gets both the local path and the web
  // address to load from.
  EXPECT_EQ(Render("main_phonics.tpl", kPhonics, ""),
            "B=5;N=Phonics;P=0;L=../activity_img_dl/phonics/junk.png;"
            "W=https://cdn.example/junk.png;");
  ChoosePhonics(6);
  // The id comes from the user's choice and the rest from the catalogue, so a deleted book still
  // shows 6 but has no name and none of its two stored lessons.
  EXPECT_EQ(Render("main_phonics.tpl", kPhonics, ""), "B=6;N=;P=0;L=;W=;");
  // No book at all: the defaults, the phonetic page's no-book picture.
  ExecUser("delete from zav_bookextcatalog; delete from zav_phoneticcatalog");
  EXPECT_EQ(Render("main_topic.tpl", kTopic, ""), "B=0;N=;P=0;L=;W=;");
  EXPECT_EQ(Render("main_phonetic.tpl", kPhonetic, ""), "B=0;N=;U=images/jiaocai-none-01.jpg;");
}

// All three catalogues hold the same units, so the differences between the frames come from the
// unit types each one picks. Type 1 goes to the topic frame and type 0 to the phonetic frame. In
// the phonics frame type 14 fills list A and type 16 list C. Units 47 and 48, of types 3 and 5,
// appear in none of them.
TEST_F(BookLessons, FramesListTheUnitsOfTheirTypes) {
  SignIn();
  dir_.WriteFile("activity_img_dl/topic/t1.png", kPng);
  AddBook("zav_bookextcatalog", 3, "T", "", kUnits);
  AddBook("zav_phonicscatalog", 3, "P", "", kUnits);
  AddBook("zav_phoneticcatalog", 3, "F", "", kUnits);
  // Readiness is recorded by unit type and unit id together; this mark is what turns the status of
  // unit 41 to already_zipfile while 42 stays none_zipfile.
  runner_.MarkUnitZipFileReady(1, 41);
  runner_.MarkUnitZipFileReady(16, 45);
  // The frames put this address in front of each zipFile, so a unit without one, such as 42, shows
  // the bare address.
  const std::string base = "http://127.0.0.1:1";
  EXPECT_EQ(Render("main_topic_ifm.tpl", kFrame, "bookId=3&lessonId=4"),
            "E=1;B=3;L=4;N=L4;,,,;"
            "u[41|1|t1|1,../activity_img_dl/topic/t1.png,|" +
                base +
                "/z/41.zip|already_zipfile]"
                "u[42|1|t2|0,,|" +
                base + "|none_zipfile]");
  // Unit 40 has an empty picurl and gets the stock picture, while 43 keeps its relative one
  // unchanged.
  EXPECT_EQ(Render("main_phonetic_ifm.tpl", kFrame, "bookId=3&lessonId=4"),
            "E=1;B=3;L=4;N=L4;,,,;"
            "u[40|0|w0|images/muban_shu11.png,,|" +
                base +
                "/z/40.zip|none_zipfile]"
                "u[43|0|w1|rel.png,,|" +
                base + "|none_zipfile]");
  // Only lists B and D carry the marker, since A has unit 44 and C has 45 and 46. The stock
  // picture depends on the unit type, one for 14 and another for 16. EVAL_STATE prints empty
  // because this frame does not set it.
  EXPECT_EQ(Render("main_phonics_ifm.tpl", kFrame, "bookId=3&lessonId=4"),
            "E=;B=3;L=4;N=L4;,noresult,,noresult;"
            "a[44|images/muban_shu14.jpg|" +
                base +
                "|none_zipfile]"
                "c[45|p16.png]c[46|images/muban_shu16.jpg]");
  // A lesson without units of the page's type shows its marker.
  EXPECT_EQ(Render("main_topic_ifm.tpl", kFrame, "bookId=3&lessonId=5"),
            "E=1;B=3;L=5;N=L5;noresult,,,;");
  // Lesson 5 has a single unit of type 0, which belongs to none of the four lists, so each gets
  // its own marker.
  EXPECT_EQ(Render("main_phonics_ifm.tpl", kFrame, "bookId=3&lessonId=5"),
            "E=;B=3;L=5;N=L5;noresult,noresult,noresult,noresult;");
}

// The evaluation state is 1 only when the query names a nonzero lesson and the module list does
// not hold "M_03@1". It does not depend on whether the lesson exists: lesson 99 still gives 1,
// with its id echoed and no units. Ids are read as leading digits, so "../3" is 0 and "4%00" is 4.
// A negative id is kept, and one too large for an int is held at 2147483647.
TEST_F(BookLessons, TheFramesQueryChoosesLessonAndEvaluationState) {
  SignIn();
  AddBook("zav_phoneticcatalog", 3, "F", "", kUnits);
  AddBook("zav_phoneticcatalog", 9, "gone", "", kUnits, 1);
  const struct {
    const char* query;
    bool real_time;
    const char* head;
  } cases[] = {
      // No lesson: the first one, and the evaluation state 0 whatever the mode.
      {"bookId=3", false, "E=0;B=3;L=4;N=L4;,,,;"},
      {"bookId=3&lessonId=5", false, "E=1;B=3;L=5;N=L5;,,,;"},
      {"bookId=3&lessonId=5", true, "E=0;B=3;L=5;N=L5;,,,;"},
      {"bookId=3&lessonId=99", false, "E=1;B=3;L=99;N=;noresult,,,;"},
      {"bookId=9&lessonId=4", false, "E=1;B=9;L=4;N=;noresult,,,;"},
      {"bookId=-3&lessonId=4", false, "E=1;B=-3;L=4;N=;noresult,,,;"},
      {"bookId=../3&lessonId=4%00", false, "E=1;B=0;L=4;N=;noresult,,,;"},
      {"bookId=99999999999999&lessonId=abc", false, "E=0;B=2147483647;L=0;N=;noresult,,,;"},
  };
  for (const auto& c : cases) {
    // The list is set in both cases, so the real-time entry of one case does not carry over to the
    // next.
    runner_.SetUserModuleList(c.real_time ? std::vector<std::string>{"M_03@1"}
                                          : std::vector<std::string>{});
    const std::string page = Render("main_phonetic_ifm.tpl", kFrame, c.query);
    // Only the start of the page is compared, because a lesson that was found is followed by its
    // units.
    EXPECT_EQ(page.substr(0, std::string(c.head).size()), c.head) << c.query << "\n" << page;
  }
}

// A lesson list is stored text of any shape, so the pages must cope with broken JSON, a wrong
// top-level kind, 100000 nested arrays and members of the wrong type. The first three give no
// rows. In the fourth, the number 3 and null still take a place in the row as lessons with id 0.
TEST_F(BookLessons, HostileLessonListsGiveNoRowsAndNamesComeThroughAsText) {
  SignIn();
  const std::string long_name(100000, 'x');
  const struct {
    std::string lessons;
    const char* topic_rows;  // what the topic page makes of them
  } hostile[] = {
      {"not json", ""},
      {"{}", ""},
      {std::string(100000, '[') + std::string(100000, ']'), ""},
      // Lessons of other kinds read as 0 and "", and a unit list that is no array adds none.
      {R"([{"lessonId": "7", "unitList": {}}, 3, null])", "[0,,|1,0|1,0]"},
  };
  int id = 20;
  for (const auto& c : hostile) {
    ++id;
    ExecUser("delete from zav_bookextcatalog");
    AddBook("zav_bookextcatalog", id, "T", "", c.lessons);
    AddBook("zav_phonicscatalog", id, "P", "", c.lessons);
    ChoosePhonics(id);
    EXPECT_EQ(Render("main_topic.tpl", kTopic, ""),
              "B=" + std::to_string(id) + ";N=T;P=0;L=;W=;" + c.topic_rows);
    const std::string q = "bookId=" + std::to_string(id) + "&lessonId=7";
    // The query asks for lesson 7, but the string "7" in the last list reads as 0, so no lesson
    // matches and all four lists show their marker.
    EXPECT_NE(Render("main_phonics_ifm.tpl", kFrame, q).find("noresult,noresult,noresult,noresult"),
              std::string::npos)
        << id;
    EXPECT_EQ(Render("main_topic_ifm.tpl", kFrame, q).find("u["), std::string::npos) << id;
  }
  // Members of other kinds read as 0 or "" and the pages still render; long and markup names
  // are handed on whole.
  AddBook("zav_phoneticcatalog", 30, long_name, "</script>",
          R"([{"lessonId": 1, "lessonNo": 7, "lessonName": ")" + long_name + R"(", "unitList": [
               {"unitId": "x", "unitType": [], "unitName": "</script><b>"},
               {"unitId": 2, "unitType": 0, "unitName": 3, "zipFile": "../../../sys.db"}]}])");
  const std::string book = Render("main_phonetic.tpl", kPhonetic, "");
  // The number 7 given as lessonNo prints as nothing, because a text member of another kind reads
  // as empty. The 100000-character name must arrive uncut in both the book and the lesson.
  EXPECT_EQ(book, "B=30;N=" + long_name + ";U=</script>;[active,1,," + long_name + "]");
  // The first unit is listed here because its type, an array, reads as 0, which is this frame's
  // type; its id "x" also reads as 0. The second unit's name is a number and so prints empty.
  EXPECT_EQ(Render("main_phonetic_ifm.tpl", kFrame, "bookId=30&lessonId=1"),
            "E=1;B=30;L=1;N=;,,,;"
            "u[0|0|</script><b>|images/muban_shu11.png,,|http://127.0.0.1:1|none_zipfile]"
            "u[2|0||images/muban_shu11.png,,|http://127.0.0.1:1../../../sys.db|none_zipfile]");
}

TEST_F(BookLessons, WithoutAUserOnlyTheDefaultsShowAndADatabaseErrorIsAnEmptyPage) {
  // An empty module list means no real-time mode, so the frames without a user show state 1 when
  // the query names a lesson and 0 when it does not. Their ids print as empty and not as 0, unlike
  // those of the main pages.
  runner_.SetUserModuleList({});
  EXPECT_EQ(Render("main_topic.tpl", kTopic, ""), "B=0;N=;P=0;L=;W=;");
  EXPECT_EQ(Render("main_phonics.tpl", kPhonics, ""), "B=0;N=;P=0;L=;W=;");
  EXPECT_EQ(Render("main_phonetic.tpl", kPhonetic, ""), "B=0;N=;U=images/jiaocai-none-01.jpg;");
  EXPECT_EQ(Render("main_topic_ifm.tpl", kFrame, "bookId=3&lessonId=4"), "E=1;B=;L=;N=;,,,;");
  EXPECT_EQ(Render("main_phonics_ifm.tpl", kFrame, "bookId=3&lessonId=4"), "E=;B=;L=;N=;,,,;");
  EXPECT_EQ(Render("main_phonetic_ifm.tpl", kFrame, "bookId=3"), "E=0;B=;L=;N=;,,,;");
  SignIn();
  // A nonzero phonics book gives the phonics page something to look up; with no book chosen it
  // would show its defaults and not meet the dropped table.
  ChoosePhonics(3);
  ExecUser(
      "drop table zav_bookextcatalog; drop table zav_phonicscatalog;"
      "drop table zav_phoneticcatalog");
  // The template is plain text without variables, so an empty result can only mean that the page
  // gave up after the failed query, not that its values were empty.
  for (const char* name : {"main_topic.tpl", "main_phonics.tpl", "main_phonetic.tpl",
                           "main_topic_ifm.tpl", "main_phonics_ifm.tpl", "main_phonetic_ifm.tpl"})
    EXPECT_EQ(Render(name, "TEXT", "bookId=3&lessonId=4"), "") << name;
  // Book id 0 reads no catalogue, so the frames still render.
  EXPECT_EQ(Render("main_topic_ifm.tpl", "TEXT", "bookId=0"), "TEXT");
}

}  // namespace
}  // namespace zavtest
