// The unit-file map: the start-up scan over fixture unit folders, marking and the dubbing
// file test.
#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

class UnitMapTest : public ::testing::Test {
 protected:
  UnitMapTest() { runner_.SetAppDir(dir_.path()); }
  // A unit folder with the files given (relative to the unit folder).
  void Unit(const std::string& relative) { dir_.WriteFile("unit_zip_dl/" + relative, ""); }

  zavtest::TempDir dir_;
  ZavRunner runner_;
};

TEST_F(UnitMapTest, ScanTakesOnlyCompleteUnitsOfKnownTypes) {
  Unit("5/123/__zav__");
  Unit("5/124/content.xml");  // Unpack not finished: no marker.
  Unit("131/9/__zav__");      // Sentence file missing.
  Unit("131/10/__zav__");
  Unit("131/10/allSen.dat");
  Unit("41/9/__zav__");
  Unit("18/7/__zav__");  // Not a unit type the program scans.
  Unit("abc/7/__zav__");
  Unit("3/0/__zav__");      // Unit id 0 is skipped.
  Unit("3/42old/__zav__");  // A leading number names the unit.
  Unit("3/old42/__zav__");
  Unit("3/__zav__");  // A file in a type folder is no unit.
  runner_.ScanUnitZipFiles();

  struct Case {
    int type, id;
    bool ready;
  } cases[] = {{5, 123, true}, {5, 124, false}, {131, 9, false}, {131, 10, true},
               {41, 9, false}, {18, 7, false},  {3, 0, false},   {3, 42, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.id));
    EXPECT_EQ(runner_.IsUnitZipFileReady(c.type, c.id), c.ready);
    EXPECT_EQ(runner_.FileIsExist(c.type, c.id), c.ready ? 1 : 0);
  }
  UnitZipFileState state;
  ASSERT_TRUE(runner_.GetUnitZipFileState(3, 42, &state));
  EXPECT_EQ(state.folder, dir_.path() + "unit_zip_dl/3/42old");
  EXPECT_EQ(state.percent, 100);
}

TEST_F(UnitMapTest, ScanWithoutUnitFolderLeavesMapEmpty) {
  runner_.ScanUnitZipFiles();
  EXPECT_FALSE(runner_.IsUnitZipFileReady(0, 1));
}

TEST_F(UnitMapTest, MarkBuildsFolderByTypeAndNeedsSentencesOnlyForType131) {
  runner_.MarkUnitZipFileReady(41, 7);
  runner_.MarkUnitZipFileReady(131, 7);
  EXPECT_TRUE(runner_.IsUnitZipFileReady(41, 7));
  EXPECT_FALSE(runner_.IsUnitZipFileReady(131, 7));
  Unit("131/7/allSen.dat");
  runner_.MarkUnitZipFileReady(131, 7);
  EXPECT_TRUE(runner_.IsUnitZipFileReady(131, 7));

  struct Case {
    int type, id;
    std::string folder;
  } cases[] = {{13, -4, "film_wav_dl"},
               {20, 3, "unit_zip_dl/ListenLib"},
               {23, 3, "unit_zip_dl/WordExLib"},
               {13, 4, "unit_zip_dl/13/4"},
               {131, 7, "unit_zip_dl/131/7"}};
  for (const Case& c : cases) {
    runner_.MarkUnitZipFileReady(c.type, c.id);
    UnitZipFileState state;
    ASSERT_TRUE(runner_.GetUnitZipFileState(c.type, c.id, &state));
    EXPECT_EQ(state.folder, dir_.path() + c.folder);
    EXPECT_TRUE(state.ready);
  }
}

TEST_F(UnitMapTest, MarkKeepsAnExistingEntryAndClearEmptiesTheMap) {
  Unit("5/8old/__zav__");
  runner_.ScanUnitZipFiles();
  runner_.MarkUnitZipFileReady(5, 8);
  UnitZipFileState state;
  ASSERT_TRUE(runner_.GetUnitZipFileState(5, 8, &state));
  EXPECT_EQ(state.folder, dir_.path() + "unit_zip_dl/5/8old");
  runner_.ClearUnitZipFileMap();
  EXPECT_FALSE(runner_.IsUnitZipFileReady(5, 8));
}

TEST_F(UnitMapTest, DubbingFileIsLookedUpByItsNameOnly) {
  dir_.WriteFile("film_wav_dl/a.wav", "x");
  EXPECT_TRUE(runner_.IsDubbingFileReady("http://host/some/path/a.wav"));
  EXPECT_TRUE(runner_.IsDubbingFileReady("c:\\x\\a.wav"));
  EXPECT_FALSE(runner_.IsDubbingFileReady("http://host/some/path/"));
  EXPECT_FALSE(runner_.IsDubbingFileReady("b.wav"));
  for (const char* folder : {"..", ".", "http://host/..", "x\\."})
    EXPECT_FALSE(runner_.IsDubbingFileReady(folder)) << folder;
}

}  // namespace
}  // namespace zavenko
