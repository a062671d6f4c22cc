// One exam (right_pqbklistdetail_controller.h). A database error while reading the one-time
// tip flag only leaves the tips off; one while reading the paper or the score gives the empty
// page.
#include "zavenko/pages/exam/right_pqbklistdetail_controller.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <map>

#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/timed_test.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/util/json_text.h"
#include "zavenko/util/string_util.h"

namespace zavenko {

// Shows one exam by joining its stored records with the paper in its unit folder. `RenderWith`
// sets the cells from the query and runner first, then the tip flag, and last the records and the
// paper. The last two steps have separate guards, so a failed flag read does not cost the page.
// The two helpers below turn stored text and the paper's tree into what the template takes.
ZAV_REGISTER_PAGE_CONTROLLER(RightPqbklistdetailController);

namespace {

constexpr char kNoPreview[] = "images/poser1.jpg";
// Offered when the paper could not be loaded; a loaded paper names its own report, if it has one.
constexpr char kOwnReportPage[] = "pop_pqbk_report.tpl";
constexpr char kPaperMissing[] = "试卷还没有下载，请返回测试列表下载后再打开。";

// The test id with its sign bit set: the key the paper's own records are filed under.
int32_t TestIdMark(int32_t test_id) {
  // This must give the same number as `exam_rows::TestIdMark`, which the paper pages use for their
  // `TEST_ID_MARK`; test 5 gives -2147483643 in both.
  return static_cast<int32_t>(static_cast<uint32_t>(test_id) | 0x80000000u);
}

// A stored text as the page takes it: UTF-8 as stored, repaired, up to a NUL.
std::string Column(sql::Record* row, const char* column) {
  // A null row and an absent column both read as empty text, so callers can pass the result of
  // `getTopRecord` unchecked.
  sql::FieldValue* value = row ? row->getValue(column) : nullptr;
  return value ? Utf8ToAnsi(value->asString()) : std::string();
}

// The items of the paper's tree, each as its full id ("secId.itemId") and full mark.
std::string ItemMarks(const std::string& tree_json) {
  rapidjson::Document tree, items(rapidjson::kArrayType);
  // Everything added to `items` takes its memory from this allocator, so the result does not lean
  // on `tree`.
  auto& a = items.GetAllocator();
  // Text that does not parse, or whose root is not an array, gives an empty list and no error.
  if (ParseJsonText(tree_json, tree) && tree.IsArray())
    for (const auto& node : tree.GetArray()) {
      // Nodes without a text `itemId` are passed over. From
      // [{"itemId":"1.2","itemScore":5},{"name":"x"}] only the first is kept, as id "1.2" with
      // mark 5.
      if (!node.IsObject() || !node.HasMember("itemId") || !node["itemId"].IsString()) continue;
      rapidjson::Value item(rapidjson::kObjectType);
      item.AddMember("itemId", page_kit::JsonString(node["itemId"].GetString(), a), a);
      // An item whose mark is absent or not a number stays in the list with 0.
      item.AddMember("itemScore",
                     node.HasMember("itemScore") && node["itemScore"].IsNumber()
                         ? node["itemScore"].GetDouble()
                         : 0.0,
                     a);
      items.PushBack(item, a);
    }
  return page_kit::JsonForScript(items);
}

}  // namespace

std::string RightPqbklistdetailController::render(const std::string& query) {
  return RenderWith(templatePath, query, ZavRunner::Get());
}

std::string RightPqbklistdetailController::RenderWith(const std::string& template_path,
                                                      const std::string& query, ZavRunner* runner) {
  std::map<std::string, std::string> params = parseQueryString(query);
  const int32_t test_id = page_kit::ReadDecimal(params["testId"]);
  const int32_t paper_id = page_kit::ReadDecimal(params["paperId"]);
  const int32_t unit_type = page_kit::ReadDecimal(params["unitType"]);
  tmpl::Template page(template_path);
  page["TEST_ID"] = test_id;
  page["TEST_ID_MARK"] = TestIdMark(test_id);
  page["PAPER_ID"] = paper_id;
  page["UNIT_TYPE"] = unit_type;
  page["TEST_TYPE"] = page_kit::ReadDecimal(params["testType"]);
  page["MODE"] = params["mode"];
  page["GRADE_NAME"] = runner ? AnsiToUtf8(runner->GetCurUserGradeName()) : std::string();
  page["USER_AREA"] = runner ? AnsiToUtf8(runner->GetCurUserArea()) : std::string();

  sql::Database* db = runner ? page_kit::OpenOrNull(runner->GetUserDb()) : nullptr;
  // Starts as false so that no database, no flags' table or an error in the read all leave the
  // tips off.
  bool show_tips = false;
  if (db) {
    page_kit::ReadPartially([&] {
      sql::TableHandle flags(db->getHandle(), "zav_initializeInfo", sql::zav_initializeInfo_def);
      // Unlike `ReadPaperFlags`, this does not create the table. Tips show only when the table
      // exists and has no 'showAnswerTips' row.
      if (!flags.exists()) return;
      flags.open("initItem == 'showAnswerTips'");
      show_tips = flags.recordCount() < 1;
    });
  }
  page["SHOW_ANSWER_TIPS"] = show_tips ? "true" : "false";

  return page_kit::RenderOrEmptyPage(page, [&] {
    std::string answer, result, report;
    if (db) {
      // One filter serves both tables, so the name and the score belong to the same test and
      // paper. The page still opens when either has no row.
      const std::string where = " testId == " + std::to_string(test_id) +
                                " AND paperId == " + std::to_string(paper_id) + " AND isDel <> 1";
      sql::TableHandle papers(db->getHandle(), "zav_evaluation", sql::zav_evaluation_def);
      papers.open(where);
      // The cell is set only when a record is found; otherwise it stays unset, while the three
      // score texts below are set even when empty.
      if (papers.recordCount() > 0) page["PAPER_NAME"] = Column(papers.getTopRecord(), "paperName");
      sql::TableHandle scores(db->getHandle(), "zav_evaluationscore", sql::zav_evaluationScore_def);
      scores.open(where);
      if (scores.recordCount() > 0) {
        sql::Record* score = scores.getTopRecord();
        answer = Column(score, "answer");
        result = Column(score, "resultContent");
        report = Column(score, "reportContent");
      }
    }
    page["ANSWER_STR"] = answer;
    page["RESULT_CONTENT"] = result;
    page["REPORT_CONTENT"] = report;

    page_kit::TimedTest paper;
    if (runner) {
      page_kit::TimedTestOptions options;
      options.rec_eval_type = false;
      paper = page_kit::ReadTimedTest(
          page_kit::UnitTimedTestPlace(runner->GetAppDir(), unit_type, test_id), options);
    } else {
      // With no runner there is no program folder to read from, so the case is given the same
      // error as a paper not yet downloaded.
      paper.error = page_kit::TimedTestError::kMissing;
    }
    if (paper.loaded) {
      page["TEST_ERROR"] = "";
      page["PREVIEW_IMG_URL"] = paper.preview_url.empty() ? kNoPreview : paper.preview_url;
      // The answer and report addresses are set only when the paper names them, so either cell may
      // stay unset for a loaded paper.
      if (paper.names_answer) page["ANSWER_URL"] = paper.answer_url;
      if (paper.names_report) page["REPORT_URL"] = paper.report_url;
      page["JSON_SECTION"] = paper.json_sections;
      page["TOTAL_SCORE"] = paper.total_score;
      page["REQUIREMENT"] = paper.requirement;
      page["PROPOSAL"] = paper.json_proposals;
    } else {
      // A missing paper gets this page's own wording, which sends the user back to the list; the
      // other errors use the shared texts.
      page["TEST_ERROR"] = paper.error == page_kit::TimedTestError::kMissing
                               ? kPaperMissing
                               : page_kit::TimedTestErrorText(paper.error);
      page["PREVIEW_IMG_URL"] = "";
      page["ANSWER_URL"] = "";
      page["REPORT_URL"] = kOwnReportPage;
      // The failure branch fills the same cells with neutral values: an empty object for the
      // sections and a total of 100.
      page["JSON_SECTION"] = "{}";
      page["TOTAL_SCORE"] = 100;
      page["REQUIREMENT"] = "";
      page["PROPOSAL"] = "";
    }
    // Set after both branches, so the cell exists whether or not the paper loaded.
    page["JSON_ZNODES"] = ItemMarks(paper.json_nodes);
  });
}

}  // namespace zavenko
