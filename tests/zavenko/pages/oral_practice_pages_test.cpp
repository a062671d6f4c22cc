// The oral-practice home, the three part menus and the mock-exam list over a real user
// database: which tabs each shows and which is selected first, the module grants (a tab of a
// module the user lacks never shows, not even when nothing else has content), the mock
// exam's three units and its all-three-ready rule, hostile stored texts, and how each page
// ends without a user or after a database error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/zavenko/pages/page_fixture.h"

namespace zavtest {
namespace {

const char kMenuTemplate[] =
    "<TMPL_VAR MODULE_GRANTED>|<TMPL_VAR TD_STYLE_G10>,<TMPL_VAR TD_CLASS_G10>|"
    "<TMPL_VAR TD_STYLE_G11>,<TMPL_VAR TD_CLASS_G11>|<TMPL_VAR TD_STYLE_G12>,"
    "<TMPL_VAR TD_CLASS_G12>|<TMPL_VAR ID_GRADE_ACTIVED>";
const char kHomeTemplate[] =
    "<TMPL_VAR MODULE_GRANTED><TMPL_VAR HAS_CONTENT>|<TMPL_VAR TD_STYLE_MFLD>,"
    "<TMPL_VAR TD_CLASS_MFLD>|<TMPL_VAR TD_STYLE_JSBY>,<TMPL_VAR TD_CLASS_JSBY>|"
    "<TMPL_VAR TD_STYLE_KTZW>,<TMPL_VAR TD_CLASS_KTZW>|<TMPL_VAR TD_STYLE_MNKS>,"
    "<TMPL_VAR TD_CLASS_MNKS>|<TMPL_VAR URL_ACTIVED>";
const char kListTemplate[] =
    "<TMPL_VAR MODULE_GRANTED>[<TMPL_VAR VAR_GRADE>]<TMPL_LOOP TEST_INFO>(<TMPL_VAR TEST_ID>|"
    "<TMPL_VAR TEST_NAME>|<TMPL_VAR TEST_PIC>|A=<TMPL_VAR UNITA_ID>,<TMPL_VAR UNITA_TYPE>,"
    "<TMPL_VAR UNITA_ZIPFILE>,<TMPL_VAR UNITA_ZIP_STATUS>|B=<TMPL_VAR UNITB_ID>,"
    "<TMPL_VAR UNITB_TYPE>,<TMPL_VAR UNITB_ZIPFILE>,<TMPL_VAR UNITB_ZIP_STATUS>|"
    "C=<TMPL_VAR UNITC_ID>,<TMPL_VAR UNITC_TYPE>,<TMPL_VAR UNITC_ZIPFILE>,"
    "<TMPL_VAR UNITC_ZIP_STATUS>|<TMPL_VAR TEST_ZIP_STATUS>)</TMPL_LOOP>";

constexpr char kHide[] = "display: none;";

struct PartMenu {
  const char* page;
  int type;
  const char* module;
};
const PartMenu kMenus[] = {
    {"right_partA.tpl", 4, "M_04"}, {"right_partB.tpl", 5, "M_05"}, {"right_partC.tpl", 6, "M_06"}};

// A unit object of a mock exam's "unitList".
std::string ExamUnit(int id, int type, const std::string& zip) {
  return "{\"unitId\":" + std::to_string(id) + ",\"unitType\":" + std::to_string(type) +
         ",\"zipFile\":\"" + zip + "\"}";
}
std::string ThreeUnits(int a, int b, int c) {
  return "[" + ExamUnit(a, 4, "/zip/4/" + std::to_string(a) + ".zip") + "," +
         ExamUnit(b, 5, "/zip/5/" + std::to_string(b) + ".zip") + "," +
         ExamUnit(c, 6, "/zip/6/" + std::to_string(c) + ".zip") + "]";
}

class OralPracticePages : public PageFixture {
 protected:
  void SetUp() override { SignIn(); }

