// The account's current book choices in a real "sys.db", the rules tying the main and the
// word-exercise book together, and writers of other columns of the same rows running at the
// same time.
#include <gtest/gtest.h>

#include <thread>

#include "tests/zavenko/runner/runner_data_fixture.h"

namespace zavenko {
namespace {

// The fixture signs in as user 7, whose book columns all start as NULL, and keeps user 8 as a
// bystander whose values must survive. Books 100 and 101 are word-exercise books because the
// catalogue in "sys.db" lists them; 5 and 9 are ordinary ids. The tests go through the runner's
// setters and getters and compare the stored columns by raw SQL, so a rule applied on writing can
// be told from one applied on reading. The main book lives in zav_user, the other three choices in
// zav_user_ext.
class BookChoiceTest : public zavtest::RunnerDataTest {
 protected:
  BookChoiceTest() {
    ExecSys(
        "insert into zav_user (userId, username, curBookId) values (7, 'me', NULL), (8, 'other', "
        "3);"
        "insert into zav_user_ext (userId, curBookExtId, curBookPhonicsId, curBookExerciseId) "
        "values (7, NULL, NULL, NULL), (8, 4, 4, 4);"
        "insert into zav_wordExBookCatalog (bookId, bookName) values (100, 'w1'), (101, 'w2')");
  }
  // Columns come back joined by "|" and NULL as "<null>", so a column that was never written
  // differs from one set to 0.
  std::string Mine() {
    return QuerySys(
        "select u.curBookId, e.curBookExtId, e.curBookPhonicsId, e.curBookExerciseId from "
        "zav_user u, zav_user_ext e where u.userId = 7 and e.userId = 7");
  }
};

TEST_F(BookChoiceTest, SettersFollowTheMainAndWordExerciseRules) {
  using Setter = bool (ZavRunner::*)(int32_t);
  struct Step {
    const char* what;
    Setter set;
    int32_t book;
    const char* after;  // main|word-exercise|phonics|exercise
  };
  // The steps share one pair of rows, and each expected value builds on the step before, so they
  // cannot be reordered. A main book of 5 survives choosing word-exercise book 101, but after the
  // main book is set to 0, choosing 100 fills both columns.
  const Step steps[] = {
      {"word-exercise book as main book sets both", &ZavRunner::SetUserCurBook, 100,
       "100|100|<null>|<null>"},
      {"other main book leaves the word-exercise book", &ZavRunner::SetUserCurBook, 5,
       "5|100|<null>|<null>"},
      {"word-exercise book keeps a main book", &ZavRunner::SetUserCurBookExt, 101,
       "5|101|<null>|<null>"},
      {"main book 0", &ZavRunner::SetUserCurBook, 0, "0|101|<null>|<null>"},
      {"word-exercise book fills a main book of 0", &ZavRunner::SetUserCurBookExt, 100,
       "100|100|<null>|<null>"},
      {"phonics alone", &ZavRunner::SetUserCurBookPhonics, 9, "100|100|9|<null>"},
      {"exercise alone", &ZavRunner::SetUserCurBookExercise, -2, "100|100|9|-2"},
  };
  for (const Step& s : steps) {
    EXPECT_TRUE((runner_.*s.set)(s.book)) << s.what;
    EXPECT_EQ(Mine(), s.after) << s.what;
  }
  EXPECT_EQ(runner_.GetUserCurBook(), 100);
  EXPECT_EQ(runner_.GetUserCurBookPhonics(), 9);
  EXPECT_EQ(runner_.GetUserCurBookExercise(), -2);
  // User 8 still has the starting values, so no setter wrote beyond the signed-in user's rows.
  EXPECT_EQ(QuerySys("select u.curBookId, e.curBookExtId, e.curBookPhonicsId, "
                     "e.curBookExerciseId from zav_user u, zav_user_ext e where u.userId = 8 "
                     "and e.userId = 8"),
            "3|4|4|4");
}

TEST_F(BookChoiceTest, NullMainBookIsFilledByTheWordExerciseBook) {
  // A NULL main book reads as 0, and the word-exercise setter fills it just as it fills a stored
  // 0.
  EXPECT_EQ(runner_.GetUserCurBook(), 0);
  EXPECT_TRUE(runner_.SetUserCurBookExt(101));
  EXPECT_EQ(Mine(), "101|101|<null>|<null>");
}

TEST_F(BookChoiceTest, WordExerciseChoiceCountsOnlyWhileTheTextbookIsListed) {
  struct Case {
    const char* what;
    const char* catalog_row;  // values of zav_bookcatalog (bookId, bookName, isDel), or ""
    int32_t main;
    int32_t expected;
  };
  // The stored choice is 42 in each case and is judged when it is read. If 42 is deleted or
  // missing, the main book answers instead, provided it is a word-exercise book: main 100 gives
  // 100, main 5 gives 0.
  const Case cases[] = {
      {"listed", "(42, 'b', 0)", 5, 42},
      {"deleted", "(42, 'b', 1)", 5, 0},
      {"missing", "", 5, 0},
      {"deleted, main is a word-exercise book", "(42, 'b', 1)", 100, 100},
      {"missing, main is a word-exercise book", "", 101, 101},
  };
  for (const Case& c : cases) {
    ExecUser("delete from zav_bookcatalog");
    if (*c.catalog_row)
      ExecUser(std::string("insert into zav_bookcatalog (bookId, bookName, isDel) values ") +
               c.catalog_row);
    // Written by SQL because the setters would tie the columns together: SetUserCurBook(100) would
    // also replace the 42.
    ExecSys("update zav_user set curBookId = " + std::to_string(c.main) + " where userId = 7;" +
            "update zav_user_ext set curBookExtId = 42 where userId = 7");
    EXPECT_EQ(runner_.GetUserCurBookExt(), c.expected) << c.what;
  }
}

TEST_F(BookChoiceTest, NoExtRowOrNoUserChangesNothing) {
  // The main book is 0, so the word-exercise setter would have reason to fill it. It must still be
  // 0 afterwards: without an ext row the setter fails as a whole and leaves no half-made choice.
  ExecSys("delete from zav_user_ext where userId = 7; update zav_user set curBookId = 0");
  EXPECT_FALSE(runner_.SetUserCurBookExt(100));
  EXPECT_FALSE(runner_.SetUserCurBookPhonics(1));
  EXPECT_FALSE(runner_.SetUserCurBookExercise(1));
  EXPECT_EQ(QuerySys("select curBookId from zav_user where userId = 7"), "0");
  EXPECT_EQ(runner_.GetUserCurBookPhonics(), 0);

  runner_.SetCurUserId(-1);
  for (auto set : {&ZavRunner::SetUserCurBook, &ZavRunner::SetUserCurBookExt,
                   &ZavRunner::SetUserCurBookPhonics, &ZavRunner::SetUserCurBookExercise}) {
    EXPECT_FALSE((runner_.*set)(100));
  }
  for (auto get : {&ZavRunner::GetUserCurBook, &ZavRunner::GetUserCurBookExt,
                   &ZavRunner::GetUserCurBookPhonics, &ZavRunner::GetUserCurBookExercise}) {
    EXPECT_EQ((runner_.*get)(), 0);
  }
  // The one row left is user 8's, so no setter inserted a missing row for user 7.
  EXPECT_EQ(QuerySys("select count(*) from zav_user_ext"), "1");
}

// In both tables one thread writes a book column while the other writes a stamp column of the same
// row. A writer that read the whole row and wrote it all back would restore an older value of its
// neighbour's column, and the row could end with 119 instead of 120.
TEST_F(BookChoiceTest, BookWritersAndStampWritersOnOneRowKeepEachOthersValues) {
  constexpr int kRounds = 120;
  std::thread books([this] {
    for (int i = 1; i <= kRounds; ++i) {
      runner_.SetUserCurBookPhonics(i);
      runner_.SetUserCurBook(i);
    }
  });
  std::thread stamps([this] {
    for (int i = 1; i <= kRounds; ++i) {
      runner_.SetFilmTrackCatalogTimeStamp("f" + std::to_string(i));
      runner_.SetTaskListTimeStamp("t" + std::to_string(i));
    }
  });
  books.join();
  stamps.join();
  EXPECT_EQ(QuerySys("select curBookId, taskListTimeStamp from zav_user where userId = 7"),
            "120|t120");
  EXPECT_EQ(QuerySys("select curBookPhonicsId, filmTrackCatalogTimeStamp from zav_user_ext "
                     "where userId = 7"),
            "120|f120");
}

}  // namespace
}  // namespace zavenko
