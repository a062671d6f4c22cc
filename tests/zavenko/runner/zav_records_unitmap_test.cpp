// The unit content, book-name and lesson maps, built from the catalogue tables of a real
// user database: sources in order, the first entry of a key kept, hostile list texts, and
// lookups while another thread rebuilds.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"
#include "tests/zavenko/runner/user_db_fixture.h"
#include "zavenko/db/database.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

// Fills the catalogue tables, lets the runner rebuild its maps from them and looks entries up. One
// rebuild feeds three maps: units found by id and type together, book names by book id, and
// lessons by lesson id. The unit map follows the last rebuild, while book names already known
// stay. A change to the catalogue tables therefore needs another LoadUnitTypeContentMap before a
// unit lookup can show it.
class ContentMapTest : public UserDbTest {
 protected:
  // is_del is SQL text, not a number, so that a test can also pass NULL.
  void AddBook(const char* table, int id, const std::string& name, const std::string& lessons,
               const char* is_del = "0") {
    Exec(std::string("insert into ") + table +
         " (bookId, bookName, gradeName, lessonList, isDel) values (" + std::to_string(id) + ", '" +
         name + "', 'g', '" + lessons + "', " + is_del + ")");
  }
  // "none" means no such key, "/" a unit found with empty name and content, and a "-" would show
  // an argument the call never wrote.
  std::string Unit(int id, int type) {
    std::string name = "-", content = "-";
    if (!runner_.GetUnitInfo(id, type, name, content)) return "none";
    return name + "/" + content;
  }
};

std::string UnitJson(int id, int type, const std::string& name) {
  return "{\"unitId\":" + std::to_string(id) + ",\"unitType\":" + std::to_string(type) +
         ",\"unitName\":\"" + name + "\",\"content\":\"c-" + name + "\"}";
}

