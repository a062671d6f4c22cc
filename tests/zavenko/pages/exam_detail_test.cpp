// One exam's detail page over a real user database and fixture paper folders: the query's
// ids and their marks, the answer tips flag, the paper and score rows of the pair, what the
// paper's list.xml gives (item marks, section sums, total, pages, requirement, proposals) and
// its defaults when the paper is missing or unreadable, hostile texts, and the page's ends
// after a database error. The scored exam's own detail template is always empty.
#include <gtest/gtest.h>

#include <string>

#include "tests/zavenko/pages/page_fixture.h"
#include "zavenko/pages/exam/right_pqbklistdetail_controller.h"

namespace zavtest {
namespace {

// Each value sits in a "label=value|" cell so that Cell() can cut it out by its label. The closing
// bar after TEST_ERROR ends the last cell. "(unset)" stands for a false TMPL_IF. The variables are
// printed without an escape, so hostile texts come back as the page received them.
const char kDetailTemplate[] =
    "id=<TMPL_VAR TEST_ID>|mark=<TMPL_VAR TEST_ID_MARK>|paper=<TMPL_VAR PAPER_ID>|"
    "type=<TMPL_VAR UNIT_TYPE>|testType=<TMPL_VAR TEST_TYPE>|mode=<TMPL_VAR MODE>|"
    "grade=<TMPL_VAR GRADE_NAME>|area=<TMPL_VAR USER_AREA>|tips=<TMPL_VAR SHOW_ANSWER_TIPS>|"
    "name=<TMPL_IF PAPER_NAME><TMPL_VAR PAPER_NAME><TMPL_ELSE>(unset)</TMPL_IF>|"
    "answer=<TMPL_VAR ANSWER_STR>|result=<TMPL_VAR RESULT_CONTENT>|"
    "report=<TMPL_VAR REPORT_CONTENT>|error=<TMPL_VAR TEST_ERROR>|";
// Kept apart from the detail cells because one test compares this whole text, so a change to a
// label or to the order here must be repeated in that expected string. JSON_ZNODES comes last
// without a closing bar; Cell() then reads to the end of the page.
const char kPaperTemplate[] =
    "preview=<TMPL_VAR PREVIEW_IMG_URL>|answerUrl=<TMPL_IF ANSWER_URL><TMPL_VAR "
    "ANSWER_URL><TMPL_ELSE>(unset)</TMPL_IF>|reportUrl=<TMPL_IF REPORT_URL><TMPL_VAR "
    "REPORT_URL><TMPL_ELSE>(unset)</TMPL_IF>|sections=<TMPL_VAR JSON_SECTION>|total=<TMPL_VAR "
    "TOTAL_SCORE>|requirement=<TMPL_VAR REQUIREMENT>|proposal=<TMPL_VAR PROPOSAL>|items=<TMPL_VAR "
    "JSON_ZNODES>";

// Item id 1 occurs in both sections, so only the section prefix tells A.1 from B.1. The marks give
// 2 + 3.5 = 5.5 for A, 4 for B and 9.5 in all. The quotes and the backslash in the requirement and
// the escaped "<" in the proposal test how each text is written out.
const char kPaper[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<xml><preview>cover.png</preview><answerUrl>answer.html</answerUrl>
<sections>
 <section><secId>A</secId><secName>朗读</secName><items>
  <item><itemId>1</itemId><itemScore>2</itemScore></item>
  <item><itemId>2</itemId><itemScore>3.5</itemScore></item></items></section>
 <section><secId>B</secId><secName>问答</secName><items>
  <item><itemId>1</itemId><itemScore>4</itemScore></item></items></section>
</sections>
<evaluation><requirement>说 "清楚" \ 流利</requirement>
 <item><level>优秀</level><proposals><proposal>a&lt;b</proposal></proposals></item>
</evaluation></xml>)";

class ExamDetail : public PageFixture {
 protected:
  void SetUp() override {
    SignIn();
    runner_.SetCurUserGradeName("高一");
    runner_.SetCurUserArea("演示区");
  }
  // The page finds a paper by the query's unitType and testId, not by its paperId: type 8 and test
  // 12 lead to unit_zip_dl/8/12/list.xml. A query that leaves out either one does not reach the
  // paper written here.
  void WritePaper(int type, int test, const std::string& xml) {
    dir_.WriteFile("unit_zip_dl/" + std::to_string(type) + "/" + std::to_string(test) + "/list.xml",
                   xml);
  }
  // Renders the page from a template written afresh on each call, so one test can switch between
  // the two templates. With `user` false the controller gets a null runner. Newlines are dropped
  // from the whole page, those inside values included, so expected texts must hold none.
  std::string Detail(const std::string& query, const std::string& tpl = kDetailTemplate,
                     bool user = true) {
    dir_.WriteFile("rorivivozu/right_pqbklistdetail.tpl", tpl);
    std::string page = zavenko::RightPqbklistdetailController::RenderWith(
        dir_.Join("rorivivozu/right_pqbklistdetail.tpl"), query, user ? &runner_ : nullptr);
    std::string text;
    for (char c : page)
      if (c != '\n') text += c;
    return text;
  }
  std::string Cell(const std::string& page, const std::string& name) {
    const size_t at = page.find(name + "=");
    if (at == std::string::npos) return "<none>";
    const size_t from = at + name.size() + 1;
    // In the last cell find() gives npos; the length is then larger than what is left, and substr
    // stops at the end of the page.
    return page.substr(from, page.find('|', from) - from);
  }
};

// The mark is the test id added to the lowest 32-bit integer: -2147483648 + 12 = -2147483636. Ids
// are read up to the first character that is no digit, so "12abc" gives 12 and "<b>" gives 0,
// while a minus sign is kept.
TEST_F(ExamDetail, TheQueryIdsAndTheirMarkAreNumbers) {
  const struct {
    const char* query;
    const char* id;
    const char* mark;
    const char* paper;
  } cases[] = {
      {"", "0", "-2147483648", "0"},
      {"testId=12&paperId=7", "12", "-2147483636", "7"},
      {"testId=12abc&paperId=-3", "12", "-2147483636", "-3"},
      {"testId=%3Cb%3E&paperId=<b>", "0", "-2147483648", "0"},
  };
  for (const auto& c : cases) {
    const std::string page = Detail(c.query);
    EXPECT_EQ(Cell(page, "id"), c.id) << c.query;
    EXPECT_EQ(Cell(page, "mark"), c.mark) << c.query;
    EXPECT_EQ(Cell(page, "paper"), c.paper) << c.query;
  }
  const std::string page = Detail("mode=</script><b>&unitType=8&testType=2");
  EXPECT_EQ(Cell(page, "mode"), "</script><b>");  // the template escapes it
  EXPECT_EQ(Cell(page, "type"), "8");
  EXPECT_EQ(Cell(page, "grade"), "高一");
  EXPECT_EQ(Cell(page, "area"), "演示区");
}

TEST_F(ExamDetail, TheAnswerTipsShowUntilSeenAndNeverWithoutTheFlagTable) {
  EXPECT_EQ(Cell(Detail(""), "tips"), "true");
  ASSERT_TRUE(runner_.AlreadyShowAnswerTips());
  EXPECT_EQ(Cell(Detail(""), "tips"), "false");
  // A missing flag table must not read as "not seen yet", which would give "true". Nor does it end
  // the page: the name cell is still there, unlike after the loss of the score table, which
  // empties the page.
  ExecUser("DROP TABLE zav_initializeInfo");
  EXPECT_EQ(Cell(Detail(""), "tips"), "false");
  EXPECT_EQ(Detail("").find("name=(unset)") != std::string::npos, true);
}

TEST_F(ExamDetail, ThePaperAndScoreOfThePairAreShownTheFirstScoreWinning) {
  // Paper 21 belongs to tests 2 and 3 under different names, so a lookup by paper id alone could
  // pick the wrong row.
  ExecUser(
      "insert into zav_evaluation (paperId, unitType, paperName, isDel, testId) values "
      "(21, 8, '另一份', 0, 2), (22, 8, '已删除', 1, 2), (21, 8, '<i>期末</i>', 0, 3)");
  // Two rows share test 3 and paper 21, and the one inserted first is expected. The third has the
  // same paper under test 2 and must not be taken.
  ExecUser(
      "insert into zav_evaluationScore (testId, paperId, paperScore, evalScore, answer, "
      "resultContent, reportContent, isDel) values "
      "(3, 21, 100, 90, 'first', '{\"a\":1}', '</script>', 0), "
      "(3, 21, 100, 80, 'second', 'r2', 'p2', 0), (2, 21, 100, 70, 'other', 'x', 'y', 0)");
  const std::string page = Detail("testId=3&paperId=21");
  EXPECT_EQ(Cell(page, "name"), "<i>期末</i>");
  EXPECT_EQ(Cell(page, "answer"), "first");
  EXPECT_EQ(Cell(page, "result"), "{\"a\":1}");
  EXPECT_EQ(Cell(page, "report"), "</script>");
  // A deleted paper is not named.
  EXPECT_EQ(Cell(Detail("testId=2&paperId=22"), "name"), "(unset)");
  // A name that holds a NUL ends there.
  ExecUser(
      "insert into zav_evaluation (paperId, unitType, paperName, isDel, testId) values "
      "(41, 8, 'a' || char(0) || 'b', 0, 4)");
  EXPECT_EQ(Cell(Detail("testId=4&paperId=41"), "name"), "a");
}

TEST_F(ExamDetail, ThePaperGivesItsItemMarksSectionSumsAndPages) {
  WritePaper(8, 12, kPaper);
  const std::string page = Detail("testId=12&unitType=8", kPaperTemplate);
  // Ids are joined as section.item, and whole marks keep a decimal in the JSON (2.0), while the
  // total below is plain text.
  EXPECT_EQ(Cell(page, "items"),
            R"([{"itemId":"A.1","itemScore":2.0},{"itemId":"A.2","itemScore":3.5},)"
            R"({"itemId":"B.1","itemScore":4.0}])");
  EXPECT_EQ(Cell(page, "sections"), R"([{"secId":"A","secName":"朗读","secScore":5.5},)"
                                    R"({"secId":"B","secName":"问答","secScore":4.0}])");
  EXPECT_EQ(Cell(page, "total"), "9.5");
  EXPECT_EQ(Cell(page, "preview"), "../unit_zip_dl/8/12/cover.png");
  // The answer page is the download's, under its own origin; no report page is named.
  EXPECT_NE(Cell(page, "answerUrl").find("answer.html"), std::string::npos);
  // rfind from position 0 can match only at the start, which makes this a prefix check.
  EXPECT_EQ(Cell(page, "answerUrl").rfind("vidavo-unit://", 0), 0u) << Cell(page, "answerUrl");
  // The paper names no report page, so the cell stays unset; the default report template belongs
  // to a paper that cannot be read.
  EXPECT_EQ(Cell(page, "reportUrl"), "(unset)");
  EXPECT_EQ(Cell(page, "requirement"), "说 \"清楚\" \\ 流利");
  // The proposals are texts for the page to show as text, written safe for a script block.
  EXPECT_EQ(Cell(page, "proposal"), R"([{"level":"优秀","proposals":["a\u003cb"]}])");
}

TEST_F(ExamDetail, AMissingOrBrokenPaperGivesTheDefaults) {
  // Test 13 is cut off inside its sections and cannot be parsed, 14 parses but has another root,
  // and 15 has a preview path that climbs out of its folder.
  WritePaper(8, 13, "<xml><sections>");
  WritePaper(8, 14, "<?xml version=\"1.0\"?><root/>");
  WritePaper(8, 15, std::string("<xml><preview>../../../etc/x.png</preview></xml>"));
  // Shared by the missing and the unparsable paper. It differs from an empty but readable one,
  // which gives sections [] and total 0 instead of {} and 100.
  const std::string missing =
      "preview=|answerUrl=(unset)|reportUrl=pop_pqbk_report.tpl|sections={}|total=100|"
      "requirement=|proposal=|items=[]";
  EXPECT_EQ(Detail("testId=99&unitType=8", kPaperTemplate), missing);
  EXPECT_EQ(Detail("testId=13&unitType=8", kPaperTemplate), missing);
  EXPECT_NE(Cell(Detail("testId=99&unitType=8"), "error"), "");
  // A well-formed file without its root reads as an empty paper.
  EXPECT_EQ(Detail("testId=14&unitType=8", kPaperTemplate),
            "preview=images/poser1.jpg|answerUrl=(unset)|reportUrl=(unset)|sections=[]|total=0|"
            "requirement=|proposal=[]|items=[]");
  // A preview outside the paper's folder is not addressed.
  EXPECT_EQ(Cell(Detail("testId=15&unitType=8", kPaperTemplate), "preview"), "images/poser1.jpg");
}

TEST_F(ExamDetail, HostileTextsOfThePaperStayInsideTheirJson) {
  const std::string long_name(7000, 'y');
  WritePaper(8, 16,
             "<xml><sections><section><secId>&lt;/script&gt;</secId><secName>" + long_name +
                 "</secName><items><item><itemId>1</itemId><itemScore>1e999</itemScore></item>"
                 "</items></section></sections></xml>");
  const std::string page = Detail("testId=16&unitType=8", kPaperTemplate);
  EXPECT_EQ(page.find("</script>"), std::string::npos);
  EXPECT_EQ(Cell(page, "items"), R"([{"itemId":"\u003c/script>.1","itemScore":0.0}])");
  EXPECT_NE(Cell(page, "sections").find(long_name), std::string::npos);
  // A paper with a text longer than any paper has is refused whole, with its reason.
  WritePaper(8, 17,
             "<xml><sections><section><secName>" + std::string(100000, 'z') +
                 "</secName></section></sections></xml>");
  const std::string refused = Detail("testId=17&unitType=8");
  EXPECT_NE(Cell(refused, "error"), "");
  // The reason given must not quote the text that was refused.
  EXPECT_EQ(refused.find("zzzz"), std::string::npos);
}

TEST_F(ExamDetail, WithoutAUserTheIdsShowAndADatabaseErrorGivesTheEmptyPage) {
  // The id comes from the query and needs no user; the tips and the name fall back to "false" and
  // unset.
  const std::string page = Detail("testId=5", kDetailTemplate, false);
  EXPECT_EQ(Cell(page, "id"), "5");
  EXPECT_EQ(Cell(page, "tips"), "false");
  EXPECT_EQ(Cell(page, "name"), "(unset)");
  ExecUser("DROP TABLE zav_evaluationScore");
  EXPECT_EQ(Detail("testId=5"), "");
}

// The template holds the plain word "never", so an empty result shows that it is not rendered at
// all, whatever the query.
TEST_F(ExamDetail, TheScoredExamsOwnDetailIsAlwaysEmpty) {
  for (const char* query : {"", "testId=3&paperId=21", "mode=</script>"})
    EXPECT_EQ(Render("right_pqbkhistorydetail.tpl", "never <TMPL_VAR TEST_ID>", query), "")
        << query;
}

}  // namespace
}  // namespace zavtest