  void Grant(const std::vector<std::string>& modules) { runner_.SetUserModuleList(modules); }
  // `del` is the isDel column as SQL ("0", "1", "NULL").
  void AddPartUnit(int id, int type, const std::string& grade, const char* del = "0") {
    ExecUser(
        "insert into zav_partabccatalog (unitId, unitName, unitType, gradeName, zipFile, "
        "isDel) values (" +
        std::to_string(id) + ", 'u', " + std::to_string(type) + ", " + Quoted(grade) +
        ", '/zip/x.zip', " + del + ")");
  }
  void AddExam(long long id, const std::string& name, const std::string& units,
               const std::string& pic = "", const char* del = "0") {
    ExecUser(
        "insert into zav_testcatalog (testId, testName, picurl, gradeName, unitList, isDel) "
        "values (" +
        std::to_string(id) + ", " + Quoted(name) + ", " + Quoted(pic) + ", '高一', " +
        Quoted(units) + ", " + del + ")");
  }
  std::string Menu(const PartMenu& menu) { return Render(menu.page, kMenuTemplate, ""); }
  std::string Home() { return Render("right_simulation.tpl", kHomeTemplate, ""); }
  std::string List() { return Render("simulation_list.tpl", kListTemplate, ""); }
};

// The grade tabs of each part: only grades with units of the page's own part that are not
// deleted, the first of them selected; without any, every tab with 高一 selected.
TEST_F(OralPracticePages, PartMenusShowTheGradesThatHoldTheirUnitsAndSelectTheFirst) {
  struct Unit {
    int typeOffset;  // added to the page's own type, wrapped into 4..6
    const char* grade;
    const char* del;
  };
  // clang-format off
  const struct {
    const char* name;
    std::vector<Unit> units;
    std::string want;
  } cases[] = {
      {"empty catalogue", {}, "1|,active|,blnormal|,blnormal|g10"},
      {"all deleted", {{0, "高一", "1"}, {0, "高二", "1"}, {0, "高三", "NULL"}},
       "1|,active|,blnormal|,blnormal|g10"},
      {"only 高三", {{0, "高三", "0"}},
       std::string("1|") + kHide + ",blnormal|" + kHide + ",blnormal|,active|g12"},
      {"高二 and 高三", {{0, "高三", "0"}, {0, "高二", "0"}, {0, "高三", "0"}},
       std::string("1|") + kHide + ",blnormal|,active|,blnormal|g11"},
      {"other parts only", {{1, "高一", "0"}, {2, "高二", "0"}, {1, "高三", "0"}, {2, "高三", "0"}},
       "1|,active|,blnormal|,blnormal|g10"},
      {"junior grade and padded words", {{0, "九年级", "0"}, {0, " 高一", "0"}, {0, "高二 ", "0"},
       {0, "", "0"}, {0, "高三", "0"}},
       std::string("1|") + kHide + ",blnormal|" + kHide + ",blnormal|,active|g12"},
      {"every grade", {{0, "高二", "0"}, {0, "高一", "0"}, {0, "高三", "0"}},
       "1|,active|,blnormal|,blnormal|g10"},
  };
  // clang-format on
  for (const PartMenu& menu : kMenus) {
    Grant({std::string(menu.module) + "@1"});
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(menu.page) + ": " + c.name);
      ExecUser("delete from zav_partabccatalog");
      int id = 1;
      for (const Unit& u : c.units)
        AddPartUnit(id++, 4 + (menu.type - 4 + u.typeOffset) % 3, u.grade, u.del);
      EXPECT_EQ(Menu(menu), c.want);
      EXPECT_EQ(Render(menu.page, kMenuTemplate, "x=</script>&grade=g12"), c.want)
          << "the query changed the page";
    }
  }
}

