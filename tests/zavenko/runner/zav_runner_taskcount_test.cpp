// Open-task counts around the current second and the daily free-practice averages, in a real
// per-user database (TZ=Asia/Shanghai).
#include <gtest/gtest.h>

#include <ctime>

#include "tests/zavenko/runner/runner_data_fixture.h"
#include "zavenko/util/time_text.h"

namespace zavenko {
namespace {

std::string Stamp14(std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  return FormatTimestamp14(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                           local.tm_min, local.tm_sec);
}

class TaskCountTest : public zavtest::RunnerDataTest {
 protected:
  void AddTask(int id, int submitted, const std::string& etime) {
    ExecUser("insert into zav_tasklist (taskId, ftime, etime, isSubmit) values (" +
             std::to_string(id) + ", '', '" + etime + "', " + std::to_string(submitted) + ")");
  }
};

TEST_F(TaskCountTest, EndTimeOfTheCurrentSecondIsCurrentOneSecondEarlierIsOverdue) {
  // The rows are rebuilt until the clock stays in one second across the count, so that
  // "now" is the same second for the rows and the runner.
  for (int attempt = 0; attempt < 50; ++attempt) {
    ExecUser("delete from zav_tasklist");
    std::time_t now = std::time(nullptr);
    AddTask(1, 0, Stamp14(now));            // ends this second: current
    AddTask(2, 0, Stamp14(now - 1));        // ended a second ago: overdue
    AddTask(3, 0, Stamp14(now + 86400));    // tomorrow: current
    AddTask(4, 1, Stamp14(now + 100));      // submitted: nowhere
    AddTask(5, 1, Stamp14(now - 100));      // submitted: nowhere
    AddTask(6, 0, "");                      // no end time: nowhere
    AddTask(7, 0, Stamp14(now).substr(2));  // 12 digits: nowhere
    int32_t current = -5, history = -5;
    bool read = runner_.GetTaskListNums(&current, &history);
    int32_t single_current = runner_.GetTaskListNum();
    int32_t single_history = runner_.GetTaskHistoryListNum();
    if (std::time(nullptr) != now) continue;
    EXPECT_TRUE(read);
    EXPECT_EQ(current, 2);
    EXPECT_EQ(history, 1);
    EXPECT_EQ(single_current, 2);
    EXPECT_EQ(single_history, 1);
    return;
  }
  FAIL() << "the clock never stayed within one second";
}

TEST_F(TaskCountTest, NoUserNoTableOrNoOpenTask) {
  int32_t current = -5, history = -5;
  EXPECT_TRUE(runner_.GetTaskListNums(&current, &history));  // empty table
  EXPECT_EQ(current, 0);
  EXPECT_EQ(history, 0);

  ExecUser("drop table zav_tasklist");
  EXPECT_FALSE(runner_.GetTaskListNums(&current, &history));
  EXPECT_EQ(runner_.GetTaskListNum(), 0);
  EXPECT_EQ(runner_.GetTaskHistoryListNum(), 0);

  runner_.SetCurUserId(-1);
  current = history = -5;
  EXPECT_FALSE(runner_.GetTaskListNums(&current, &history));
  EXPECT_EQ(current, 0);
  EXPECT_EQ(history, 0);
  EXPECT_EQ(runner_.GetTaskListNum(), -1);
  EXPECT_EQ(runner_.GetTaskHistoryListNum(), -1);
}

TEST_F(TaskCountTest, DayAverageCountsPositiveFreePracticeOfThatDayOnly) {
  ExecUser(
      "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, fraction, "
      "taskTime, isLocalOnly, isReady, state, fileNo) values "
      "('a', 0, 1, 0, 0, 60, '20260105080000', 0, 1, 0, 0),"
      "('b', 0, 1, 0, 0, 70, '20260105235959', 0, 1, 0, 0),"
      "('c', 0, 1, 0, 0, 80, '20260105000000', 0, 1, 0, 0),"
      "('d', 5, 1, 0, 0, 90, '20260105100000', 0, 1, 0, 0),"   // a task's result
      "('e', -3, 1, 0, 0, 90, '20260105100000', 0, 1, 0, 0),"  // an activity's result
      "('f', 0, 1, 0, 0, 0, '20260105100000', 0, 1, 0, 0),"    // scored 0
      "('g', 0, 1, 0, 0, 50, '20260104235959', 0, 1, 0, 0)");
  struct Case {
    const char* day;
    bool read;
    int32_t count;
    double average;
  };
  const Case cases[] = {
      {"20260105", true, 3, 70},
      {"20260104", true, 1, 50},
      {"20260106", true, 0, 0},
      // Anything but eight digits is refused before it reaches the condition.
      {"2026010", false, 0, 0},
      {"202601", false, 0, 0},
      {"", false, 0, 0},
      {"2026010%", false, 0, 0},
      {"2026_105", false, 0, 0},
      {"1' OR '1", false, 0, 0},
      {"20260105' OR fraction > 0 OR '", false, 0, 0},
      {"202601050", false, 0, 0},
  };
  for (const Case& c : cases) {
    int32_t count = -1;
    double average = -1;
    EXPECT_EQ(runner_.GetDayAverageScore(&count, &average, c.day), c.read) << c.day;
    EXPECT_EQ(count, c.count) << c.day;
    EXPECT_DOUBLE_EQ(average, c.average) << c.day;
  }
  int32_t count = -1;
  double average = -1;
  EXPECT_FALSE(runner_.GetDayAverageScore(&count, &average,
                                          std::string("2026\0"
                                                      "105",
                                                      8)));
  runner_.SetCurUserId(-1);
  EXPECT_FALSE(runner_.GetDayAverageScore(&count, &average, "20260105"));
  EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace zavenko
