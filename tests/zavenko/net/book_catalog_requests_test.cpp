// Book catalogue requests against the fake service and a real user database: the pages the
// service receives, books filed by type, JSON columns parsed back, and refused, cut and
// failing pages that keep the stored catalogue.
#include "zavenko/net/book_catalog_requests.h"

#include "tests/zavenko/net/list_test_fixture.h"

namespace zavtest {
namespace {

using namespace zavenko;

class BookCatalog : public ListTest {
 protected:
  // The lesson list is already compact JSON, so a test can compare the stored column with this
  // very text.
  static FakeBook Book(int64_t id, int type, std::string name) {
    FakeBook b;
    b.bookId = id;
    b.bookType = type;
    b.bookName = std::move(name);
    b.gradeName = "\xE4\xB8\x89\xE5\xB9\xB4\xE7\xBA\xA7";
    b.picurl = "http://127.0.0.1/p/" + std::to_string(id) + ".png";
    b.lessonList = R"([{"lessonId":1,"unitList":[{"unitId":5,"unitName":"U 1"}]}])";
    return b;
  }
  // Sorting by bookId keeps the comparison free of the order of insertion. The table name is
  // pasted into the SQL, so pass literals only.
  std::vector<std::string> Catalog(const char* table) const {
    return Rows(std::string("select bookId, bookName, isDel from ") + table + " order by bookId");
  }
  // The books of the page that `body` holds, parsed as a first page.
  bool ParseScripted(const std::string& body, bool first_page = true) {
    fake_.Script("index.do?action=booklist_new", FakeReply::Json(body));
    BookListNewRequest r(fake_.BaseUrl());
    r.SetParams(std::to_string(kSessionKey), "", "0");
    return r.ExecuteGet() && r.Parse(first_page);
  }
};

TEST_F(BookCatalog, PagesCarryTheSessionStampAndPageNumber) {
  for (int i = 1; i <= 5; ++i) store_.AddBook(Book(i, 0, "b" + std::to_string(i)));
  // Five books at two a page make pages of 2, 2 and 1, hence the three requests expected below,
  // numbered from 0.
  store_.SetPageSize(2);
  store_.SetStamp("2026-02-03 04:05:06");
  std::string stamp;
  ASSERT_TRUE(SyncAll<BookListTeacherRequest>("OLD&x", &stamp));
  EXPECT_EQ(stamp, "2026-02-03 04:05:06");
  auto log = fake_.RequestsFor("index.do?action=booklist_teacher");
  ASSERT_EQ(log.size(), 3u);
  for (size_t i = 0; i < log.size(); ++i) {
    // Each page repeats the stamp the sync started with, escaped, and not the new one that the
    // replies bring.
    EXPECT_EQ(log[i].query, "action=booklist_teacher&sessionKey=900007&timestamp=OLD%26x&pageNum=" +
                                std::to_string(i));
    EXPECT_TRUE(log[i].proofOk);
  }
  // Only the first page may empty the table. If the later ones did too, the single book of the
  // last page would be all that is left.
  EXPECT_EQ(Raw().One("select count(*) from zav_bookcatalog"), "5");

  ASSERT_TRUE(SyncAll<BookListNewRequest>());
  EXPECT_EQ(fake_.RequestsFor("index.do?action=booklist_new").size(), 3u);

  GetExamQuestionExistBookRequest exercise(fake_.BaseUrl());
  exercise.SetParams("900007", "S", "0");
  ASSERT_TRUE(exercise.ExecuteGet());
  auto ex = fake_.RequestsFor("zavInterface/action/getExamQuestionExistBook.do");
  ASSERT_EQ(ex.size(), 1u);
  // The three parameters set above do not show up in the query of this request.
  EXPECT_EQ(ex[0].query, "");
  EXPECT_TRUE(ex[0].proofOk);
}

TEST_F(BookCatalog, BooksAreFiledByTypeWithTheirLessonsAsCompactJson) {
  store_.AddBook(Book(1, 0, "Textbook 'A'"));
  FakeBook ext = Book(2, 1, "\xE6\x8B\x93\xE5\xB1\x95");
  ext.publishName = "\xE4\xBA\xBA\xE6\x95\x99\xE7\x89\x88";
  ext.isDel = true;
  store_.AddBook(ext);
  store_.AddBook(Book(3, 2, "Phonetics"));
  store_.AddBook(Book(4, 3, "Phonics"));
  store_.AddBook(Book(5, 4, "unknown type"));
  store_.AddBook(Book(6, -1, "negative type"));
  ASSERT_TRUE(SyncAll<BookListNewRequest>());

  // Types 0 to 3 each have a table of their own. Books 5 and 6, of types 4 and -1, turn up in none
  // of the four.
  EXPECT_EQ(Catalog("zav_bookcatalog"), (std::vector<std::string>{"1|Textbook 'A'|0"}));
  EXPECT_EQ(
      Rows("select bookId, bookName, isDel, publishName, gradeName from zav_bookextcatalog"),
      (std::vector<std::string>{"2|\xE6\x8B\x93\xE5\xB1\x95|1|\xE4\xBA\xBA\xE6\x95\x99\xE7\x89"
                                "\x88|\xE4\xB8\x89\xE5\xB9\xB4\xE7\xBA\xA7"}));
  EXPECT_EQ(Catalog("zav_phoneticcatalog"), (std::vector<std::string>{"3|Phonetics|0"}));
  EXPECT_EQ(Catalog("zav_phonicscatalog"), (std::vector<std::string>{"4|Phonics|0"}));
  EXPECT_EQ(Raw().One("select lessonList from zav_bookcatalog"),
            R"([{"lessonId":1,"unitList":[{"unitId":5,"unitName":"U 1"}]}])");

  // Odd members: defaults, skipped entries, a later duplicate wins, a phonics name (with a
  // quote) finds its row under another id and keeps that id.
  Exec("insert into zav_phonicscatalog (bookId, bookName) values (40, 'It''s phonics')");
  ASSERT_TRUE(ParseScripted(R"({"result":true,"bookList":[
      {"bookId":7,"bookName":"no type","isDel":1,"lessonList":"[1]","publishName":"x"},
      {"bookId":8,"bookType":1,"bookName":"ext","publishName":9},
      {"bookId":"9","bookName":"id as text"},
      "not an object",
      {"bookName":"no id"},
      {"bookId":10,"bookName":"first"},
      {"bookId":10,"bookName":"second","isDel":true},
      {"bookId":41,"bookType":3,"bookName":"It's phonics"}]})",
                            false));
  // Book 1 stays because this was not a first page. Book 7 has no type and is filed as type 0; its
  // isDel 1 is a number, not true, and its lessonList is text, so both take their defaults. The
  // text id "9" and the entry without an id are skipped, and the second book 10 replaces the
  // first.
  EXPECT_EQ(Rows("select bookId, bookName, isDel, lessonList from zav_bookcatalog order by bookId"),
            (std::vector<std::string>{"1|Textbook 'A'|0|" + Book(1, 0, "").lessonList,
                                      "7|no type|0|", "10|second|1|"}));
  EXPECT_EQ(Raw().One("select publishName from zav_bookextcatalog where bookId=8"), "");
  EXPECT_EQ(Rows("select bookId, bookName from zav_phonicscatalog order by bookId"),
            (std::vector<std::string>{"4|Phonics", "40|It's phonics"}));
}