// A part menu opened without its module offers no grade at all, whatever the catalogue
// holds: the other parts' modules do not open it, nor does a mask of 0 or below.
TEST_F(OralPracticePages, APartMenuWithoutItsModuleOffersNoGrade) {
  const std::string closed =
      std::string("0|") + kHide + ",blnormal|" + kHide + ",blnormal|" + kHide + ",blnormal|";
  for (const PartMenu& menu : kMenus) {
    SCOPED_TRACE(menu.page);
    ExecUser("delete from zav_partabccatalog");
    AddPartUnit(1, menu.type, "高一");
    std::vector<std::string> others;
    for (const PartMenu& other : kMenus)
      if (other.type != menu.type) others.push_back(std::string(other.module) + "@1");
    others.push_back("M_07@1");
    for (const std::vector<std::string>& modules :
         {std::vector<std::string>{}, others,
          std::vector<std::string>{std::string(menu.module) + "@0"},
          std::vector<std::string>{std::string(menu.module) + "@-1"}}) {
      Grant(modules);
      EXPECT_EQ(Menu(menu), closed);
    }
    Grant({std::string(menu.module) + "@2"});
    EXPECT_EQ(Menu(menu),
              "1|,active|" + std::string(kHide) + ",blnormal|" + kHide + ",blnormal|g10");
  }
}

TEST_F(OralPracticePages, PartMenusEndEmptyAfterADatabaseErrorAndShowEveryTabWithoutAUser) {
  Grant({"M_04@1", "M_05@1", "M_06@1"});
  ExecUser("drop table zav_partabccatalog");
  for (const PartMenu& menu : kMenus) EXPECT_EQ(Menu(menu), "") << menu.page;
  // Signing out forgets the modules; the grants stand here for a page rendered meanwhile.
  runner_.SetCurUserId(0);
  Grant({"M_04@1", "M_05@1", "M_06@1"});
  for (const PartMenu& menu : kMenus)
    EXPECT_EQ(Menu(menu), "1|,active|,blnormal|,blnormal|g10") << menu.page;
}

