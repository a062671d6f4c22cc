// The word-exercise unit page over a real "sys.db" and unit folders: which unit of which
// lesson it opens, when it opens none and why, and that the start page it gives is always an
// address of the downloaded pages' scheme for a folder inside the unit root.
#include <gtest/gtest.h>

#include <string>

#include "tests/zavenko/pages/page_fixture.h"
#include "zavenko/util/downloaded_pages.h"

namespace zavtest {
namespace {

constexpr char kTpl[] = "[<TMPL_VAR INDEX_URL>|<TMPL_VAR INDEX_STATE>]";

class WordexlistTest : public PageFixture {
 protected:
  void Book(int book_id, const std::string& lesson_list) {
    ExecSys("insert into zav_wordExBookCatalog (bookId, bookName, lessonList) values (" +
            std::to_string(book_id) + ", 'b', " + Quoted(lesson_list) + ")");
  }
  // An unpacked unit folder below the unit root, whole when it has its marker.
  void Unit(const std::string& folder, bool whole = true) {
    dir_.WriteFile("unit_zip_dl/" + folder + "/index.html", "<p>unit</p>");
    if (whole) dir_.WriteFile("unit_zip_dl/" + folder + "/__zav__", "");
  }
  std::string Page(const std::string& query) { return Render("wordexlist.tpl", kTpl, query); }
  static std::string Opened(const std::string& folder) {
    return "[" + zavenko::DownloadedPageAddress(folder, "index.html") + "|]";
  }
};

constexpr char kTwoLessons[] =
    R"([{"lessonNo":1,"unitList":[{"unitNo":5,"zipFile":"WordExLib/301/u5.zip"}]},)"
    R"({"lessonNo":2,"unitList":[{"unitNo":4,"zipFile":"books/x.zip"},)"
    R"({"unitNo":5,"zipFile":"books/u5.zip"},{"unitNo":5,"zipFile":"books/later.zip"}]},)"
    R"({"lessonNo":2,"unitList":[{"unitNo":6,"zipFile":"books/u6.zip"}]},)"
    R"({"lessonNo":0,"unitList":[{"unitNo":0,"zipFile":"books\\zero.ZIP"}]},)"
    R"({"lessonNo":3,"unitList":[{"unitNo":1,"zipFile":"books/plain"}]}])";

TEST_F(WordexlistTest, OpensTheFirstMatchingUnitOfTheFirstMatchingLesson) {
  Book(301, kTwoLessons);
  for (const char* folder :
       {"WordExLib/301/u5", "books/u5", "books/later", "books/u6", "books/zero", "books/plain"})
    Unit(folder);
  struct Case {
    const char* query;
    const char* folder;
  } cases[] = {
      {"bookId=301&lessonId=2&unitId=5", "books/u5"},
      {"bookId=301&lessonId=1&unitId=5", "WordExLib/301/u5"},
      {"bookId=0301&lessonId=2abc&unitId=5", "books/u5"},
      // The second lesson 2 is never looked at.
      {"bookId=301&lessonId=2&unitId=6", nullptr},
      // No lesson in the query is lesson 0; ".ZIP" and "\" as the catalogue may write them.
      {"bookId=301&unitId=0", "books/zero"},
      // An archive name without ".zip" is the folder's name as it stands.
      {"bookId=301&lessonId=3&unitId=1", "books/plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(Page(c.query), c.folder ? Opened(c.folder) : "[about:blank|missing]");
  }
  // The address names the folder, not the program: no program page, no "../".
  const std::string address = zavenko::DownloadedPageAddress("books/u5", "index.html");
  EXPECT_EQ(address.rfind("vidavo-unit://", 0), 0u) << address;
  EXPECT_EQ(zavenko::DownloadedPageFolder(address.substr(14, address.find('/', 14) - 14)),
            "books/u5");
}

TEST_F(WordexlistTest, SaysWhyWhenThereIsNoStartPage) {
  Book(301, kTwoLessons);
  Unit("books/u5", false);  // unpacked, but the download never finished
  Book(302, R"({"lessonNo":2})");
  Book(303, "");
  Book(304, "not json [");
  Book(305, R"([{"lessonNo":2,"unitList":{"unitNo":5}}])");
  struct Case {
    const char* query;
    const char* answer;
  } cases[] = {
      {"bookId=301&lessonId=2&unitId=5", "[about:blank|absent]"},   // no marker
      {"bookId=301&lessonId=2&unitId=4", "[about:blank|absent]"},   // no folder at all
      {"bookId=301&lessonId=9&unitId=5", "[about:blank|missing]"},  // no such lesson
      {"bookId=301&lessonId=2&unitId=9", "[about:blank|missing]"},  // no such unit
      {"bookId=999&lessonId=2&unitId=5", "[about:blank|missing]"},  // no such book
      {"bookId=302&lessonId=2&unitId=5", "[about:blank|missing]"},  // an object, not a list
      {"bookId=303&lessonId=2&unitId=5", "[about:blank|missing]"},
      {"bookId=304&lessonId=2&unitId=5", "[about:blank|missing]"},
      {"bookId=305&lessonId=2&unitId=5", "[about:blank|missing]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(Page(c.query), c.answer);
  }
  // The catalogue's table gone: the page still shows, blank.
  ExecSys("drop table zav_wordExBookCatalog");
  EXPECT_EQ(Page("bookId=301&lessonId=2&unitId=5"), "[about:blank|missing]");
}

// Archive names come from the server's catalogue: none of them may name a folder outside
// the unit root, or a file through a link.
TEST_F(WordexlistTest, ArchiveNamesThatLeaveTheUnitRootOpenNothing) {
  dir_.WriteFile("outside/index.html", "<p>secret</p>");
  dir_.WriteFile("outside/__zav__", "");
  Unit("books/u5");
  const std::string long_name(100000, 'a');
  const std::string hostile[] = {
      "../outside.zip",   "books/../../outside.zip",   "..\\\\outside.zip",
      "/../outside.zip",  "books/u5/../../../outside", "books/./u5.zip",
      "books//u5.zip",    "books/u5\\u0000x.zip",      long_name + ".zip",
      "C:\\\\outside.zip"};
  int book = 400;
  for (const std::string& zip : hostile) {
    SCOPED_TRACE(zip.substr(0, 60));
    Book(++book, R"([{"lessonNo":1,"unitList":[{"unitNo":1,"zipFile":")" + zip + R"("}]}])");
    const std::string page = Page("bookId=" + std::to_string(book) + "&lessonId=1&unitId=1");
    EXPECT_EQ(page.substr(0, 13), "[about:blank|") << page.substr(0, 200);
  }
}

TEST(DownloadedPageAddress, NamesOneFolderAndEncodesEachFileSegment) {
  using zavenko::DownloadedPageAddress;
  using zavenko::DownloadedPageFolder;
  const std::string a = DownloadedPageAddress("WordExLib/3002/课 1", "pics/a b#?.png");
  const std::string host = a.substr(14, a.find('/', 14) - 14);
  EXPECT_EQ(DownloadedPageFolder(host), "WordExLib/3002/课 1");
  EXPECT_EQ(a.substr(a.find('/', 14)), "/pics/a%20b%23%3F.png");
  for (const char* bad : {"../x", "a/../b", "", "/abs", "a//b"}) {
    EXPECT_EQ(DownloadedPageAddress(bad, "index.html"), "") << bad;
    EXPECT_EQ(DownloadedPageAddress("a", bad), "") << bad;
  }
  // Hosts that do not read back as a folder inside the root.
  EXPECT_EQ(DownloadedPageFolder("4142"), "AB");
  for (const char* host :
       {"", "2e2e", "2e2e2f78", "2f657463", "abc", "XYZ1", "612f2f62", "61005c62"})
    EXPECT_EQ(DownloadedPageFolder(host), "") << host;
}

}  // namespace
}  // namespace zavtest