TEST_F(BookCatalog, RefusedCutOrFailingPagesKeepTheStoredCatalogue) {
  store_.AddBook(Book(1, 0, "kept"));
  store_.AddBook(Book(2, 1, "kept ext"));
  ASSERT_TRUE(SyncAll<BookListNewRequest>());
  const auto books = Catalog("zav_bookcatalog");
  const auto exts = Catalog("zav_bookextcatalog");

  // Every body is parsed as a first page, so wrongly accepting one would empty the catalogue. A
  // missing bookList counts as a refusal, not as an empty list, and so does result false beside a
  // valid list. The deeply nested one must be turned down without exhausting the stack.
  const std::string bodies[] = {
      R"({"result":true})",
      R"({"result":true,"bookList":{"bookId":3}})",
      R"({"result":false,"bookList":[]})",
      R"({"result":true,"bookList":[{"bookId":3,"bookName":"cut)",
      "",
      R"({"result":true,"bookList":[)" + std::string(100000, '[') + std::string(100000, ']') + "]}",
      R"({"result":true,"bookList":[{"bookId":3,"bookName":"a\u0000b"}]})",  // NUL in a text
  };
  for (const auto& body : bodies) {
    EXPECT_FALSE(ParseScripted(body)) << body.substr(0, 50);
    EXPECT_EQ(Catalog("zav_bookcatalog"), books) << body.substr(0, 50);
    EXPECT_EQ(Catalog("zav_bookextcatalog"), exts) << body.substr(0, 50);
  }
  // A very long name is stored whole.
  const std::string long_name(100000, 'n');
  ASSERT_TRUE(ParseScripted(
      R"({"result":true,"bookList":[{"bookId":9,"bookName":")" + long_name + "\"}]}", false));
  EXPECT_EQ(Raw().One("select length(bookName) from zav_bookcatalog where bookId=9"), "100000");
  // Removing the long-named book brings back the state that `books` describes, which the checks
  // below compare against.
  Exec("delete from zav_bookcatalog where bookId=9");

  // A transfer cut mid-way never reaches Parse with a reply.
  FakeReply cut = FakeReply::Json(R"({"result":true,"bookList":[]})");
  cut.truncateAt = 12;
  fake_.Script("index.do?action=booklist_new", cut);
  BookListNewRequest dropped(fake_.BaseUrl());
  dropped.SetParams("900007", "", "0");
  EXPECT_FALSE(dropped.ExecuteGet());
  // Even with a first page asked for, Parse after a failed transfer returns false and empties
  // nothing.
  EXPECT_FALSE(dropped.Parse(true));
  EXPECT_EQ(Catalog("zav_bookcatalog"), books);

  // SQLite refuses the extension book: the first page's emptying is undone with it.
  store_.AddBook(Book(3, 0, "new"));
  // The refused book goes to another table than books 1 and 3, so the unchanged book table proves
  // that one page is undone across all the tables it writes.
  RefuseInsert("zav_bookextcatalog", "NEW.bookId = 2");
  EXPECT_FALSE(SyncAll<BookListNewRequest>());
  EXPECT_EQ(Catalog("zav_bookcatalog"), books);
  EXPECT_EQ(Catalog("zav_bookextcatalog"), exts);
  AllowInserts("zav_bookextcatalog");
  ASSERT_TRUE(SyncAll<BookListNewRequest>());
  // Books 1 and 3 are counted here; book 2 is in the extension table.
  EXPECT_EQ(Raw().One("select count(*) from zav_bookcatalog"), "2");
}

