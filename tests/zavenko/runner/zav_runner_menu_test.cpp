// The start page's menu text, the contest stages known locally and the special-training
// counts, in a real per-user database.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/zavenko/runner/runner_data_fixture.h"

namespace zavenko {
namespace {

using MenuTest = zavtest::RunnerDataTest;

TEST_F(MenuTest, MenuTextRoundTripsThroughOneRow) {
  std::string text = "untouched";
  EXPECT_FALSE(runner_.GetMenuString(&text));
  EXPECT_EQ(text, "untouched");
  const std::string long_text(100000, 'm');
  for (const std::string& value :
       {std::string(""), std::string("菜单 'a' \"b\" \\ %_"), long_text}) {
    runner_.SetMenuString(value);
    ASSERT_TRUE(runner_.GetMenuString(&text));
    EXPECT_EQ(text, value);
  }
  EXPECT_EQ(QueryUser("select count(*) from zav_initializeInfo where initItem='menuString'"), "1");
}

TEST_F(MenuTest, MenuTextWithNulIsRefusedAndTheStoredOneStays) {
  runner_.SetMenuString("kept");
  runner_.SetMenuString(std::string("cut\0'); drop table zav_tasklist; --", 36));
  std::string text;
  ASSERT_TRUE(runner_.GetMenuString(&text));
  EXPECT_EQ(text, "kept");
  EXPECT_EQ(QueryUser("select count(*) from zav_tasklist"), "0");
}

TEST_F(MenuTest, TrainSpecialAddsUpPerUnit) {
  ExecUser("insert into zav_initializeInfo (initItem, initValue) values ('trainSpecial9', 'abc')");
  ExecUser(
      "insert into zav_initializeInfo (initItem, initValue) values ('trainSpecial8', "
      "'2147483640')");
  struct Case {
    int32_t unit, done, total;
  };
  const Case cases[] = {
      {12, 2, 2},
      {12, 3, 5},
      {12, -7, -2},          // a negative count lowers the total
      {1, 4, 4},             // unit 1 is not unit 12
      {9, 4, 4},             // a stored text that is no number counts 0
      {8, 100, 2147483647},  // the total stops at the 32-bit limit
      {-3, 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(runner_.AddTrainSpecial(c.unit, c.done), c.total) << c.unit << " " << c.done;
  }
  EXPECT_EQ(QueryUser("select group_concat(initValue) from zav_initializeInfo where "
                      "initItem='trainSpecial12'"),
            "-2");
  EXPECT_EQ(QueryUser("select initValue from zav_initializeInfo where initItem='trainSpecial1'"),
            "4");
  EXPECT_EQ(QueryUser("select initValue from zav_initializeInfo where initItem='trainSpecial-3'"),
            "1");
}

TEST_F(MenuTest, TrainSpecialFromTwoThreadsLosesNoCount) {
  constexpr int kAdds = 150;
  auto add = [this] {
    for (int i = 0; i < kAdds; ++i) runner_.AddTrainSpecial(5, 1);
  };
  std::thread a(add), b(add);
  a.join();
  b.join();
  EXPECT_EQ(runner_.AddTrainSpecial(5, 0), 2 * kAdds);
  EXPECT_EQ(QueryUser("select count(*) from zav_initializeInfo where initItem='trainSpecial5'"),
            "1");
}

TEST_F(MenuTest, ActivityIsKnownAndComparedWithTheUsersCity) {
  runner_.SetCurUserCityId("3301");
  ExecUser(
      "insert into zav_activitylist (stageId, activityId, cityId, name, startTime, endTime, "
      "activityType, status, isHome, isHot) values "
      "(10, 1, '3301', 'a', '', '', 0, 0, 0, 0), (11, 1, '3302', 'b', '', '', 0, 0, 0, 0),"
      "(12, 2, '33011', 'c', '', '', 0, 0, 0, 0)");
  struct Case {
    int32_t activity, stage;
    bool known, same_city;
  };
  const Case cases[] = {
      {1, 10, true, true},   {1, 11, true, false},  {2, 12, true, false},  // whole text compared
      {2, 10, false, false}, {1, 99, false, false},
  };
  for (const Case& c : cases) {
    bool same_city = true;
    EXPECT_EQ(runner_.HasActivity(c.activity, c.stage, &same_city), c.known)
        << c.activity << "/" << c.stage;
    EXPECT_EQ(same_city, c.same_city) << c.activity << "/" << c.stage;
  }
}

TEST_F(MenuTest, NobodySignedInOrRendererStoresNothing) {
  for (bool renderer : {false, true}) {
    SCOPED_TRACE(renderer ? "renderer" : "signed out");
    runner_.SetCurUserId(renderer ? kUser : -1);
    runner_.SetRendererProcess(renderer);
    EXPECT_EQ(runner_.AddTrainSpecial(4, 6), 6);
    runner_.SetMenuString("x");
    std::string text;
    EXPECT_FALSE(runner_.GetMenuString(&text));
    bool same_city = true;
    EXPECT_FALSE(runner_.HasActivity(1, 1, &same_city));
    EXPECT_FALSE(same_city);
  }
  EXPECT_EQ(QueryUser("select count(*) from zav_initializeInfo"), "0");
}

TEST_F(MenuTest, MissingActivityTableAnswersFalse) {
  ASSERT_TRUE(runner_.GetUserDb()->isOpen());  // opened and migrated before the drop
  ExecUser("drop table zav_activitylist");
  bool same_city = true;
  EXPECT_FALSE(runner_.HasActivity(1, 10, &same_city));
  EXPECT_FALSE(same_city);
}

}  // namespace
}  // namespace zavenko
