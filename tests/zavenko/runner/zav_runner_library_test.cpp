// The three resource libraries in a real "sys.db": what is still to be fetched, the ready
// items of the user's grade, hit counters from two threads, and word-exercise folders named
// by a page.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "tests/zavenko/runner/runner_data_fixture.h"

namespace zavenko {
namespace {

struct Kind {
  const char* catalog;
  const char* items;
  std::string (ZavRunner::*libs)();
  std::string (ZavRunner::*items_to_fetch)();
  int32_t (ZavRunner::*ready)();
  bool (ZavRunner::*hit)(int32_t);
};

const Kind kKinds[] = {
    {"zav_listenLibCatalog", "zav_listenLibItem", &ZavRunner::GetNeedDownloadLstLibsInfo,
     &ZavRunner::GetNeedDownloadLstItemsInfo, &ZavRunner::GetLstlibItemsCountForUser,
     &ZavRunner::HitCountLstLibItem},
    {"zav_lexiconLibCatalog", "zav_lexiconLibItem", &ZavRunner::GetNeedDownloadLexLibsInfo,
     &ZavRunner::GetNeedDownloadLexItemsInfo, &ZavRunner::GetLexlibItemsCountForUser,
     &ZavRunner::HitCountLexLibItem},
    {"zav_grammarLibCatalog", "zav_grammarLibItem", &ZavRunner::GetNeedDownloadGramLibsInfo,
     &ZavRunner::GetNeedDownloadGramItemsInfo, &ZavRunner::GetGramlibItemsCountForUser,
     &ZavRunner::HitCountGramLibItem},
};

class LibraryTest : public zavtest::RunnerDataTest {
 protected:
  LibraryTest() { runner_.SetServerUrl("http://127.0.0.1:9/res/"); }

  void Fill(const Kind& k) {
    ExecSys(std::string("insert into ") + k.catalog +
            " (libId, libName, gradRange, schemeId, libXml, libZip, libXml_old) values "
            "(1, 'L1', 'g7,g8', 0, 'a/b/list1.xml', 'zip/1.zip', ''),"
            "(2, 'L2', 'g7, g8', 0, 'x\\list2.xml', 'z2', NULL),"
            "(3, 'L3', '', 0, 'l3.xml', 'z3', ''),"
            "(4, 'L4', 'g7', 0, 'l4.xml', 'z4', 'old'),"
            "(5, '听力\"5\\', 'g10', 0, 'list5.xml', 'z5', ''),"
            "(6, 'L6', ',g7,', 0, 'l6.xml', 'z6', 'old')");
    ExecSys(std::string("insert into ") + k.items +
            " (_ID, libId, bookId, itemId, itemCnt, itemCnt_old, hitCount) values "
            "(31, 1, 11, 'i1', 'c/1.json', NULL, NULL),"
            "(32, 1, 12, 'i2', 'c/2', 'c/2', 4),"
            "(33, 2, 13, 'i3', 'c/3', 'c/old', 0),"
            "(34, 4, 14, 'i4', 'c/4', '', 0),"
            "(35, 4, 15, 'i5', 'c/5', 'c/5', 0),"
            "(36, 6, 16, 'i6', 'c/6', 'c/6', 2147483647),"
            "(37, 4, 17, 'i7', NULL, NULL, 0)");
  }
};

TEST_F(LibraryTest, LibrariesToFetchFollowTheUsersGrade) {
  const std::string l1 =
      R"({"libId":1,"libName":"L1","libXml":"list1.xml","libZip":"http://127.0.0.1:9/res/zip/1.zip"})";
  const std::string l2 =
      R"({"libId":2,"libName":"L2","libXml":"list2.xml","libZip":"http://127.0.0.1:9/res/z2"})";
  const std::string l5 =
      R"({"libId":5,"libName":"听力\"5\\","libXml":"list5.xml","libZip":"http://127.0.0.1:9/res/z5"})";
  struct Case {
    const char* grade;
    std::string json;
  };
  const Case cases[] = {
      {"七年级", "[" + l1 + "," + l2 + "]"},  // "g7" is an item of both
      {"八年级", "[" + l1 + "]"},             // " g8" is not "g8"
      {"高一", "[" + l5 + "]"},
      {"高二", "[]"},
      {"七年级 ", "[]"},  // a grade name is compared whole
      {"", "[]"},
  };
  for (const Kind& k : kKinds) {
    Fill(k);
    for (const Case& c : cases) {
      runner_.SetCurUserGradeName(c.grade);
      EXPECT_EQ((runner_.*k.libs)(), c.json) << k.catalog << " " << c.grade;
    }
  }
}

