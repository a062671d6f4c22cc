// The oral test's units of parts A, B and C and its mock tests: neighbours in the catalogue,
// the stored result and a unit's "list.xml", as JSON for the page; real user database and
// real list files.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"
#include "tests/zavenko/runner/user_db_fixture.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

// Puts a unit's list.xml and catalogue rows in place and compares the JSON the runner answers
// with. AddPart writes the row that gives a unit its place among neighbours, while Unit writes its
// list file and marks it ready; a test can do one without the other. The list's JSON is compared
// whole, and Head cuts other answers down to neighbours and result. Mock tests here use rows and
// ready marks only, no files.
const char kList[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<xml><grade>高一</grade><partName>Part \"B\"</partName><playUrl>a.mp3</playUrl>"
    "<config>c</config><items>"
    "<item><sid>1</sid><ftime>01:02:03</ftime><timelong>30</timelong><itemdata>Say \\ "
    "&lt;hi&gt;</itemdata></item>"
    "<item><sid>2</sid><ftime>1:02:03</ftime><timelong>x</timelong></item>"
    "<item><ftime></ftime></item>"
    "</items></xml>";

class PartAbcTest : public UserDbTest {
 protected:
  // The grade goes between single quotes unescaped, so it must hold none. The default is the grade
  // that "g10" selects below.
  void AddPart(int id, int type, const std::string& grade = "高一", int is_del = 0) {
    Exec("insert into zav_partabccatalog (unitId, unitName, unitType, gradeName, isDel) values (" +
         std::to_string(id) + ", 'n', " + std::to_string(type) + ", '" + grade + "', " +
         std::to_string(is_del) + ")");
  }
  // The type comes before the unit in the path: Unit(5, 11) writes unit_zip_dl/5/11/list.xml.
  void Unit(int type, int id, const std::string& list = kList) {
    dir_.WriteFile("unit_zip_dl/" + std::to_string(type) + "/" + std::to_string(id) + "/list.xml",
                   list);
    runner_.MarkUnitZipFileReady(type, id);
  }
  // "pre/next/uuid/score" of a part unit's JSON.
  std::string Head(const std::string& json) {
    rapidjson::Document d;
    d.Parse(json.c_str());
    // An empty answer does not parse either and comes back as "bad: ", so a mismatch shows the
    // text instead of ending in an assertion when a member is read.
    if (d.HasParseError() || !d.IsObject()) return "bad: " + json;
    return std::to_string(d["preUnitId"].GetInt()) + "/" +
           std::to_string(d["nextUnitId"].GetInt()) + "/" + d["resultUuid"].GetString() + "/" +
           std::to_string(d["resultScore"].GetDouble());
  }
};

TEST_F(PartAbcTest, UnitJsonCarriesItsListInOrder) {
  Unit(4, 305);
  // Without a catalogue row the unit still has its content, with 0 for both neighbours. The first
  // ftime is 1*3600 + 2*60 + 3 = 3723; "1:02:03", with a one-digit hour, gives 0, as do the
  // timelong "x" and the absent sid.
  EXPECT_EQ(runner_.GetPartAbcUnitInfo(0, 305, 4, ""),
            "{\"preUnitId\":0,\"nextUnitId\":0,\"resultUuid\":\"\",\"resultScore\":0.0,\"xml\":{"
            "\"grade\":\"高一\",\"partName\":\"Part \\\"B\\\"\",\"playUrl\":\"../unit_zip_dl/4/"
            "305/a.mp3\",\"config\":\"c\",\"items\":["
            "{\"sid\":1,\"ftime\":3723,\"timelong\":30,\"itemdata\":\"Say \\\\ <hi>\","
            "\"itemWavUrl\":\"\"},"
            "{\"sid\":2,\"ftime\":0,\"timelong\":0,\"itemdata\":\"\",\"itemWavUrl\":\"\"},"
            "{\"sid\":0,\"ftime\":0,\"timelong\":0,\"itemdata\":\"\",\"itemWavUrl\":\"\"}]}}");
}

TEST_F(PartAbcTest, NeighboursAreTheReadyUnitsAroundItInCatalogueOrder) {
  for (int id : {11, 12, 13}) {
    AddPart(id, 5);
    Unit(5, id);
  }
  AddPart(14, 5, "高二");
  Unit(5, 14);
  AddPart(15, 5, "高一", 1);  // deleted
  Unit(5, 15);
  // After 13 come 14 of another grade and the deleted 15, so "g10" ends there, while an empty
  // grade or "g3" filters nothing and offers 14. Unit 15 can itself be asked for: its previous
  // unit is 13, since 14 does not match the grade.
  struct Case {
    int unit;
    const char* grade;
    const char* expected;
  } cases[] = {
      {12, "g10", "11/13//0.000000"}, {11, "g10", "0/12//0.000000"}, {13, "g10", "12/0//0.000000"},
      {15, "g10", "13/0//0.000000"},  {13, "", "12/14//0.000000"},   {13, "g3", "12/14//0.000000"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Head(runner_.GetPartAbcUnitInfo(0, c.unit, 5, c.grade)), c.expected)
        << c.unit << " " << c.grade;
  // A neighbour that is not on disk is not offered.
  AddPart(16, 5);
  EXPECT_EQ(Head(runner_.GetPartAbcUnitInfo(0, 13, 5, "g10")), "12/0//0.000000");
}

TEST_F(PartAbcTest, ResultOnlyForATaskOwner) {
  AddPart(11, 5);
  AddPart(12, 5);
  Unit(5, 11);
  Unit(5, 12);
  Exec(
      "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, fraction, "
      "taskTime, isLocalOnly, isReady, state, fileNo) values ('r5', 5, 12, 5, 1, 66.5, '', 1, "
      "1, 0, 0), ('r-2', -2, 12, 5, 1, 10, '', 1, 1, 0, 0)");
  // Unit 11 is ready and would be the previous one for owner 0, but owners 5 and -2 get no
  // neighbours. Owner 5 gets the score of its row; owner -2 has a row too, and it is left out.
  EXPECT_EQ(Head(runner_.GetPartAbcUnitInfo(5, 12, 5, "")), "0/0/r5/66.500000");
  EXPECT_EQ(Head(runner_.GetPartAbcUnitInfo(-2, 12, 5, "")), "0/0//0.000000");
}

TEST_F(PartAbcTest, MissingOrBrokenListGivesNothing) {
  EXPECT_EQ(runner_.GetPartAbcUnitInfo(0, 1, 4, ""), "");  // no unit folder at all
  Unit(4, 2, "<xml><grade>unclosed");
  EXPECT_EQ(runner_.GetPartAbcUnitInfo(0, 2, 4, ""), "");
  EXPECT_EQ(runner_.GetPartAbcUnitInfo(0, 3, 4, ""), "");
  // Nesting a million deep costs no stack.
  std::string deep = "<xml>";
  for (int i = 0; i < 1000000; ++i) deep += "<a>";
  Unit(4, 4, deep);
  EXPECT_EQ(runner_.GetPartAbcUnitInfo(0, 4, 4, ""), "");
  // Without a signed-in user the content still comes, without neighbours or result.
  Unit(4, 5);
  runner_.SetCurUserId(-1);
  EXPECT_EQ(Head(runner_.GetPartAbcUnitInfo(3, 5, 4, "")), "0/0//0.000000");
}

std::string Units(int a, int b, int c, int ta = 4, int tb = 5, int tc = 6) {
  return "[{\"unitId\":" + std::to_string(a) + ",\"unitType\":" + std::to_string(ta) +
         "},{\"unitId\":" + std::to_string(b) + ",\"unitType\":" + std::to_string(tb) +
         "},{\"unitId\":" + std::to_string(c) + ",\"unitType\":" + std::to_string(tc) + "}]";
}

TEST_F(PartAbcTest, MockTestWithPartsAndNeighbours) {
  auto add = [&](int id, const std::string& list, const std::string& grade = "高三") {
    Exec("insert into zav_testcatalog (testId, testName, gradeName, unitList, isDel) values (" +
         std::to_string(id) + ", 'T" + std::to_string(id) + "', '" + grade + "', '" + list +
         "', 0)");
  };
  add(1, Units(11, 12, 13));
  add(2, Units(21, 22, 23, 5, 4, 9));
  add(3, Units(31, 32, 33));
  add(4, "");
  add(5, "[{\"unitId\":1,\"unitType\":4}]");
  // All three units of test 1 get their mark, which makes it ready; test 3 lacks 33, and tests 2
  // and 5 get none.
  for (int id : {11, 12}) runner_.MarkUnitZipFileReady(id == 11 ? 4 : 5, id);
  runner_.MarkUnitZipFileReady(6, 13);
  for (int id : {31, 32}) runner_.MarkUnitZipFileReady(id == 31 ? 4 : 5, id);  // 33 missing
  // Just the adjacent row is tried: test 2 gets next 0 because 3 is not ready, though 4 after it
  // would do, since a test with an empty list counts as ready. Units go to a, b and c by type, not
  // position: in test 2 the type 4 unit 22 becomes a, the type 5 unit 21 becomes b, and 23 becomes
  // c.
  struct Case {
    int obj;
    int test;
    const char* expected;
  } cases[] = {
      {0, 2,
       "{\"xml\":{\"grade\":\"高三\",\"partName\":\"T2\",\"preUnitId\":1,\"nextUnitId\":0},"
       "\"resultUuid\":\"\",\"resultScore\":0.0,\"unitId_a\":22,\"unitId_b\":21,\"unitId_c\":23}"},
      {0, 3,
       "{\"xml\":{\"grade\":\"高三\",\"partName\":\"T3\",\"preUnitId\":0,\"nextUnitId\":4},"
       "\"resultUuid\":\"\",\"resultScore\":0.0,\"unitId_a\":31,\"unitId_b\":32,\"unitId_c\":33}"},
      {0, 4,
       "{\"xml\":{\"grade\":\"高三\",\"partName\":\"T4\",\"preUnitId\":0,\"nextUnitId\":0},"
       "\"resultUuid\":\"\",\"resultScore\":0.0,\"unitId_a\":0,\"unitId_b\":0,\"unitId_c\":0}"},
      {9, 1,
       "{\"xml\":{\"grade\":\"高三\",\"partName\":\"T1\",\"preUnitId\":0,\"nextUnitId\":0},"
       "\"resultUuid\":\"\",\"resultScore\":0.0,\"unitId_a\":11,\"unitId_b\":12,\"unitId_c\":13}"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(runner_.GetTestUnitInfo(c.obj, c.test, "g12"), c.expected) << c.test;
  // Without a user database a mock test still gets full JSON. Its grade has to come from "g12", as
  // no row can be read.
  runner_.SetCurUserId(-1);
  EXPECT_EQ(
      runner_.GetTestUnitInfo(0, 1, "g12"),
      "{\"xml\":{\"grade\":\"高三\",\"partName\":\"\",\"preUnitId\":0,\"nextUnitId\":0},"
      "\"resultUuid\":\"\",\"resultScore\":0.0,\"unitId_a\":0,\"unitId_b\":0,\"unitId_c\":0}");
}

}  // namespace
}  // namespace zavenko