// The home's tabs: a tab is shown only when its module is granted and its catalogue holds
// content for it; the first shown is selected and names its list. When no granted tab has
// content the page says so and offers no tab: never the tab of a module the user lacks.
TEST_F(OralPracticePages, TheHomeShowsOnlyGrantedTabsWithContent) {
  const std::string h = kHide;
  // clang-format off
  const struct {
    const char* name;
    std::vector<std::string> modules;
    std::vector<int> partTypes;  // one unit of each listed type
    bool exam;
    std::string want;
  } cases[] = {
      {"nothing granted", {}, {4, 5, 6}, true,
       "00|" + h + ",blnormal|" + h + ",blnormal|" + h + ",blnormal|" + h + ",blnormal|"},
      {"M_07 alone with a test", {"M_07@1"}, {4, 5, 6}, true,
       "11|" + h + ",blnormal|" + h + ",blnormal|" + h + ",blnormal|,active|simulation_list"},
      {"all granted, B and C only", {"M_04@1", "M_05@1", "M_06@1", "M_07@1"}, {5, 6}, false,
       "11|" + h + ",blnormal|,active|,blnormal|" + h + ",blnormal|partB_list"},
      {"M_05 not granted though B exists", {"M_04@1"}, {4, 5}, false,
       "11|,active|" + h + ",blnormal|" + h + ",blnormal|" + h + ",blnormal|partA_list"},
      {"only M_05, no B units", {"M_05@1"}, {4, 6}, true,
       "10|" + h + ",blnormal|" + h + ",blnormal|" + h + ",blnormal|" + h + ",blnormal|"},
      {"masks of -1 and 0", {"M_04@-1", "M_05@0", "M_06@1"}, {4, 5, 6}, false,
       "11|" + h + ",blnormal|" + h + ",blnormal|,active|" + h + ",blnormal|partC_list"},
      {"all granted, all content", {"M_04@1", "M_05@3", "M_06@1", "M_07@1"}, {6, 5, 4}, true,
       "11|,active|,blnormal|,blnormal|,blnormal|partA_list"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExecUser("delete from zav_partabccatalog; delete from zav_testcatalog");
    int id = 1;
    for (int type : c.partTypes) AddPartUnit(id++, type, "高一");
    if (c.exam) AddExam(1, "Mock", ThreeUnits(1, 2, 3));
    Grant(c.modules);
    EXPECT_EQ(Home(), c.want);
  }
}

TEST_F(OralPracticePages, DeletedRowsGiveTheHomeNoContent) {
  Grant({"M_04@1", "M_05@1", "M_06@1", "M_07@1"});
  AddPartUnit(1, 4, "高一", "1");
  AddPartUnit(2, 5, "高一", "NULL");
  AddPartUnit(3, 7, "高一");  // no tab lists type 7
  AddExam(1, "Gone", ThreeUnits(1, 2, 3), "", "1");
  AddExam(2, "Null", ThreeUnits(1, 2, 3), "", "NULL");
  const std::string h = kHide;
  EXPECT_EQ(Home(),
            "10|" + h + ",blnormal|" + h + ",blnormal|" + h + ",blnormal|" + h + ",blnormal|");
  // Without a user nothing has content either.
  runner_.SetCurUserId(0);
  Grant({"M_04@1", "M_05@1", "M_06@1", "M_07@1"});
  EXPECT_EQ(Home(),
            "10|" + h + ",blnormal|" + h + ",blnormal|" + h + ",blnormal|" + h + ",blnormal|");
}

// A tab whose count fails is hidden; the others stand as their counts say.
TEST_F(OralPracticePages, ADatabaseErrorHidesOnlyTheTabItStruck) {
  Grant({"M_04@1", "M_05@1", "M_06@1", "M_07@1"});
  AddPartUnit(1, 5, "高二");
  AddPartUnit(2, 6, "高三");
  ExecUser("drop table zav_testcatalog");
  const std::string h = kHide;
  EXPECT_EQ(Home(), "11|" + h + ",blnormal|,active|,blnormal|" + h + ",blnormal|partB_list");
  ExecUser("drop table zav_partabccatalog");
  EXPECT_EQ(Home(),
            "10|" + h + ",blnormal|" + h + ",blnormal|" + h + ",blnormal|" + h + ",blnormal|");
}

// Each exam with its three units in slots A, B and C by type, its picture or the default,
// and its package state: ready only when all three units are.
TEST_F(OralPracticePages, TheMockExamListShowsEachExamsThreeUnitsAndWhetherAllAreReady) {
  Grant({"M_07@1"});
  AddExam(11, "Mock one", ThreeUnits(101, 102, 103));
  AddExam(12, "Mock two",
          "[" + ExamUnit(203, 6, "/zip/6/203.zip") + "," + ExamUnit(201, 4, "/zip/4/201.zip") +
              "," + ExamUnit(202, 5, "/zip/5/202.zip") + "]",
          "http://pics/mock.png");
  AddExam(13, "Type seven",
          "[" + ExamUnit(301, 4, "a") + "," + ExamUnit(302, 5, "b") + "," + ExamUnit(303, 7, "c") +
              "]");
  AddExam(14, "Deleted", ThreeUnits(1, 2, 3), "", "1");
  runner_.MarkUnitZipFileReady(4, 101);
  runner_.MarkUnitZipFileReady(5, 102);
  runner_.MarkUnitZipFileReady(6, 103);
  runner_.MarkUnitZipFileReady(4, 201);
  runner_.MarkUnitZipFileReady(6, 203);
  runner_.MarkUnitZipFileReady(6, 202);  // the right id under another type counts for nothing
  const std::string base = "http://127.0.0.1:1";
  EXPECT_EQ(List(), "1[](11|Mock one|images/L_090103.jpg|A=101,4," + base +
                        "/zip/4/101.zip,already_zipfile|B=102,5," + base +
                        "/zip/5/102.zip,already_zipfile|C=103,6," + base +
                        "/zip/6/103.zip,already_zipfile|already_zipfile)"
                        "(12|Mock two|http://pics/mock.png|A=201,4," +
                        base + "/zip/4/201.zip,already_zipfile|B=202,5," + base +
                        "/zip/5/202.zip,none_zipfile|C=203,6," + base +
                        "/zip/6/203.zip,already_zipfile|none_zipfile)"
                        "(13|Type seven|images/L_090103.jpg|A=301,4," +
                        base + "a,none_zipfile|B=302,5," + base + "b,none_zipfile|C=303,7," + base +
                        "c,none_zipfile|none_zipfile)");
  // An empty resource address leaves the bare package paths.
  runner_.SetServerUrl("");
  const std::string bare = List();
  EXPECT_NE(bare.find("A=101,4,/zip/4/101.zip,"), std::string::npos) << bare;
}

// Exams whose unit list could never be made ready or opened are left out, and only they.
TEST_F(OralPracticePages, MalformedUnitListsDropOnlyTheirExam) {
  Grant({"M_07@1"});
  const std::string a = ExamUnit(1, 4, "a"), b = ExamUnit(2, 5, "b"), c = ExamUnit(3, 6, "c");
  const std::vector<std::string> bad = {
      "[" + a + "," + b + "]",
      "[" + a + "," + b + "," + c + "," + c + "]",
      "{\"unitId\":1}",
      "[" + a + "," + b + ",",
      "",
      "[" + a + "," + b + ",7]",
      "[" + a + "," + b + ",{\"unitId\":\"3\",\"unitType\":6,\"zipFile\":\"c\"}]",
      "[" + a + "," + b + ",{\"unitId\":3,\"unitType\":6,\"zipFile\":5}]",
      "[" + a + "," + b + ",{\"unitId\":3,\"unitType\":6}]",
      "[" + a + "," + b + ",{\"unitId\":4294967296,\"unitType\":6,\"zipFile\":\"c\"}]",
      "[" + a + "," + a + "," + c + "]",  // two part A units, no part B
      "[" + a + "," + b + "," + ExamUnit(3, 6, "c\\u0000") + "]",
      std::string(100000, '['),
  };
  AddExam(1, "first", ThreeUnits(1, 2, 3));
  int id = 100;
  for (const std::string& list : bad) AddExam(id++, "bad", list);
  AddExam(2, "last", ThreeUnits(4, 5, 6));
  const std::string page = List();
  EXPECT_EQ(page.find("bad"), std::string::npos) << page;
  EXPECT_NE(page.find("(1|first|"), std::string::npos) << page;
  EXPECT_NE(page.find("(2|last|"), std::string::npos) << page;
}

// Stored names reach the template as they are (its escapes make them safe); a test id past
// 32 bits shows as its low 32 bits, signed.
TEST_F(OralPracticePages, StoredExamTextsPassThroughWholeAndIdsStayThirtyTwoBits) {
  Grant({"M_07@1"});
  const std::string huge(100000, 'W');
  AddExam(4294967297LL, "<b>x</b></script>", ThreeUnits(1, 2, 3), "\"><img src=x>");
  AddExam(2147483648LL, huge, ThreeUnits(4, 5, 6));
  // A name holding a NUL is listed, with the text before it at least.
  ExecUser(
      "insert into zav_testcatalog (testId, testName, picurl, unitList, isDel) values (3, "
      "cast(x'4100420043' as text), '', " +
      Quoted(ThreeUnits(7, 8, 9)) + ", 0)");
  const std::string page = List();
  EXPECT_NE(page.find("(1|<b>x</b></script>|\"><img src=x>|"), std::string::npos) << page;
  EXPECT_NE(page.find("(-2147483648|" + huge + "|"), std::string::npos);
  EXPECT_NE(page.find("(3|A"), std::string::npos);
}

TEST_F(OralPracticePages, TheMockExamListNeedsItsModuleAndEndsEmptyAfterADatabaseError) {
  AddExam(1, "Mock", ThreeUnits(1, 2, 3));
  for (const std::vector<std::string>& modules :
       {std::vector<std::string>{}, std::vector<std::string>{"M_04@1", "M_05@1", "M_06@1"},
        std::vector<std::string>{"M_07@0"}, std::vector<std::string>{"M_07@-1"}}) {
    Grant(modules);
    EXPECT_EQ(List(), "0[]");
  }
  Grant({"M_07@1"});
  EXPECT_NE(List().find("(1|Mock|"), std::string::npos);
  runner_.SetCurUserId(0);
  Grant({"M_07@1"});
  EXPECT_EQ(List(), "1[]");
  SignIn();
  Grant({"M_07@1"});
  ExecUser("drop table zav_testcatalog");
  EXPECT_EQ(List(), "");
}

}  // namespace
}  // namespace zavtest
