// Paper, part and cartoon catalogues against the fake service and a real user database: the
// queries it receives (the cartoon server checks its own signature), the rows after Parse,
// and refused, cut and failing pages that keep what was stored.
#include "zavenko/net/paper_part_cartoon_requests.h"

#include "tests/zavenko/net/list_test_fixture.h"

namespace zavtest {
namespace {

using namespace zavenko;

constexpr char kUuid[] = "0f8fad5b-d9cb-469f-a165-70867728950e";

class PaperPartCartoon : public ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    runner_->SetLoginUuid(kUuid);
  }
  // Cartoon pages count from 1 and take the page count from the first.
  bool SyncCartoons(const std::string& stamp = "20260105101112") {
    int pages = -1;
    for (int page = 1; pages < 0 || page <= pages; ++page) {
      GetCartoonListRequest r("http://127.0.0.1:9/unused/");
      r.SetParams(std::to_string(kSessionKey), stamp, std::to_string(page));
      if (!r.ExecuteGet() || !r.IsCodeOk()) return false;
      if (page == 1) pages = r.GetTotalPage();
      if (!r.Parse(page == 1)) return false;
    }
    return true;
  }
  template <typename Request>
  bool ParseScripted(const char* route, const std::string& body, bool first_page = true) {
    fake_.Script(route, FakeReply::Json(body));
    Request r(fake_.BaseUrl());
    r.SetParams(std::to_string(kSessionKey), "", "0");
    return r.ExecuteGet() && r.Parse(first_page);
  }
};

TEST_F(PaperPartCartoon, QueriesCarryThePagedTailOrTheSignedCartoonQuery) {
  ASSERT_TRUE(SyncAll<PaperListRequest>("S1"));
  ASSERT_TRUE(SyncAll<PartListRequest>("S2"));
  auto papers = fake_.RequestsFor("index.do?action=paperlist");
  ASSERT_EQ(papers.size(), 1u);
  EXPECT_EQ(papers[0].query, "action=paperlist&sessionKey=900007&timestamp=S1&pageNum=0");
  auto parts = fake_.RequestsFor("index.do?action=partlist");
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].query, "action=partlist&sessionKey=900007&timestamp=S2&pageNum=0");

  for (int i = 1; i <= 3; ++i) {
    FakeCartoon c;
    c.id = i;
    c.name = "clip";
    store_.AddCartoon(c);
  }
  store_.SetPageSize(2);
  // The cartoon class goes to the interface server whatever base it is given.
  ASSERT_TRUE(SyncCartoons());
  auto log = fake_.RequestsFor("zavGate/api/data/cartoon/getCartoonList");
  ASSERT_EQ(log.size(), 2u);
  const std::string sign = fake_.Encipher(std::string("@3@2.0@20260105101112@") + kUuid);
  for (size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].query, "zavAccessToken=&difficulty=&machineId=" + log[i].Param("machineId") +
                                "&terminalType=3&terminalVersion=2.0&timestamp=20260105101112"
                                "&uuid=" +
                                kUuid + "&sign=" + sign + "&page=" + std::to_string(i + 1));
    EXPECT_FALSE(log[i].Param("machineId").empty());
    EXPECT_TRUE(log[i].proofOk);
  }
  EXPECT_EQ(Raw().One("select count(*) from zav_filmtrackNewcatalog"), "3");

  // Another login UUID than the one signed fails the server's check.
  fake_.Override("zavGate/api/data/cartoon/getCartoonList", [](const FakeRequest&, FakeService&) {
    return FakeReply::Json(R"({"code":401,"msg":"sign refused"})");
  });
  GetCartoonListRequest refused(fake_.BaseUrl());
  refused.SetParams("1", "20260105101112", "1");
  ASSERT_TRUE(refused.ExecuteGet());
  EXPECT_FALSE(refused.IsCodeOk());
  EXPECT_EQ(refused.GetTotalPage(), -1);
  EXPECT_FALSE(refused.Parse(true));
  EXPECT_EQ(Raw().One("select count(*) from zav_filmtrackNewcatalog"), "3");
}

