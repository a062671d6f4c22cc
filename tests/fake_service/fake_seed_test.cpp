// The fake's seed loader: a seed fills the store and the account list, lists kept as compact
// JSON; a bad seed (not JSON, too deep, too large, a NUL, members of the wrong kind) is
// refused with a reason and adds nothing.
#include "tests/fake_service/fake_seed.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zavtest {
namespace {

// Gives each test its own temporary directory, removed with its contents afterwards. Seeds go
// through a real file, so the loader's opening and reading are tested along with its parsing.
class FakeSeed : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the six X, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/fake_seed_XXXXXX";
    // A fatal failure in SetUp keeps the test body from running, so no seed is written outside a
    // fresh directory.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Write(const std::string& text) {
    const std::string path = dir_ + "/seed.json";
    // The temporary stream is closed at the end of the statement, so the text is on file before
    // the loader opens it. Truncating lets one test write several seeds to the same path in turn.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return path;
  }

  std::string dir_;
};

// Each list in this seed holds a single entry, which makes the expected sizes 1 throughout.
TEST_F(FakeSeed, FillsTheStoreAndAccounts) {
  // The lesson and unit lists carry spaces that the compact texts expected below no longer have.
  // The part unit's "isDel" is a member the loader does not ask for: unknown members are ignored,
  // not refused.
  const std::string path = Write(R"({
    "accounts": [{"userName": "demo", "password": "demo", "userId": 1001, "sessionKey": 501001,
                  "gradeName": "三年级"}],
    "stamp": "20260901080000", "menu": "<item id=\"1\">课本</item>",
    "books": [{"bookId": 3001, "bookName": "B", "bookType": 0, "hasExercise": true,
               "lessonList": [ {"lessonId": 1, "unitList": [ {"unitId": 5, "zipFile": "/zip/0/5.zip"} ]} ]}],
    "notices": [{"msgId": 2, "title": "T", "content": "C", "sendTime": "20260902090000"}],
    "tasks": [{"taskId": 9, "remark": "R", "sendDat": "Y", "unitList": [ {"unitId": 5} ]}],
    "taskRemarks": [{"taskId": 9, "content": "good"}],
    "sharedTracks": [{"userId": 1001, "unitId": 5, "fraction": 92.5, "mp3File": "t.mp3"}],
    "results": [{"uuid": "u1", "unitId": 5, "type": 0, "actionType": 1, "fraction": 86.5,
                 "taskTime": "20260903101500", "state": 1}],
    "refuseFirstResultOf": [5],
    "partUnits": [{"unitId": 9702, "unitType": 5, "unitName": "P", "content": "区",
                   "gradeName": "高一", "zipFile": "/zip/5/9702.zip", "isDel": false, "isOpen": 1}]
  })");
  FakeStore store;
  std::vector<FakeAccount> accounts;
  std::string error;
  // ASSERT rather than EXPECT, since the checks below index into lists that would be empty after a
  // failed load.
  ASSERT_TRUE(LoadFakeSeed(path, store, &accounts, &error)) << error;
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(accounts[0].userName, "demo");
  EXPECT_EQ(accounts[0].sessionKey, 501001u);
  EXPECT_EQ(accounts[0].gradeName, "三年级");
  EXPECT_EQ(store.Stamp(), "20260901080000");
  EXPECT_EQ(store.Menu(), "<item id=\"1\">课本</item>");
  ASSERT_EQ(store.Books().size(), 1u);
  EXPECT_TRUE(store.Books()[0].hasExercise);
  EXPECT_EQ(store.Books()[0].lessonList,
            R"([{"lessonId":1,"unitList":[{"unitId":5,"zipFile":"/zip/0/5.zip"}]}])");
  ASSERT_EQ(store.Tasks().size(), 1u);
  EXPECT_EQ(store.Tasks()[0].unitList, R"([{"unitId":5}])");
  // at(0) throws on an empty list, so a missing entry fails the test instead of reading past the
  // end.
  EXPECT_EQ(store.Notices().at(0).msgId, 2);
  EXPECT_EQ(store.TaskRemarks().at(0).content, "good");
  EXPECT_DOUBLE_EQ(store.SharedTracks().at(0).fraction, 92.5);
  ASSERT_EQ(store.Results().size(), 1u);
  EXPECT_EQ(store.Results()[0].uuid, "u1");
  EXPECT_DOUBLE_EQ(store.Results()[0].fraction, 86.5);
  // Unit 5's first result is turned away, the next taken; other units are taken at once.
  EXPECT_FALSE(store.TakeRefusal(6));
  // This call uses up the one refusal of unit 5, so it cannot change places with the next.
  EXPECT_TRUE(store.TakeRefusal(5));
  EXPECT_FALSE(store.TakeRefusal(5));
  ASSERT_EQ(store.PartUnits().size(), 1u);
  EXPECT_EQ(store.PartUnits()[0].unitType, 5);
  EXPECT_EQ(store.PartUnits()[0].zipFile, "/zip/5/9702.zip");
  EXPECT_EQ(store.PartUnits()[0].isOpen, 1);
}