TEST_F(ContentMapTest, EveryCatalogueContributesAndTheFirstEntryStays) {
  // Unit 200 of type 4 is here and again in zav_partabccatalog; the entry from the book is the one
  // that stays.
  AddBook("zav_bookcatalog", 1, "英语一",
          "[{\"lessonId\":10,\"lessonName\":\"L10\",\"unitList\":[" + UnitJson(100, 1, "book") +
              "," + UnitJson(200, 4, "first") + "]}]");
  AddBook("zav_bookcatalog", 2, "empty", "");
  AddBook("zav_bookcatalog", 3, "gone", "[{\"lessonId\":30,\"unitList\":[]}]", "1");
  // A NULL isDel leaves the book out just as 1 does.
  AddBook("zav_bookcatalog", 4, "null", "[{\"lessonId\":40,\"unitList\":[]}]", "NULL");
  Exec(
      "insert into zav_partabccatalog (unitId, unitName, unitType, content, isDel) values "
      "(200, 'second', 4, 'x', 0), (201, 'part', 5, 'pc', 0)");
  Exec("insert into zav_testcatalog (testId, testName, unitList, isDel) values (1, 't', '[" +
       UnitJson(300, 7, "test") + "]', 0)");
  AddBook("zav_phoneticcatalog", 5, "ph",
          "[{\"lessonId\":50,\"unitList\":[" + UnitJson(400, 2, "phonetic") + "]}]");
  Exec(
      "insert into zav_filmtrackNewcatalog (unitId, unitType, name, gradeId, content, isDel) "
      "values (500, 9, 'film', 1, 'fc', 0)");
  // A paper is filed under its testId if that is set and not 0, otherwise under its paperId: 61
  // and 62 keep their own, while 63 is found as 630 and not as 63.
  Exec(
      "insert into zav_evaluation (paperId, unitType, paperName, content, isDel, testId) values "
      "(61, 8, 'paperOnly', 'p1', 0, NULL), (62, 8, 'zeroTest', 'p2', 0, 0), "
      "(63, 8, 'withTest', 'p3', 0, 630)");
  ASSERT_TRUE(runner_.LoadUnitTypeContentMap());

  struct Case {
    int id;
    int type;
    const char* expected;
  } cases[] = {
      {100, 1, "book/c-book"},
      {200, 4, "first/c-first"},
      {201, 5, "part/pc"},
      {300, 7, "test/c-test"},
      {400, 2, "phonetic/c-phonetic"},
      {500, 9, "film/fc"},
      {61, 8, "paperOnly/p1"},
      {62, 8, "zeroTest/p2"},
      {630, 8, "withTest/p3"},
      {63, 8, "none"},
      {100, 2, "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(Unit(c.id, c.type), c.expected) << c.id;

  std::string book, lesson;
  EXPECT_TRUE(runner_.GetBookName(2, book));
  EXPECT_EQ(book, "empty");
  EXPECT_FALSE(runner_.GetBookName(3, book));
  EXPECT_FALSE(runner_.GetBookName(4, book));
  EXPECT_FALSE(runner_.GetBookName(5, book));  // phonetic books give units only
  ASSERT_TRUE(runner_.GetLessonInfo(10, book, lesson));
  EXPECT_EQ(book + "/" + lesson, "英语一/L10");
  EXPECT_FALSE(runner_.GetLessonInfo(50, book, lesson));
}

TEST_F(ContentMapTest, NamesStayForTheProcessWhileUnitsFollowTheLastRebuild) {
  AddBook("zav_bookcatalog", 1, "old",
          "[{\"lessonId\":10,\"lessonName\":\"L\",\"unitList\":[" + UnitJson(100, 1, "u") + "]}]");
  ASSERT_TRUE(runner_.LoadUnitTypeContentMap());
  Exec("update zav_bookcatalog set bookName = 'new', lessonList = '[]'");
  // The second rebuild finds a new name and no lessons, yet only the loss of the unit shows.
  ASSERT_TRUE(runner_.LoadUnitTypeContentMap());
  std::string book;
  ASSERT_TRUE(runner_.GetBookName(1, book));
  EXPECT_EQ(book, "old");
  EXPECT_EQ(Unit(100, 1), "none");

  // Signed out: the unit map empties, the names stay, and the rebuild says it failed.
  ASSERT_TRUE(runner_.LoadUnitTypeContentMap());
  runner_.SetCurUserId(-1);
  EXPECT_FALSE(runner_.LoadUnitTypeContentMap());
  EXPECT_TRUE(runner_.GetBookName(1, book));
}

TEST_F(ContentMapTest, HostileListTextsAddNothingAndBreakNothing) {
  // A parser that called itself for each bracket would run out of stack on a million of them.
  const std::string deep = std::string(1000000, '[') + std::string(1000000, ']');
  // In the fourth text lessonId "7" is a string and reads as 0, and its unitList, an object, gives
  // no units. In the fifth, unitId 1.5 reads as 0, which makes the key 0 with type 2. In the last,
  // elements that are no objects are passed over and unit 9 is still taken.
  const std::string lists[] = {
      "not json",
      "{\"lessonId\":1}",
      deep,
      "[{\"lessonId\":\"7\",\"lessonName\":5,\"unitList\":{}}]",
      "[{\"lessonId\":8,\"unitList\":[{\"unitId\":1.5,\"unitType\":2,\"unitName\":3}]}]",
      "[1,null,\"x\",{\"lessonId\":9,\"unitList\":[7,{\"unitId\":9,\"unitType\":9}]}]",
  };
  int id = 1;
  for (const std::string& list : lists) AddBook("zav_bookcatalog", id++, "b", list);
  ASSERT_TRUE(runner_.LoadUnitTypeContentMap());
  std::string book, lesson;
  EXPECT_TRUE(runner_.GetLessonInfo(0, book, lesson));  // "7" is no integer: lesson 0
  EXPECT_EQ(lesson, "");
  EXPECT_TRUE(runner_.GetLessonInfo(9, book, lesson));
  EXPECT_EQ(Unit(0, 2), "/");  // members of the wrong kind read as 0 and ""
  EXPECT_EQ(Unit(9, 9), "/");
}

TEST_F(ContentMapTest, TaskRemark) {
  Exec("insert into zav_taskremark (taskId, content) values (3, '好'), (3, 'second')");
  EXPECT_EQ(runner_.GetTaskRemark(3), "好");
  EXPECT_EQ(runner_.GetTaskRemark(4), "");
  // A query that cannot run answers like a task without a remark.
  Exec("drop table zav_taskremark");
  EXPECT_EQ(runner_.GetTaskRemark(3), "");
}

TEST_F(ContentMapTest, LookupsDuringRebuildsSeeAWholeMap) {
  std::string lessons = "[{\"lessonId\":1,\"unitList\":[";
  for (int i = 0; i < 300; ++i) lessons += (i ? "," : "") + UnitJson(i, 1, "n");
  AddBook("zav_bookcatalog", 1, "b", lessons + "]}]");
  ASSERT_TRUE(runner_.LoadUnitTypeContentMap());
  std::atomic<bool> stop{false};
  std::atomic<int> misses{0};
  std::thread reader([&] {
    while (!stop) {
      // Unit 299 is the last of the list, so a map still being filled in list order would lack it
      // the longest.
      std::string name, content;
      // Every rebuild holds all 300 units, so a lookup never misses one.
      if (!runner_.GetUnitInfo(299, 1, name, content) || name != "n") ++misses;
    }
  });
  for (int i = 0; i < 30; ++i) runner_.LoadUnitTypeContentMap();
  stop = true;
  // Joining first makes the count final and keeps the captured locals alive while the reader uses
  // them.
  reader.join();
  EXPECT_EQ(misses, 0);
}

}  // namespace
}  // namespace zavenko
