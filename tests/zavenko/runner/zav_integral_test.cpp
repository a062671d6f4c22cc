// The points engine over a real user database: the action table and score bands, the award
// rows it writes, and the day-keeping of the daily login award.
#include "zavenko/runner/zav_integral.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"
#include "tests/zavenko/runner/user_db_fixture.h"
#include "zavenko/db/database.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

class IntegralTest : public UserDbTest {
 protected:
  // Gives the award rows in the order they were written, columns parted by "|" and each row ended
  // by ";", or an empty string for an empty table. The creation time is left out because it
  // changes from run to run.
  std::string Awards() {
    std::string out;
    for (const std::string& row :
         Raw().Rows("select type, objId, fraction, integral, remark, isUploaded, isDel from "
                    "zav_integalRecord order by _ID"))
      out += row + ";";
    return out;
  }
  // The temporary connection lives until the end of the whole statement, so it is still open while
  // the SQL runs. A failed assertion leaves only this helper, and the calling test goes on.
  void Exec(const std::string& sql) {
    ASSERT_EQ(sqlite3_exec(Raw().get(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  }
};

TEST(IntegralTable, PointsByActionAndScore) {
  // Types 1 to 4 and 14 earn fixed points: type 4 gives 10 at score 0 and at 55. The scored types
  // go by bands that start at 20, 60 and 80, with 4 points kept for 100 itself, so 100.5 earns 3.
  // The limits allow for rounding: 100 - 1e-8 still earns 4, while 99.9999 earns 3.
  struct Case {
    int type;
    double score;
    double points;
  } cases[] = {
      {1, 0, 1},        {2, 0, 2},           {3, 0, 5},         {4, 0, 10},   {4, 55, 10},
      {14, 0, 1},       {15, 100, 0},        {16, 100, 0},      {0, 100, 0},  {17, 100, 0},
      {9, 100, 4},      {9, 100.5, 3},       {9, 80, 3},        {9, 79.9, 2}, {9, 60, 2},
      {9, 59.99, 1},    {9, 20, 1},          {9, 19.9, 0},      {9, -5, 0},   {5, 81, 3},
      {13, 99.9999, 3}, {13, 100 - 1e-8, 4}, {7, 20 - 1e-8, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ZavIntegral::GetIntegralValue(c.type, c.score), c.points)
        << "type " << c.type << " score " << c.score;
}

TEST(IntegralTable, NamesAndCategories) {
  // The category is a number of its own, not the action type: type 7 belongs to 61 and type 10 to
  // 6. A type without an entry gives an empty name and category 0.
  struct Case {
    int type;
    const char* name;
    int category;
  } cases[] = {
      {1, "登陆", 1},
      {3, "完成作业", 3},
      {4, "完成考试", 4},
      {6, "同步训练_单词练习", 5},
      {7, "练习题库_单元同步", 61},
      {8, "练习题库_专项练习", 62},
      {10, "练习题库_中考听力", 6},
      {12, "口语大赛海选", 8},
      {14, "卡通配音分享", 9},
      {15, "", 0},
      {0, "", 0},
      {17, "", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZavIntegral::GetActionName(c.type), c.name) << c.type;
    EXPECT_EQ(ZavIntegral::GetActionCategory(c.type), c.category) << c.type;
  }
}

TEST_F(IntegralTest, AwardsAreRecordedWithCategoryScoreAndName) {
  ZavIntegral* engine = ZavIntegral::Get();
  ASSERT_NE(engine, nullptr);
  double points = -1;
  EXPECT_TRUE(engine->AddIntegration(9, 42, 100, &points));
  EXPECT_EQ(points, 4);
  EXPECT_TRUE(engine->AddIntegration(9, 42, 79.9, &points));
  EXPECT_EQ(points, 2);
  EXPECT_TRUE(engine->AddIntegration(9, 42, 19.9, &points));  // nothing due
  EXPECT_EQ(points, 0);
  EXPECT_TRUE(engine->AddIntegral(5, &points));  // a score action without score
  EXPECT_EQ(points, 0);
  // An unknown type is a failure, unlike a known action that earns nothing, which returns true
  // with 0 points. Neither leaves a row.
  EXPECT_FALSE(engine->AddIntegration(17, 1, 100, &points));
  EXPECT_EQ(points, 0);
  EXPECT_TRUE(engine->AddIntegral(3, &points));
  EXPECT_TRUE(engine->AddIntegral(3, &points));  // every call earns again
  EXPECT_EQ(points, 5);
  // Seven calls leave four rows. The first column holds the category, so action 9 appears as 6;
  // the score and the points follow the object id.
  EXPECT_EQ(Awards(),
            "6|42|100.0|4.0|练习题库_听说练习|0|0;"
            "6|42|79.9|2.0|练习题库_听说练习|0|0;"
            "3|0|0.0|5.0|完成作业|0|0;3|0|0.0|5.0|完成作业|0|0;");
  const std::string stamp = Raw().One("select createTime from zav_integalRecord");
  EXPECT_EQ(stamp.size(), 14u);
}

TEST_F(IntegralTest, DailyLoginEarnsOncePerDay) {
  ZavIntegral* engine = ZavIntegral::Get();
  ASSERT_TRUE(engine->OnUserLogin());
  EXPECT_EQ(Awards(), "1|0|0.0|1.0|登陆|0|0;");
  const std::string first = Raw().One("select loginGainTime from zav_integralInfo");
  // A repeated login on the same day still succeeds, but adds no award and leaves the stored time
  // as it was.
  ASSERT_TRUE(engine->OnUserLogin());
  EXPECT_EQ(Awards(), "1|0|0.0|1.0|登陆|0|0;");
  EXPECT_EQ(Raw().One("select loginGainTime from zav_integralInfo"), first);

  // The stored day is yesterday, or not a time at all: the next login is the day's first.
  const std::string yesterday = std::to_string(std::time(nullptr) - 86400);
  for (const std::string& stored : {yesterday, std::string(""), std::string("soon")}) {
    // The counters are set to 9 and 4 so that the "0|0" read afterwards can only come from a reset
    // by the login.
    Exec("update zav_integralInfo set loginGainTime = '" + stored +
         "', todayIntegralGained = 9, seriesNonZeroCount = 4, seriesNonZeroTime = '" + yesterday +
         "'");
    ASSERT_TRUE(engine->OnUserLogin());
    EXPECT_EQ(Raw().One("select todayIntegralGained, seriesNonZeroCount from zav_integralInfo"),
              "0|0")
        << stored;
  }
  // One award from the first login and one from each of the three passes make 4, while the single
  // info row is updated in place.
  EXPECT_EQ(Raw().One("select count(*) from zav_integalRecord"), "4");
  EXPECT_EQ(Raw().One("select count(*) from zav_integralInfo"), "1");
}

TEST_F(IntegralTest, LoginWithoutUserDatabaseWritesNothing) {
  runner_.SetCurUserId(-1);
  EXPECT_FALSE(ZavIntegral::Get()->OnUserLogin());
  // Awards() opens user 7's file by its path, so it can still be read after the runner's current
  // user has changed.
  EXPECT_EQ(Awards(), "");
}

TEST_F(IntegralTest, FailedLoginLeavesNoTransactionOpen) {
  // An award table that refuses rows makes the login fail after its transaction began; the
  // connection must be back in autocommit, so later writes are kept.
  Exec("drop table zav_integalRecord");
  // The login award is written with category 1, which the check (type < 0) refuses, so the insert
  // fails although the table exists.
  Exec(
      "create table zav_integalRecord (_ID INTEGER PRIMARY KEY, type INTEGER CHECK (type < 0),"
      " objId, fraction, integral, createTime, remark, isUploaded, isDel)");
  EXPECT_FALSE(ZavIntegral::Get()->OnUserLogin());
  EXPECT_EQ(Raw().One("select count(*) from zav_integralInfo"), "0");
  EXPECT_EQ(runner_.SaveEvalScore("", 0, 1, 1, 1, 50, 0, 0).size(), 36u);
  // This separate connection sees only committed data. A save caught in a transaction left open by
  // the login would count as 0 here.
  EXPECT_EQ(Raw().One("select count(*) from zav_resultlist"), "1");
}

// A plain test without the fixture, whose own runner would outlive the inner block and could keep
// an engine registered.
TEST(IntegralEngine, GetForgetsADestroyedEngine) {
  {
    ZavRunner runner;
    EXPECT_NE(ZavIntegral::Get(), nullptr);
  }
  EXPECT_EQ(ZavIntegral::Get(), nullptr);
}

}  // namespace
}  // namespace zavenko