TEST_F(PaperPartCartoon, PaperUnitTypesComeFromTheReplyOrTheGrade) {
  struct Case {
    const char* grade;
    int unit_type;  // -1: left out
    int stored;
  } cases[] = {
      {"八年级", -1, 92}, {"高三", -1, 93},  {"高一", -1, 93},   {"五年级", -1, 91},
      {"", -1, 91},       {"高三 ", -1, 91}, {"五年级", 93, 93}, {"高一", 91, 91},
  };
  int64_t id = 1;
  for (const auto& c : cases) {
    FakePaper p;
    p.paperId = id++;
    p.paperName = "P";
    p.gradeName = c.grade;
    p.unitType = c.unit_type;
    store_.AddPaper(p);
  }
  ASSERT_TRUE(SyncAll<PaperListRequest>());
  auto rows =
      Rows("select paperId, unitType, gradeName, testId from zav_evaluation order by paperId");
  ASSERT_EQ(rows.size(), std::size(cases));
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(rows[i], std::to_string(i + 1) + "|" + std::to_string(cases[i].stored) + "|" +
                           cases[i].grade + "|0");
  // A "unitType" given as a text is derived as well.
  ASSERT_TRUE(ParseScripted<PaperListRequest>(
      "index.do?action=paperlist",
      R"({"result":true,"paperList":[{"paperId":50,"paperName":"x","gradeName":"七年级","unitType":"93"}]})"));
  EXPECT_EQ(Raw().One("select unitType from zav_evaluation where paperId=50"), "92");
}

TEST_F(PaperPartCartoon, PapersOfTestsAreNeverMatchedAndTheListIsNeverEmptied) {
  Exec(
      "insert into zav_evaluation (paperId, unitType, paperName, testId) values "
      "(1, 91, 'of test 8', 8), (2, 91, 'loose, null test', NULL), (3, 91, 'not listed', 0)");
  ASSERT_TRUE(ParseScripted<PaperListRequest>("index.do?action=paperlist",
                                              R"({"result":true,"paperList":[
      {"paperId":1,"paperName":"separate","gradeName":"","zipFile":"z","isDel":true},
      {"paperId":2,"paperName":"now separate","gradeName":"","isDel":1},
      {"paperId":"4","paperName":"id as text"}]})"));
  EXPECT_EQ(Rows("select paperId, paperName, testId, isDel from zav_evaluation order by _ID"),
            (std::vector<std::string>{"1|of test 8|8|<null>", "2|now separate|0|0",
                                      "3|not listed|0|<null>", "1|separate|0|1"}));
}