// Task times given from the day the fake starts become local times of that day; the demo
// account may be granted modules.
TEST_F(FakeSeed, TaskTimesFromTodayAndModules) {
  // Fixes the zone whatever the machine uses. The loader runs in this process, so it and the `day`
  // helper below work with the same local time; tzset makes the change known to localtime_r, which
  // need not look at TZ by itself.
  setenv("TZ", "Asia/Shanghai", 1);
  tzset();
  const std::string path = Write(R"({
    "accounts": [{"userName": "demo", "password": "demo", "moduleList": "M_02@1"}],
    "stamp": "now",
    "tasks": [{"taskId": 1, "ftime": "today-3@080000", "etime": "today@235900"},
              {"taskId": 2, "ftime": "20260901080000", "etime": "today+40@000000"}]
  })");
  FakeStore store;
  std::vector<FakeAccount> accounts;
  std::string error;
  ASSERT_TRUE(LoadFakeSeed(path, store, &accounts, &error)) << error;
  EXPECT_EQ(accounts.at(0).moduleList, "M_02@1");
  auto day = [](int offset) {
    // Adding multiples of 86400 seconds reaches the right calendar day because this zone has no
    // changes of clocks at present.
    time_t t = time(nullptr) + offset * 86400;
    std::tm local{};
    localtime_r(&t, &local);
    char text[16];
    strftime(text, sizeof text, "%Y%m%d", &local);
    return std::string(text);
  };
  ASSERT_EQ(store.Tasks().size(), 2u);
  EXPECT_EQ(store.Tasks()[0].ftime, day(-3) + "080000");
  EXPECT_EQ(store.Tasks()[0].etime, day(0) + "235900");
  // A full 14-digit time is not day-relative and comes through as written.
  EXPECT_EQ(store.Tasks()[1].ftime, "20260901080000");
  // No month has 40 days, so this offset leaves the current month on whatever day the test runs
  // and exercises the carry in mktime.
  EXPECT_EQ(store.Tasks()[1].etime, day(40) + "000000");
  // A contest's times are day-relative too, in milliseconds; its stage keeps its groups.
  ASSERT_TRUE(LoadFakeSeed(Write(R"({
    "activities": [{"stageId": 9802, "id": 9801, "cityId": "1", "startTime": "today-3@080000",
                    "endTime": "today@000000", "status": 1, "past": true}],
    "stages": [{"stageId": 9802, "actionOneTitle": "A", "resGroupList": [ {"id": 5} ]}]
  })"),
                           store, &accounts, &error))
      << error;
  // The same store is loaded a second time; the first seed had no activities, so just the one from
  // the second is there.
  ASSERT_EQ(store.Activities().size(), 1u);
  const FakeActivity a = store.Activities()[0];
  EXPECT_TRUE(a.past);
  EXPECT_EQ(a.id, 9801);
  // Back from milliseconds to the seconds localtime_r takes; the checks below then expect local
  // midnight, with no part of a second left over.
  const time_t end = static_cast<time_t>(a.endTime / 1000);
  std::tm local{};
  localtime_r(&end, &local);
  EXPECT_EQ(a.endTime % 1000, 0);
  EXPECT_EQ(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec, 0);
  // From 08:00 three days ago to 00:00 today is three days less eight hours: 259200 - 28800 =
  // 230400 seconds, or 230400000 milliseconds.
  EXPECT_EQ(a.endTime - a.startTime, (3LL * 86400 - 8 * 3600) * 1000);
  ASSERT_EQ(store.Stages().size(), 1u);
  EXPECT_EQ(store.Stages()[0].resGroupList, R"([{"id":5}])");
  // Each list is stamped with the time of its answer.
  EXPECT_EQ(store.Stamp().substr(0, 8), day(0));
  EXPECT_EQ(store.Stamp().size(), 14u);
}

