// Integration values: the server's value plus the worth of the local steps not yet sent, in
// a real per-user database.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/zavenko/runner/runner_data_fixture.h"

namespace zavenko {
namespace {

using IntegrationTest = zavtest::RunnerDataTest;

TEST_F(IntegrationTest, ValueIsTheFirstServerRowPlusTheUnsentSteps) {
  ExecUser(
      "insert into zav_integrationvalue (actionType, actionValue, relationId, isDel) values "
      "(1, 3, 10, 0), (1, 7, 10, 0), (1, 50, 10, 1), (2, 8, 10, 0), (1, 9, 11, 0);"
      "insert into zav_integrationvaluerecord (actionType, relationId, level, fraction, "
      "isUploaded, isDel) values "
      "(1, 10, 1, 80, 0, 0), (1, 10, 2, 90, 0, 0), (1, 10, 3, 90, 0, 0),"
      "(1, 10, 2, 90, 1, 0), (1, 10, 2, 90, 0, 1), (3, 5, 1, 60, 0, 0)");
  struct Case {
    int32_t action, relation;
    double value, pending;
  };
  const Case cases[] = {
      {1, 10, 4.5, 1.5},  // 3 from the first server row; levels 1 and 2 of the unsent steps
      {2, 10, 8, 0},      // a server value alone
      {3, 5, 0.5, 0.5},   // local steps alone
      {1, 11, 9, 0},     {9, 9, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(runner_.GetIntegrationValue(c.action, c.relation), c.value)
        << c.action << "/" << c.relation;
    EXPECT_DOUBLE_EQ(runner_.GetPendingIntegrationValue(c.action, c.relation), c.pending)
        << c.action << "/" << c.relation;
  }
}

TEST_F(IntegrationTest, SavedStepCountsUntilSent) {
  EXPECT_TRUE(runner_.SaveIntegrationValue(4, 40, 2, 87.5));
  EXPECT_TRUE(runner_.SaveIntegrationValue(4, 40, 1, 60));
  EXPECT_DOUBLE_EQ(runner_.GetPendingIntegrationValue(4, 40), 1.5);
  EXPECT_EQ(QueryUser("select actionType, relationId, level, fraction, isUploaded, isDel from "
                      "zav_integrationvaluerecord order by _ID limit 1"),
            "4|40|2|87.5|0|0");
  ExecUser("update zav_integrationvaluerecord set isUploaded = 1");
  EXPECT_DOUBLE_EQ(runner_.GetIntegrationValue(4, 40), 0);
}

TEST_F(IntegrationTest, ScoreThatIsNoNumberIsRefused) {
  for (double fraction :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    EXPECT_FALSE(runner_.SaveIntegrationValue(4, 40, 1, fraction));
  }
  EXPECT_EQ(QueryUser("select count(*) from zav_integrationvaluerecord"), "0");
}

TEST_F(IntegrationTest, MissingTablesOrNoUserAnswerNeutrally) {
  ASSERT_TRUE(runner_.GetUserDb()->isOpen());  // opened and migrated before the drop
  ExecUser("drop table zav_integrationvaluerecord");
  EXPECT_FALSE(runner_.SaveIntegrationValue(1, 1, 1, 50));
  EXPECT_EQ(QueryUser("select count(*) from sqlite_master where name = "
                      "'zav_integrationvaluerecord'"),
            "0");
  ExecUser(
      "insert into zav_integrationvalue (actionType, actionValue, relationId, isDel) values "
      "(1, 3, 1, 0)");
  EXPECT_DOUBLE_EQ(runner_.GetIntegrationValue(1, 1), 3);
  EXPECT_DOUBLE_EQ(runner_.GetPendingIntegrationValue(1, 1), 0);
  runner_.SetCurUserId(-1);
  EXPECT_DOUBLE_EQ(runner_.GetIntegrationValue(1, 1), 0);
  EXPECT_FALSE(runner_.SaveIntegrationValue(1, 1, 1, 50));
}

}  // namespace
}  // namespace zavenko