TEST_F(PaperPartCartoon, PartUnitsAndCartoonsReplaceTheirTablesOnTheFirstPage) {
  Exec("insert into zav_partabccatalog (unitId, unitName, unitType) values (99, 'old', 1)");
  FakePartUnit u;
  u.unitId = 5;
  u.unitType = 101;
  u.unitName = "Part A \xE7\xAC\xAC\xE4\xB8\x80";
  u.isOpen = 1;
  u.isDel = true;
  store_.AddPartUnit(u);
  FakePartUnit v = u;
  v.unitId = 6;
  v.isOpen = 0;
  v.isDel = false;
  store_.AddPartUnit(v);
  ASSERT_TRUE(SyncAll<PartListRequest>());
  EXPECT_EQ(Rows("select unitId, unitType, unitName, isDel, isFilter from zav_partabccatalog "
                 "order by unitId"),
            (std::vector<std::string>{"5|101|Part A \xE7\xAC\xAC\xE4\xB8\x80|1|1",
                                      "6|101|Part A "
                                      "\xE7\xAC\xAC\xE4\xB8\x80|0|0"}));
  ASSERT_TRUE(ParseScripted<PartListRequest>(
      "index.do?action=partlist",
      R"({"result":true,"unitList":[{"unitId":5,"unitType":101,"unitName":"n","isOpen":"1"}]})",
      false));
  EXPECT_EQ(Raw().One("select unitName, isFilter, isDel from zav_partabccatalog where unitId=5"),
            "n|0|0");

  Exec(
      "insert into zav_filmtrackNewcatalog (unitId, unitType, name, gradeId) values (77, 1, 'old', "
      "1)");
  FakeCartoon c;
  c.id = 8;
  c.gradeId = 3;
  c.name = "\xE5\x8A\xA8\xE7\x94\xBB";
  c.zipUrl = "http://127.0.0.1/c/8.zip";
  store_.AddCartoon(c);
  ASSERT_TRUE(SyncCartoons());
  EXPECT_EQ(
      Rows("select unitId, unitType, name, gradeId, zipUrl, enable from zav_filmtrackNewcatalog"),
      (std::vector<std::string>{"8|131|\xE5\x8A\xA8\xE7\x94\xBB|3|http://127.0.0.1/c/8.zip|1"}));
}

TEST_F(PaperPartCartoon, RefusedCutOrFailingPagesKeepWhatWasStored) {
  FakePartUnit u;
  u.unitId = 5;
  u.unitName = "kept";
  store_.AddPartUnit(u);
  ASSERT_TRUE(SyncAll<PartListRequest>());
  const char* kParts = "select unitId, unitName from zav_partabccatalog";
  const std::vector<std::string> kept = {"5|kept"};
  for (const std::string body : {R"({"result":true})", R"({"result":true,"unitList":{}})",
                                 R"({"result":"true","unitList":[]})",
                                 R"({"result":true,"unitList":[{"unitId":6,"unitName":"cu)"}) {
    EXPECT_FALSE(ParseScripted<PartListRequest>("index.do?action=partlist", body)) << body;
    EXPECT_EQ(Rows(kParts), kept) << body;
  }
  FakeReply cut = FakeReply::Json(R"({"result":true,"unitList":[]})");
  cut.truncateAt = 5;
  fake_.Script("index.do?action=partlist", cut);
  EXPECT_FALSE(SyncAll<PartListRequest>());
  EXPECT_EQ(Rows(kParts), kept);

  FakePartUnit bad = u;
  bad.unitId = 66;
  store_.AddPartUnit(bad);
  RefuseInsert("zav_partabccatalog", "NEW.unitId = 66");
  EXPECT_FALSE(SyncAll<PartListRequest>());
  EXPECT_EQ(Rows(kParts), kept);

  // Cartoon replies with the code check passed but no list, or a code of another type.
  FakeCartoon c;
  c.id = 1;
  store_.AddCartoon(c);
  ASSERT_TRUE(SyncCartoons());
  struct Case {
    const char* body;
    int total;
  } cases[] = {
      {R"({"code":0})", -1},
      {R"({"code":0,"data":[]})", -1},
      {R"({"code":0,"data":{"totalPage":1,"dataList":{}}})", 1},
      {R"({"code":"0","data":{"totalPage":1,"dataList":[]}})", -1},
  };
  for (const auto& c : cases) {
    fake_.Script("zavGate/api/data/cartoon/getCartoonList", FakeReply::Json(c.body));
    GetCartoonListRequest r(fake_.BaseUrl());
    r.SetParams("1", "20260105101112", "1");
    ASSERT_TRUE(r.ExecuteGet());
    EXPECT_EQ(r.GetTotalPage(), c.total) << c.body;
    EXPECT_FALSE(r.Parse(true)) << c.body;
    EXPECT_EQ(Raw().One("select count(*) from zav_filmtrackNewcatalog"), "1") << c.body;
  }
}

}  // namespace
}  // namespace zavtest