// Exams: a test with its papers, its window from today, and a paper's score.
TEST_F(FakeSeed, TestsWithTheirPapersAndScores) {
  setenv("TZ", "Asia/Shanghai", 1);
  tzset();
  // The score names test 9502 and paper 9602, which the seed does not list: the loader looks up no
  // ids from one list in another.
  const std::string path = Write(R"({
    "tests": [{"testId": 9501, "ftime": "today-1@000000", "etime": "today+365@000000",
               "testLong": 30, "showResult": 1, "testType": 0, "sendDat": "Y",
               "papers": [{"paperId": 9601, "paperName": "P", "unitType": 8,
                           "zipFile": "/zip/8/9501.zip"}]}],
    "paperScores": [{"testId": 9502, "paperId": 9602, "paperScore": 86.5,
                     "reportContent": "R", "createTime": "today-2@100000"}]
  })");
  FakeStore store;
  std::vector<FakeAccount> accounts;
  std::string error;
  ASSERT_TRUE(LoadFakeSeed(path, store, &accounts, &error)) << error;
  ASSERT_EQ(store.Tests().size(), 1u);
  const FakeTest test = store.Tests()[0];
  EXPECT_EQ(test.testLong, 30);
  // The date changes with the day of the run, so only the length and the clock part are compared.
  EXPECT_EQ(test.ftime.size(), 14u);
  EXPECT_EQ(test.ftime.substr(8), "000000");
  ASSERT_EQ(test.papers.size(), 1u);
  EXPECT_EQ(test.papers[0].paperId, 9601);
  EXPECT_EQ(test.papers[0].unitType, 8);
  EXPECT_EQ(test.papers[0].zipFile, "/zip/8/9501.zip");
  ASSERT_EQ(store.PaperScores().size(), 1u);
  EXPECT_DOUBLE_EQ(store.PaperScores()[0].paperScore, 86.5);
  EXPECT_EQ(store.PaperScores()[0].createTime.size(), 14u);
  // A paper of another kind refuses the whole seed.
  FakeStore refused;
  // "x" fails in the reader of the paper. That failure ends the inner list, then the list of
  // tests, and so the load.
  EXPECT_FALSE(LoadFakeSeed(Write(R"({"tests": [{"testId": 1, "papers": [{"paperId": "x"}]}]})"),
                            refused, &accounts, &error));
  EXPECT_TRUE(refused.Tests().empty());
}

// Runs every case against a new store and account list, so entries from one case cannot be
// mistaken for those of another.
TEST_F(FakeSeed, RefusesABadSeedAndAddsNothing) {
  struct Case {
    const char* what;
    // A std::string and not a C string, because the raw NUL case would otherwise end at its zero
    // byte.
    std::string text;
  };
  // The cases with a valid book or result ahead of the bad list show that entries already read are
  // not added. The raw NUL case passes an explicit length to keep what follows the zero byte. The
  // deep case reaches 100003 levels, three from the frame around the lesson list, against a limit
  // of 32; the large one has 5 << 20 = 5242880 bytes of text alone.
  const std::vector<Case> cases = {
      {"not JSON", "{\"books\": ["},
      {"not an object", "[1, 2]"},
      {"a list of another kind", R"({"books": {"bookId": 1}})"},
      {"an element of another kind", R"({"books": [1]})"},
      {"a member of another kind", R"({"books": [{"bookId": "3001"}]})"},
      {"a NUL in a text", R"({"menu": "a\u0000b"})"},
      {"a raw NUL", std::string("{\"menu\": \"a\0b\"}", 16)},
      {"a later list is bad", R"({"books": [{"bookId": 1}], "tasks": [{"unitList": "x"}]})"},
      {"a refused unit that is no integer",
       R"({"results": [{"unitId": 1}], "refuseFirstResultOf": ["5"]})"},
      {"a task time of today without its clock", R"({"tasks": [{"etime": "today+1"}]})"},
      {"a task time of today with a bad clock", R"({"tasks": [{"etime": "today@23590x"}]})"},
      {"a task time of today with a bad offset", R"({"tasks": [{"ftime": "today+x@080000"}]})"},
      {"a contest time that is not of today", R"({"activities": [{"stageId": 1,
         "startTime": "1488700800000", "endTime": "today@000000"}]})"},
      {"nested 100000 deep", "{\"books\": [{\"lessonList\": " + std::string(100000, '[') +
                                 std::string(100000, ']') + "}]}"},
      {"larger than 4 MiB", "{\"menu\": \"" + std::string(5 << 20, 'x') + "\"}"},
  };
  for (const Case& c : cases) {
    // Puts the name of the case into the failure messages of this pass through the loop.
    SCOPED_TRACE(c.what);
    FakeStore store;
    // Set beforehand, so the check below can tell a menu left alone from one that was overwritten
    // or cleared.
    store.SetMenu("m");
    std::vector<FakeAccount> accounts;
    std::string error;
    EXPECT_FALSE(LoadFakeSeed(Write(c.text), store, &accounts, &error));
    EXPECT_NE(error, "");
    EXPECT_TRUE(store.Books().empty());
    EXPECT_TRUE(store.Tasks().empty());
    EXPECT_TRUE(store.Results().empty());
    EXPECT_EQ(store.Menu(), "m");
    EXPECT_TRUE(accounts.empty());
  }
  FakeStore store;
  std::vector<FakeAccount> accounts;
  std::string error;
  // This name was not written to the directory, so the load fails on opening; the message has to
  // say which file it was.
  EXPECT_FALSE(LoadFakeSeed(dir_ + "/missing.json", store, &accounts, &error));
  EXPECT_NE(error.find("missing.json"), std::string::npos);
}

}  // namespace
}  // namespace zavtest