TEST_F(BookCatalog, ExerciseBooksAreOneRowPerId) {
  struct Case {
    const char* body;
    bool ok;
    std::vector<std::string> rows;
  } cases[] = {
      {"[12,12,15]", true, {"12|0", "15|0"}},
      {R"([12,"13",1.5,null,{"bookId":14}])", true, {"12|0"}},
      {"[]", true, {}},
      {R"({"code":0,"data":[12]})", false, {"99|1"}},
      {"[12,", false, {"99|1"}},
  };
  for (const auto& c : cases) {
    // Row 99 shows what Parse did: an accepted reply replaces it, even the empty array, and a
    // refused one leaves it with its isDel 1. In the mixed array only the plain integer 12 counts;
    // "13", 1.5, null and the object are skipped.
    Exec(
        "delete from zav_bookexercise; insert into zav_bookexercise (bookId, isDel) values (99, "
        "1)");
    fake_.Script("zavInterface/action/getExamQuestionExistBook.do", FakeReply::Json(c.body));
    GetExamQuestionExistBookRequest r(fake_.BaseUrl());
    ASSERT_TRUE(r.ExecuteGet());
    EXPECT_EQ(r.IsArrayReply(), c.ok) << c.body;
    EXPECT_EQ(r.Parse(true), c.ok) << c.body;
    // A bare array carries neither a page count nor a stamp, so these answers are the same for
    // accepted and refused replies.
    EXPECT_EQ(r.GetTotalPage(), 1);
    EXPECT_EQ(r.GetTimestamp(), "");
    EXPECT_EQ(Rows("select bookId, isDel from zav_bookexercise order by bookId"), c.rows) << c.body;
  }
  // From the store; an id already present keeps its row.
  FakeBook b = Book(21, 0, "x");
  b.hasExercise = true;
  store_.AddBook(b);
  Exec("delete from zav_bookexercise; insert into zav_bookexercise (bookId, isDel) values (21, 1)");
  GetExamQuestionExistBookRequest r(fake_.BaseUrl());
  ASSERT_TRUE(r.ExecuteGet());
  // A new row gets isDel 0, as in the cases above, so the 1 still found below shows that the
  // existing row was not rewritten.
  ASSERT_TRUE(r.Parse(false));
  EXPECT_EQ(Rows("select bookId, isDel from zav_bookexercise"), (std::vector<std::string>{"21|1"}));
}

}  // namespace
}  // namespace zavtest
