// Exam scores, answers and task answers in a real user database, with the exam and homework
// points they grant, and the count of exams open now.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <ctime>
#include <string>
#include <thread>

#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"
#include "tests/zavenko/runner/user_db_fixture.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/time_text.h"

namespace zavenko {
namespace {

// The tests write through runner_ and read the rows back with plain SQL, so they check what is
// really in the database and not only the return values. Scores() and Awards() condense the score
// table and the granted points into one string each.
class ExamRecordsTest : public UserDbTest {
 protected:
  // Fields are parted by '|', a NULL shows as <null> and ';' ends a row. Rows come in the order
  // they were inserted.
  std::string Scores() {
    std::string out;
    for (const std::string& row :
         Raw().Rows("select testId, paperId, evalScore, isDel, isUploaded, answer, resultContent "
                    "from zav_evaluationScore order by _ID"))
      out += row + ";";
    return out;
  }
  std::string Awards() {
    // sum() over no rows is NULL, which ifnull turns into 0, so an empty table reads "0|0".
    return Raw().One("select count(*), ifnull(sum(integral), 0) from zav_integalRecord");
  }
};

TEST_F(ExamRecordsTest, ScoreRowsByPaperArgumentAndScore) {
  // Gives test 300 the paper 55. Test 301 has no such row, which is why its paper is stored as 0.
  Exec(
      "insert into zav_evaluation (paperId, unitType, paperName, testId, isDel) "
      "values (55, 7, 'p', 300, 0)");
  // The first argument carries a flag in its top bits. With 0x80000000 the rest is a test id whose
  // paper is looked up; with 0x40000000 it is a test id and the paper is 0, so 0x40000000 | 17 is
  // stored as 17|0. Without a flag it is the paper id, and 42 is stored as 0|42. A score of -1 or
  // NaN is stored as -1.0 in a row marked both deleted and uploaded.
  struct Case {
    int32_t arg;
    double score;
    const char* expected;
  } cases[] = {
      {static_cast<int32_t>(0x80000000u | 300), 88, "300|55|88.0|0|1|<null>|<null>;"},
      {static_cast<int32_t>(0x80000000u | 301), 88, "301|0|88.0|0|1|<null>|<null>;"},
      {0x40000000 | 17, 70, "17|0|70.0|0|1|<null>|<null>;"},
      {42, 60, "0|42|60.0|0|0|<null>|<null>;"},
      {42, -1, "0|42|-1.0|1|1|<null>|<null>;"},
      {42, NAN, "0|42|-1.0|1|1|<null>|<null>;"},
  };
  std::string expected;
  for (const Case& c : cases) {
    EXPECT_TRUE(runner_.SendEvaluationScore(c.arg, 100, c.score, "d", "r")) << c.arg;
    // The rows pile up in one table, so the expectation is the joined text of all the cases.
    expected += c.expected;
  }
  EXPECT_EQ(Scores(), expected);
  // Exam points for each kept score only: four of the six.
  EXPECT_EQ(Awards(), "4|40.0");
  // One row is compared, the first by _ID, which belongs to test 300 and its 88 points.
  EXPECT_EQ(Raw().One("select type, objId, fraction from zav_integalRecord order by _ID"),
            "4|300|88.0");
}

TEST_F(ExamRecordsTest, ScoreWithAnswersIsNeverUploadedYet) {
  EXPECT_TRUE(runner_.SendEvaluationScoreEx(17, 0, 100, 70, "d", "r", "res", "ans"));
  // A negative score is kept as given, here -2.0, but its row is marked deleted and uploaded and
  // earns no points.
  EXPECT_TRUE(runner_.SendEvaluationScoreEx(17, 0, 100, -2, "d", "r", "res", "ans"));
  EXPECT_EQ(Scores(), "17|0|70.0|0|0|ans|res;17|0|-2.0|1|1|ans|res;");
  EXPECT_EQ(Awards(), "1|10.0");
}

TEST_F(ExamRecordsTest, NoPointsWhenTheScoreRowIsNotWritten) {
  // Without the table the score cannot be inserted, and the points must not be granted on their
  // own.
  Exec("drop table zav_evaluationScore");
  EXPECT_FALSE(runner_.SendEvaluationScore(42, 100, 90, "", ""));
  EXPECT_FALSE(runner_.SendEvaluationScoreEx(1, 2, 100, 90, "", "", "", ""));
  EXPECT_EQ(Awards(), "0|0");
}

TEST_F(ExamRecordsTest, AnswersAttachToTheOnePendingRow) {
  ASSERT_TRUE(runner_.SendEvaluationScore(0x40000000 | 5, 100, 50, "", ""));
  // Attaching the answer also sets isUploaded from 1 back to 0, as the first row of the final
  // comparison shows.
  EXPECT_TRUE(runner_.UpdateAnswerStr(5, 0, "a1", "r1"));
  EXPECT_FALSE(runner_.UpdateAnswerStr(5, 0, "a2", "r2"));  // no longer pending
  // Two pending rows: which one is meant is unknown, so neither changes.
  ASSERT_TRUE(runner_.SendEvaluationScore(0x40000000 | 6, 100, 50, "", ""));
  ASSERT_TRUE(runner_.SendEvaluationScore(0x40000000 | 6, 100, 60, "", ""));
  EXPECT_FALSE(runner_.UpdateAnswerStrByActivity(6, 9, "a", "r"));
  ASSERT_TRUE(runner_.SendEvaluationScore(0x40000000 | 8, 100, 50, "", ""));
  // The 9 ends up as the row's paper id, where 0 was stored before. The quote in "it's" shows that
  // the answer is handled as data and not as part of the SQL.
  EXPECT_TRUE(runner_.UpdateAnswerStrByActivity(8, 9, "it's", "r"));
  EXPECT_EQ(Scores(),
            "5|0|50.0|0|0|a1|r1;6|0|50.0|0|1|<null>|<null>;6|0|60.0|0|1|<null>|<null>;"
            "8|9|50.0|0|0|it's|r;");
}

TEST_F(ExamRecordsTest, TaskAnswerTakesOverTheReportInOneStep) {
  ASSERT_TRUE(runner_.SendEvaluationScoreEx(31, 0, 100, 50, "", "the report", "", ""));
  // Puts the row into the pending state, with answer and result NULL, in which a task answer can
  // take it over.
  Exec("update zav_evaluationScore set answer = NULL, resultContent = NULL");
  // With false as the last argument, the report moves to the task answer and the score row is
  // marked deleted; the next test passes true, and neither happens.
  ASSERT_TRUE(runner_.UpdateAnswerStrByTask(4, 31, 6, 2, 100, 77, "det", "ans", "res", false));
  EXPECT_EQ(Raw().One("select isDel from zav_evaluationScore"), "1");
  EXPECT_EQ(Raw().One("select taskId, unitId, unitType, actionType, evalScore, evalScoreDetail, "
                      "answer, resultContent, reportContent, isReady, isUploaded, isDel from "
                      "zav_taskAnswerInfo"),
            "4|31|6|2|77.0|det|ans|res|the report|0|0|0");

  // A task answer that cannot be written leaves the score row as it was.
  Exec("update zav_evaluationScore set isDel = 0");
  // A row for task 4 and unit 31 exists by now, so the next write is an update, and the trigger
  // aborts it.
  Exec(
      "create trigger refuse before update on zav_taskAnswerInfo begin "
      "select raise(abort, 'refused'); end");
  EXPECT_FALSE(runner_.UpdateAnswerStrByTask(4, 31, 6, 2, 100, 80, "", "", "", false));
  // Still 0, so marking the score row is undone together with the failed task answer.
  EXPECT_EQ(Raw().One("select isDel from zav_evaluationScore"), "0");
}

TEST_F(ExamRecordsTest, TaskAnswerWithoutReportAndOverwrite) {
  ASSERT_TRUE(runner_.SendEvaluationScoreEx(31, 0, 100, 50, "", "rep", "", ""));
  Exec("update zav_evaluationScore set answer = NULL, resultContent = NULL");
  ASSERT_TRUE(runner_.UpdateAnswerStrByTask(4, 31, 6, 2, 100, 77, "det", "ans", "res", true));
  EXPECT_EQ(Raw().One("select isDel from zav_evaluationScore"), "0");
  EXPECT_EQ(Raw().One("select reportContent from zav_taskAnswerInfo"), "");
  // The same task and unit again: the row is overwritten, not added, and the detail and result
  // that this call does not carry become empty.
  ASSERT_TRUE(runner_.AddTaskAnswerStr(4, 31, 6, 3, 100, 12, "second"));
  EXPECT_EQ(Raw().One("select count(*), actionType, evalScore, evalScoreDetail, answer, "
                      "resultContent, reportContent from zav_taskAnswerInfo"),
            "1|3|12.0||second||");
}

TEST_F(ExamRecordsTest, TwoThreadsWritingOneTaskAnswerLeaveOneRow) {
  for (int round = 0; round < 20; ++round) {
    // Both threads spin until the other has arrived, so that their calls overlap as far as
    // possible. The repeated rounds raise the chance of a real collision, and a new task id in
    // each makes both threads start with no row.
    std::atomic<int> ready{0};
    auto write = [&](const char* answer) {
      ++ready;
      while (ready < 2) {
      }
      runner_.AddTaskAnswerStr(100 + round, 1, 6, 1, 100, 50, answer);
    };
    std::thread a(write, "a");
    std::thread b(write, "b");
    a.join();
    b.join();
    ASSERT_EQ(Raw().One("select count(*) from zav_taskAnswerInfo where taskId = " +
                        std::to_string(100 + round)),
              "1")
        << round;
  }
}

TEST_F(ExamRecordsTest, AnswerAndTaskTakeOverNeverBothClaimOnePendingRow) {
  // Both writers test that the row is still pending before they change it; run together,
  // exactly one of them may find it so.
  for (int round = 0; round < 20; ++round) {
    const int test = 500 + round;
    ASSERT_TRUE(runner_.SendEvaluationScoreEx(test, 0, 100, 50, "", "rep", "", ""));
    Exec("update zav_evaluationScore set answer = NULL, resultContent = NULL where testId = " +
         std::to_string(test));
    std::atomic<int> ready{0};
    std::atomic<int> attached{0};
    std::thread a([&] {
      ++ready;
      while (ready < 2) {
      }
      // Only this side's success is noted; the rows checked below show what the other side did.
      if (runner_.UpdateAnswerStrByActivity(test, 0, "ans", "res")) ++attached;
    });
    std::thread b([&] {
      ++ready;
      while (ready < 2) {
      }
      runner_.UpdateAnswerStrByTask(1, test, 6, 1, 100, 50, "", "", "", false);
    });
    a.join();
    b.join();
    const std::string row =
        Raw().One("select answer IS NOT NULL, isDel from zav_evaluationScore where testId = " +
                  std::to_string(test));
    const std::string report = Raw().One(
        "select reportContent from zav_taskAnswerInfo where unitId = " + std::to_string(test));
    // If the answer came first, the score row stays and the task answer gets no report. Otherwise
    // the row is marked deleted without an answer and its report has moved. Any mixture would mean
    // that both had claimed the row.
    if (attached) {
      EXPECT_EQ(row, "1|0") << round;
      EXPECT_EQ(report, "") << round;
    } else {
      EXPECT_EQ(row, "0|1") << round;
      EXPECT_EQ(report, "rep") << round;
    }
  }
}

std::string Stamp(int64_t t) {
  std::tm local{};
  ToLocalTime(local, t);
  // std::tm counts years from 1900 and months from 0, so both are shifted to calendar values.
  return FormatTimestamp14(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                           local.tm_min, local.tm_sec);
}

TEST_F(ExamRecordsTest, OpenExamsWithoutScoreAreCounted) {
  // Read once, so that all the time windows are measured from the same moment.
  const int64_t now = std::time(nullptr);
  // Exams 1 and 7 are open and have no score, which makes the 2 expected below. Exam 2 has a
  // score, 3 starts in ten minutes and 4 ended a second ago. Exam 5 has a start time of 13 digits
  // where 14 belong, and 6 has no end time; neither counts as open.
  struct Case {
    int test;
    std::string from;
    std::string to;
    bool scored;
    bool counted;
  } cases[] = {
      {1, Stamp(now - 3600), Stamp(now + 3600), false, true},
      {2, Stamp(now - 3600), Stamp(now + 3600), true, false},
      {3, Stamp(now + 600), Stamp(now + 3600), false, false},
      {4, Stamp(now - 3600), Stamp(now - 1), false, false},
      {5, Stamp(now - 3600).substr(1), Stamp(now + 3600), false, false},
      {6, Stamp(now - 3600), "", false, false},
      {7, Stamp(now - 7200), Stamp(now + 7200), false, true},
  };
  for (const Case& c : cases) {
    Exec("insert into zav_evaluation (paperId, unitType, paperName, testId, isDel) values (" +
         std::to_string(c.test) + ", 7, 'p', " + std::to_string(c.test) + ", 0)");
    Exec("insert into zav_testTimeInfo (testId, ftime, etime, isDel) values (" +
         std::to_string(c.test) + ", '" + c.from + "', '" + c.to + "', 0)");
    if (c.scored) ASSERT_TRUE(runner_.SendEvaluationScoreEx(c.test, c.test, 1, 1, "", "", "", ""));
  }
  EXPECT_EQ(runner_.CheckHasPqbk(), 2);
  // The exams are still in the database, but without a current user none is counted.
  runner_.SetCurUserId(-1);
  EXPECT_EQ(runner_.CheckHasPqbk(), 0);
}

}  // namespace
}  // namespace zavenko