TEST_F(LibraryTest, ItemsToFetchAreTheUnfetchedOrChangedOnesOfEveryLibrary) {
  const std::string expected =
      R"([{"recId":31,"libId":1,"bookId":11,"itemCnt":"http://127.0.0.1:9/res/c/1.json"},)"
      R"({"recId":33,"libId":2,"bookId":13,"itemCnt":"http://127.0.0.1:9/res/c/3"},)"
      R"({"recId":34,"libId":4,"bookId":14,"itemCnt":"http://127.0.0.1:9/res/c/4"},)"
      R"({"recId":37,"libId":4,"bookId":17,"itemCnt":"http://127.0.0.1:9/res/"}])";
  for (const Kind& k : kKinds) {
    EXPECT_EQ((runner_.*k.items_to_fetch)(), "[]") << k.items;
    Fill(k);
    runner_.SetCurUserGradeName("外星");
    EXPECT_EQ((runner_.*k.items_to_fetch)(), expected) << k.items;
  }
}

TEST_F(LibraryTest, ReadyItemsCountOnlyFetchedLibrariesOfTheGrade) {
  struct Case {
    const char* grade;
    int32_t ready;
  };
  // Libraries 4 and 6 are fetched and offered to g7: items 35 and 36 are ready, 34 and 37
  // are not; library 1 (item 32) is not fetched yet.
  const Case cases[] = {{"七年级", 2}, {"八年级", 0}, {"高一", 0}, {"", 0}};
  for (const Kind& k : kKinds) {
    Fill(k);
    for (const Case& c : cases) {
      runner_.SetCurUserGradeName(c.grade);
      EXPECT_EQ((runner_.*k.ready)(), c.ready) << k.catalog << " " << c.grade;
    }
  }
}

TEST_F(LibraryTest, HitCountersCountEveryHitOfTwoThreads) {
  constexpr int kHits = 100;
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.items);
    Fill(k);
    EXPECT_FALSE((runner_.*k.hit)(99));
    EXPECT_TRUE((runner_.*k.hit)(36));  // at the 32-bit limit it stays there
    auto hit = [&] {
      for (int i = 0; i < kHits; ++i) (runner_.*k.hit)(31);
    };
    std::thread a(hit), b(hit);
    a.join();
    b.join();
    EXPECT_EQ(QuerySys(std::string("select group_concat(hitCount) from ") + k.items +
                       " where _ID in (31, 32, 36)"),
              std::to_string(2 * kHits) + ",4,2147483647");
  }
}

TEST_F(LibraryTest, NoSystemDatabaseAnswersNeutrally) {
  runner_.SetRendererProcess(true);
  runner_.SetCurUserGradeName("七年级");
  for (const Kind& k : kKinds) {
    EXPECT_EQ((runner_.*k.libs)(), "[]");
    EXPECT_EQ((runner_.*k.items_to_fetch)(), "[]");
    EXPECT_EQ((runner_.*k.ready)(), 0);
    EXPECT_FALSE((runner_.*k.hit)(31));
  }
}

TEST_F(LibraryTest, WordExerciseFolderNamedByAPageStaysInsideTheUnitFolder) {
  dir_.WriteFile("unit_zip_dl/WordExLib/23/__zav__", "");
  dir_.WriteFile("unit_zip_dl/WordExLib/24/words.xml", "x");
  dir_.WriteFile("outside/__zav__", "");
  ASSERT_EQ(symlink(dir_.Join("outside").c_str(), dir_.Join("unit_zip_dl/link").c_str()), 0);
  struct Case {
    std::string folder;
    bool ready;
  };
  const Case cases[] = {
      {"WordExLib/23", true},
      {"WordExLib\\23", true},
      {"WordExLib/23/", true},
      {"WordExLib/24", false},  // no marker: not complete
      {"WordExLib/25", false},  // no folder
      {"", false},
      {".", false},
      {"../outside", false},
      {"..\\outside", false},
      {"WordExLib/../../outside", false},
      {dir_.Join("outside"), false},  // absolute
      {"link", false},                // a link that leads out of the unit folder
      {std::string("WordExLib/23\0/x", 15), false},
      {std::string(100000, 'a'), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(runner_.IsWordExUnitZipFileReady(c.folder), c.ready) << c.folder.substr(0, 40);
  }
}

}  // namespace
}  // namespace zavenko
