// Task and activity submission in a real user database: which results become ready, and
// the homework points, granted once per task however often and from however many threads
// it is submitted.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"
#include "tests/zavenko/runner/user_db_fixture.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

// Submits tasks and activity stages and checks which result rows turn ready and whether points are
// granted. AddTask and AddResult write the rows a submission works on, with results starting as
// local and not ready. SubmitTask releases a known task's results on repeated calls too but adds
// an award only once; SubmitActivityTask releases by unit, activity and type and adds none.
class SubmitTest : public UserDbTest {
 protected:
  void Exec(const std::string& sql) {
    ASSERT_EQ(sqlite3_exec(Raw().get(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  }
  void AddTask(int id, int submitted = 0) {
    Exec("insert into zav_tasklist (taskId, ftime, etime, isSubmit) values (" + std::to_string(id) +
         ", '', '', " + std::to_string(submitted) + ")");
  }
  // The rows share the uuid 'u', so tests tell them apart by their place in Ready.
  void AddResult(int obj, int unit, int type) {
    Exec(
        "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, fraction, "
        "taskTime, isLocalOnly, isReady, state, fileNo) values ('u', " +
        std::to_string(obj) + ", " + std::to_string(unit) + ", " + std::to_string(type) +
        ", 1, 1, '', 1, 0, 0, 0)");
  }
  std::string Ready() {
    std::string out;
    for (const std::string& r :
         Raw().Rows("select objId, unitId, type, isReady, isLocalOnly from zav_resultlist "
                    "order by _ID"))
      out += r + ";";
    return out;
  }
  // Counts award rows and gives the number as text; it does not add up points.
  std::string HomeworkAwards() {
    return Raw().One("select count(*) from zav_integalRecord where type = 3 and integral = 5");
  }
};

TEST_F(SubmitTest, TaskReleasesItsResultsAndEarnsOnce) {
  AddTask(4);
  for (int i = 0; i < 3; ++i) AddResult(4, 10 + i, 1);
  AddResult(5, 13, 1);
  EXPECT_TRUE(runner_.SubmitTask(4));
  EXPECT_EQ(Ready(), "4|10|1|1|1;4|11|1|1|1;4|12|1|1|1;5|13|1|0|1;");
  EXPECT_EQ(Raw().One("select isSubmit from zav_tasklist"), "1");
  EXPECT_EQ(HomeworkAwards(), "1");
  AddResult(4, 14, 1);
  EXPECT_TRUE(runner_.SubmitTask(4));  // a late result is still released, without points
  EXPECT_EQ(Raw().One("select count(*) from zav_resultlist where isReady = 1"), "4");
  EXPECT_EQ(HomeworkAwards(), "1");
}

TEST_F(SubmitTest, UnknownOrSubmittedTasksEarnNothing) {
  AddResult(9, 1, 1);
  // Without a zav_tasklist row the answer is false and the result stays unreleased. A task already
  // marked submitted gives true, but no award.
  EXPECT_FALSE(runner_.SubmitTask(9));
  EXPECT_EQ(Ready(), "9|1|1|0|1;");
  AddTask(8, 1);  // submitted in an earlier session
  EXPECT_TRUE(runner_.SubmitTask(8));
  EXPECT_EQ(HomeworkAwards(), "0");
  runner_.SetCurUserId(-1);
  EXPECT_FALSE(runner_.SubmitTask(8));
}

TEST_F(SubmitTest, ConcurrentSubmissionsOfOneTaskEarnOnce) {
  for (int task = 1; task <= 10; ++task) {
    AddTask(task);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
      threads.emplace_back([&] {
        ++ready;
        // The threads wait for one another here, so that the three submissions overlap.
        while (ready < 3) {
        }
        runner_.SubmitTask(task);
      });
    for (std::thread& t : threads) t.join();
  }
  // Ten tasks with three submissions each: 30 calls, 10 awards.
  EXPECT_EQ(HomeworkAwards(), "10");
}

TEST_F(SubmitTest, ActivityStageReleasesExactlyItsResults) {
  AddResult(-12, 7, 3);
  AddResult(12, 7, 3);
  AddResult(-12, 8, 3);
  AddResult(-12, 7, 4);
  AddResult(-12, 7, 3);
  // Activity results lie under the negated id, so activity 12 means objId -12. The first and last
  // rows match; the three between differ in owner sign, unit or type and stay as they were.
  EXPECT_TRUE(runner_.SubmitActivityTask(7, 12, 3));
  EXPECT_EQ(Ready(), "-12|7|3|1|1;12|7|3|0|1;-12|8|3|0|1;-12|7|4|0|1;-12|7|3|1|1;");
  // No row matches here, and that still counts as success.
  EXPECT_TRUE(runner_.SubmitActivityTask(70, 1, 1));
  EXPECT_EQ(Raw().One("select count(*) from zav_integalRecord"), "0");
  runner_.SetCurUserId(-1);
  EXPECT_FALSE(runner_.SubmitActivityTask(7, 12, 3));
}

}  // namespace
}  // namespace zavenko
