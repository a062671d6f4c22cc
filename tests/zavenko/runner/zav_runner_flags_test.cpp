// One-time flags, tips and exam flags in "zav_initializeInfo" and the notice list, in a real
// per-user database.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>

#include "tests/zavenko/runner/runner_data_fixture.h"

namespace zavenko {
namespace {

class FlagTest : public zavtest::RunnerDataTest {
 protected:
  std::string Rows(const std::string& key) {
    return QueryUser("select count(*) from zav_initializeInfo where initItem = '" + key + "'");
  }
};

TEST_F(FlagTest, PrizeIconIsShownUntilSeenAndPerUser) {
  ASSERT_TRUE(runner_.GetUserDb()->isOpen());  // opened and migrated before the drop
  ExecUser("drop table zav_initializeInfo");   // made again on demand
  EXPECT_TRUE(runner_.IsShowPrizeNewIcon());
  EXPECT_TRUE(runner_.AlreadyShowPrizeNewIcon());
  EXPECT_TRUE(runner_.AlreadyShowPrizeNewIcon());
  EXPECT_FALSE(runner_.IsShowPrizeNewIcon());
  EXPECT_EQ(Rows("ShowPrizeNewIcon"), "1");
  runner_.SetCurUserId(8);
  EXPECT_TRUE(runner_.IsShowPrizeNewIcon());
}

TEST_F(FlagTest, JoinedStagesHaveKeysOfTheirOwn) {
  // Before the flags' table exists nothing is joined, and reading makes the table.
  ExecUser("drop table if exists zav_initializeInfo");
  EXPECT_TRUE(runner_.GetJoinedStages().empty());
  EXPECT_EQ(QueryUser("select count(*) from zav_initializeInfo"), "0");
  struct Case {
    int32_t activity, stage;
    const char* key;
  };
  const Case cases[] = {
      {3, 12, "joinActivity3,12"}, {31, 2, "joinActivity31,2"}, {-1, 5, "joinActivity-1,5"}};
  for (const Case& c : cases) {
    EXPECT_FALSE(runner_.IsUserJoined(c.activity, c.stage)) << c.key;
    EXPECT_TRUE(runner_.SetUserJoined(c.activity, c.stage)) << c.key;
    EXPECT_TRUE(runner_.SetUserJoined(c.activity, c.stage)) << c.key;
    EXPECT_TRUE(runner_.IsUserJoined(c.activity, c.stage)) << c.key;
    EXPECT_EQ(Rows(c.key), "1") << c.key;
  }
  EXPECT_FALSE(runner_.IsUserJoined(3, 1));
  EXPECT_FALSE(runner_.IsUserJoined(1, 5));
  // Read at once, the joined stages answer as IsUserJoined does, whole keys and letter case.
  ExecUser(
      "insert into zav_initializeInfo (initItem, initValue) values ('JOINACTIVITY4,4', 'true'), "
      "('joinActivity04,4', 'true'), ('xjoinActivity5,5', 'true'), ('joinActivity4,4x', 'true'), "
      "('joinActivity+4,4', 'true'), ('joinActivity4,,4', 'true'), ('joinActivity4', 'true'), "
      "('joinActivity4294967300,4', 'true'), ('joinActivity4,-0', 'true')");
  const std::set<std::string> joined = runner_.GetJoinedStageKeys();
  const std::set<std::pair<int32_t, int32_t>> stages = runner_.GetJoinedStages();
  for (int32_t activity : {3, 31, -1, 4, 5})
    for (int32_t stage : {12, 2, 5, 4, 1}) {
      EXPECT_EQ(joined.count(ZavRunner::JoinedStageKey(activity, stage)) > 0,
                runner_.IsUserJoined(activity, stage))
          << activity << "," << stage;
      EXPECT_EQ(stages.count({activity, stage}) > 0, runner_.IsUserJoined(activity, stage))
          << activity << "," << stage;
    }
  EXPECT_EQ(joined.size(), 10u);  // the three set here and every other key of the prefix
  EXPECT_EQ(stages.size(), 3u);   // only the three that JoinedStageKey makes
}

TEST_F(FlagTest, TipsShowUntilRecordedAndEachRecordAddsARow) {
  using Test = bool (ZavRunner::*)();
  struct Tip {
    const char* key;
    Test is_due;  // null: only the exam pages test this key
    Test record;
  };
  const Tip tips[] = {
      {"showListentestTips", &ZavRunner::IsShowListentestTips,
       &ZavRunner::AlreadyShowListentestTips},
      {"showTestHistoryTips", &ZavRunner::IsShowTestHistoryTips,
       &ZavRunner::AlreadyShowTestHistoryTips},
      {"showTestVoiceTips", &ZavRunner::IsShowTestVoiceTips, &ZavRunner::AlreadyShowTestVoiceTips},
      {"showAnswerTips", nullptr, &ZavRunner::AlreadyShowAnswerTips},
      {"showTestOperationTip", nullptr, &ZavRunner::AlreadyShowPqbkOperationTip},
  };
  for (const Tip& t : tips) {
    if (t.is_due) {
      EXPECT_TRUE((runner_.*t.is_due)()) << t.key;
    }
    EXPECT_TRUE((runner_.*t.record)()) << t.key;
    EXPECT_TRUE((runner_.*t.record)()) << t.key;
    if (t.is_due) {
      EXPECT_FALSE((runner_.*t.is_due)()) << t.key;
    }
    EXPECT_EQ(Rows(t.key), "2") << t.key;
  }
}

TEST_F(FlagTest, ExamFlagsCompareWholeKeys) {
  EXPECT_TRUE(runner_.AlreadyOnceExitTest(1, 23));
  EXPECT_TRUE(runner_.AlreadyOnceExitTest(12, 3));
  EXPECT_EQ(Rows("testOnceExit1paperId23"), "1");
  EXPECT_EQ(Rows("testOnceExit12paperId3"), "1");

  EXPECT_FALSE(runner_.IsShowTestingJump(1));
  EXPECT_TRUE(runner_.AlreadyTestingOnce(1));
  EXPECT_TRUE(runner_.AlreadyTestingOnce(1));
  EXPECT_TRUE(runner_.IsShowTestingJump(1));
  EXPECT_FALSE(runner_.IsShowTestingJump(12));
  EXPECT_EQ(Rows("testingJump1"), "1");
}

TEST_F(FlagTest, FlagSetFromTwoThreadsAtOnceIsStoredOnce) {
  constexpr int kTests = 150;
  // Both threads start each key together, so their looks and inserts meet.
  std::atomic<int> arrived{0};
  auto enter = [&] {
    for (int id = 1; id <= kTests; ++id) {
      arrived.fetch_add(1);
      while (arrived.load() < 2 * id) std::this_thread::yield();
      runner_.AlreadyTestingOnce(id);
    }
  };
  std::thread a(enter), b(enter);
  a.join();
  b.join();
  EXPECT_EQ(QueryUser("select count(*), count(distinct initItem) from zav_initializeInfo"),
            std::to_string(kTests) + "|" + std::to_string(kTests));
}

TEST_F(FlagTest, UnreadNoticesAndMarkingOneRead) {
  ExecUser(
      "insert into zav_noticelist (msgId, title, isRead, isDel) values "
      "(1, 'a', 0, 0), (2, 'b', NULL, 0), (3, 'c', 0, NULL), (4, 'd', 0, 1), (5, 'e', 1, 0),"
      "(6, 'f', 0, 0), (6, 'g', 0, 0)");
  EXPECT_EQ(runner_.GetUnreadNoticeCount(), 3);
  struct Case {
    int32_t msg_id;
    bool marked;
    int32_t unread_after;
  };
  const Case cases[] = {
      {99, false, 3},  // unknown notice
      {4, true, 3},    // deleted: marked, was never counted
      {5, true, 3},    // already read: written again
      {6, true, 2},    // two rows with one id: the first only
      {1, true, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(runner_.SetReadNotice(c.msg_id), c.marked) << c.msg_id;
    EXPECT_EQ(runner_.GetUnreadNoticeCount(), c.unread_after) << c.msg_id;
  }
  EXPECT_EQ(QueryUser("select group_concat(isRead) from zav_noticelist where msgId in (4, 6)"),
            "1,1,0");
  ExecUser("drop table zav_noticelist");
  EXPECT_EQ(runner_.GetUnreadNoticeCount(), 0);
  EXPECT_FALSE(runner_.SetReadNotice(1));
}

TEST_F(FlagTest, NobodySignedInOrRendererAnswersFalseAndWritesNothing) {
  ExecUser("insert into zav_noticelist (msgId, title, isRead, isDel) values (1, 'a', 0, 0)");
  for (bool renderer : {false, true}) {
    SCOPED_TRACE(renderer ? "renderer" : "signed out");
    runner_.SetCurUserId(renderer ? kUser : -1);
    runner_.SetRendererProcess(renderer);
    EXPECT_FALSE(runner_.IsShowPrizeNewIcon());
    EXPECT_FALSE(runner_.AlreadyShowPrizeNewIcon());
    EXPECT_FALSE(runner_.SetUserJoined(1, 2));
    EXPECT_FALSE(runner_.IsUserJoined(1, 2));
    EXPECT_TRUE(runner_.GetJoinedStageKeys().empty());
    EXPECT_EQ(runner_.GetUnreadNoticeCount(), 0);
    EXPECT_FALSE(runner_.SetReadNotice(1));
    EXPECT_FALSE(runner_.IsShowTestVoiceTips());
    EXPECT_FALSE(runner_.AlreadyShowTestVoiceTips());
    EXPECT_FALSE(runner_.AlreadyOnceExitTest(1, 2));
    EXPECT_FALSE(runner_.AlreadyTestingOnce(1));
    EXPECT_FALSE(runner_.IsShowTestingJump(1));
  }
  EXPECT_EQ(QueryUser("select count(*) from zav_initializeInfo"), "0");
  EXPECT_EQ(QueryUser("select isRead from zav_noticelist"), "0");
}

}  // namespace
}  // namespace zavenko
