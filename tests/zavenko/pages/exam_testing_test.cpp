// The exam trial page over a real user database and a real program folder: its query cells
// and the test's settings, and how its media unit is made complete from "pqbk_testing" by
// copying only what is missing: files already there stay untouched, a link planted in the
// unit is replaced and never written through, a source that lacks a file leaves the page
// saying so.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/zavenko/pages/page_fixture.h"
#include "zavenko/pages/exam/exam_testing_media.h"
#include "zavenko/pages/exam/right_pqbktesting_controller.h"
#include "zavenko/util/file_util.h"

namespace zavtest {
namespace {

const char kTestingTemplate[] =
    "dat=<TMPL_VAR SEND_DAT>|id=<TMPL_VAR TEST_ID>|paper=<TMPL_VAR PAPER_ID>|type=<TMPL_VAR "
    "UNIT_TYPE>|mode=<TMPL_VAR MODE>|testType=<TMPL_VAR TEST_TYPE>|show=<TMPL_VAR "
    "SHOW_RESULT>|media=<TMPL_VAR MEDIA_READY>";

class ExamTesting : public PageFixture {
 protected:
  void SetUp() override { SignIn(); }

  // The program's own trial media, each file holding its name.
  void WriteSource() {
    for (const char* name : zavenko::exam::kTestingMediaFiles)
      dir_.WriteFile(std::string("pqbk_testing/") + name, std::string("source ") + name);
    dir_.WriteFile("pqbk_testing/extra/readme.txt", "more");
  }
  std::string Unit(const std::string& name) { return dir_.Join("unit_zip_dl/1/0/" + name); }
  std::string Read(const std::string& path) {
    std::string text;
    zavenko::ReadFileToString(path, text);
    return text;
  }
  std::string Testing(const std::string& query = "") {
    dir_.WriteFile("rorivivozu/right_pqbktesting.tpl", kTestingTemplate);
    return zavenko::RightPqbktestingController::RenderWith(
        dir_.Join("rorivivozu/right_pqbktesting.tpl"), query, &runner_);
  }
};

TEST_F(ExamTesting, TheQueryAndTheTestsSettingsFillThePage) {
  ExecUser(
      "insert into zav_testTimeInfo (testId, ftime, etime, sendDat, showResult, isDel) "
      "values (9, '20260901080000', '20260901090000', 'Y', 1, 0), "
      "(10, '20260901080000', '20260901090000', 'N', NULL, 0), "
      "(0, '20260901080000', '20260901090000', 'zero', 1, 0)");
  WriteSource();
  EXPECT_EQ(Testing("testId=9&paperId=19&unitType=8&mode=</script>&testType=2"),
            "dat=Y|id=9|paper=19|type=8|mode=</script>|testType=2|show=1|media=1");
  EXPECT_EQ(Testing("testId=10"), "dat=N|id=10|paper=0|type=0|mode=|testType=0|show=0|media=1");
  // No test id reads the row of test 0; an unknown test gives the defaults.
  EXPECT_EQ(Testing().substr(0, 9), "dat=zero|");
  EXPECT_EQ(Testing("testId=77").substr(0, 5), "dat=|");
  ExecUser("DROP TABLE zav_testTimeInfo");
  EXPECT_EQ(Testing("testId=9"), "");
}

TEST_F(ExamTesting, AFreshProgramFolderGetsTheWholeMediaUnit) {
  WriteSource();
  EXPECT_NE(Testing().find("media=1"), std::string::npos);
  for (const char* name : zavenko::exam::kTestingMediaFiles)
    EXPECT_EQ(Read(Unit(name)), std::string("source ") + name);
  EXPECT_EQ(Read(Unit("extra/readme.txt")), "more");
}

TEST_F(ExamTesting, OnlyTheMissingFileIsCopiedAndEverythingElseStays) {
  WriteSource();
  for (const char* name : zavenko::exam::kTestingMediaFiles)
    dir_.WriteFile(std::string("unit_zip_dl/1/0/") + name, std::string("kept ") + name);
  dir_.WriteFile("unit_zip_dl/1/0/mine.txt", "the user's");
  ASSERT_EQ(unlink(Unit("MZ0713.webm").c_str()), 0);
  EXPECT_NE(Testing().find("media=1"), std::string::npos);
  EXPECT_EQ(Read(Unit("MZ0713.webm")), "source MZ0713.webm");
  EXPECT_EQ(Read(Unit("0.mp3")), "kept 0.mp3");
  EXPECT_EQ(Read(Unit("mine.txt")), "the user's");
  // A complete unit is left as it is, whatever the source holds.
  dir_.WriteFile("pqbk_testing/0.mp3", "changed");
  Testing();
  EXPECT_EQ(Read(Unit("0.mp3")), "kept 0.mp3");
}

TEST_F(ExamTesting, ALinkPlantedInTheUnitIsReplacedNotFollowed) {
  WriteSource();
  dir_.WriteFile("outside/victim.txt", "untouched");
  ASSERT_TRUE(zavenko::CreateDirectoryTree(dir_.Join("unit_zip_dl/1/0")));
  ASSERT_EQ(symlink(dir_.Join("outside/victim.txt").c_str(), Unit("0.dat").c_str()), 0);
  ASSERT_EQ(symlink(dir_.Join("outside").c_str(), Unit("extra").c_str()), 0);
  EXPECT_NE(Testing().find("media=1"), std::string::npos);
  struct stat st;
  ASSERT_EQ(lstat(Unit("0.dat").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(Read(Unit("0.dat")), "source 0.dat");
  EXPECT_EQ(Read(dir_.Join("outside/victim.txt")), "untouched");
  EXPECT_FALSE(zavenko::PathExists(dir_.Join("outside/readme.txt")));
}

TEST_F(ExamTesting, AUnitFolderThatIsALinkIsNotWrittenThrough) {
  WriteSource();
  ASSERT_TRUE(zavenko::CreateDirectoryTree(dir_.Join("unit_zip_dl/1")));
  ASSERT_TRUE(zavenko::CreateDirectoryTree(dir_.Join("elsewhere")));
  ASSERT_EQ(symlink(dir_.Join("elsewhere").c_str(), dir_.Join("unit_zip_dl/1/0").c_str()), 0);
  EXPECT_NE(Testing().find("media=0"), std::string::npos);
  EXPECT_FALSE(zavenko::PathExists(dir_.Join("elsewhere/0.mp3")));
}

TEST_F(ExamTesting, AnIncompleteSourceIsReportedAndWhatIsThereStays) {
  WriteSource();
  ASSERT_EQ(unlink(dir_.Join("pqbk_testing/entrance.mp3").c_str()), 0);
  EXPECT_NE(Testing().find("media=0"), std::string::npos);
  EXPECT_EQ(Read(Unit("0.mp3")), "source 0.mp3");
  // No source at all: nothing is made, nothing is lost.
  zavenko::DeleteDirectoryTree(dir_.Join("pqbk_testing"));
  EXPECT_NE(Testing().find("media=0"), std::string::npos);
  EXPECT_EQ(Read(Unit("0.mp3")), "source 0.mp3");
}

}  // namespace
}  // namespace zavtest
