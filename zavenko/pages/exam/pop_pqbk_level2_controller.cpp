// The exam paper taken against its clock (pop_pqbk_level2_controller.h).
#include "zavenko/pages/exam/pop_pqbk_level2_controller.h"

#include <map>

#include "zavenko/pages/exam/exam_paper_rows.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/timed_test.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {
namespace {

// Builds the paper page from three sources in turn: the query, the user database and the test's
// unit folder. The database values are gathered into two structs that start with defaults, and the
// paper is read even when that step fails. The page is therefore always processed once the reads
// are done, with a message in `TEST_ERROR` when the paper cannot be shown.
ZAV_REGISTER_PAGE_CONTROLLER(PopPqbkLevel2Controller);

// Why a paper cannot be shown, as the exam pages say it.
const char* PaperErrorText(page_kit::TimedTestError error) {
  // There is no `default`, so a compiler can warn when a new error has no text; the return after
  // the switch covers values outside the enumeration.
  switch (error) {
    case page_kit::TimedTestError::kNone:
      return "";
    case page_kit::TimedTestError::kMissing:
      return "试卷内容还没有下载，请返回试卷列表下载后再打开。";
    case page_kit::TimedTestError::kUnreadable:
      return "试卷内容无法读取，请重新下载后再试。";
    case page_kit::TimedTestError::kTooDeep:
      return "试卷内容的层次过深，无法读取，请重新下载后再试。";
    case page_kit::TimedTestError::kTooMany:
      return "试卷内容的条目过多，无法读取，请重新下载后再试。";
    case page_kit::TimedTestError::kTextTooLong:
      return "试卷内容中有过长的文字，无法读取，请重新下载后再试。";
  }
  return "";
}

}  // namespace

std::string PopPqbkLevel2Controller::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  const std::string caller = params["caller"];
  const std::string paper_text = params["paperId"], unit_type_text = params["unitType"];
  const std::string mode_text = params["mode"], test_text = params["testId"];
  tmpl::Template page(templatePath);
  const int32_t paper_id = page_kit::ReadDecimal(paper_text);
  const int32_t unit_type = page_kit::ReadDecimal(unit_type_text);
  const int32_t mode = page_kit::ReadDecimal(mode_text);
  const int32_t test_id = page_kit::ReadDecimal(test_text);
  ZavRunner* runner = ZavRunner::Get();

  page["_CALLER_"] = caller;
  page["PAPER_ID"] = paper_id;
  page["UNIT_TYPE"] = unit_type;
  page["EVAL_MODE"] = mode;
  page["TEST_ID"] = test_id;
  page["TEST_ID_MARK"] = exam_rows::TestIdMark(test_id);

  exam_rows::PaperFlags flags;
  exam_rows::TestTimeRow time_row;
  page_kit::ReadPartially([&] {
    // No runner or no open database ends the step early, leaving both flags 0 and the time row at
    // its defaults.
    sql::Database* db = runner ? page_kit::OpenOrNull(runner->GetUserDb()) : nullptr;
    if (!db) return;
    // The flags are read first, so an error in the time row does not lose them.
    exam_rows::ReadPaperFlags(db, test_id, paper_id, &flags);
    if (test_id != 0) exam_rows::ReadTestTimeRow(db, test_id, true, &time_row);
  });
  // These cells must be set after the read, because the lambda fills the structs by reference.
  page["TEST_LONG"] = time_row.test_long;
  page["SHOW_OPERATION_TIP"] = flags.show_operation_tip;
  page["ONCE_EXIT_TEST"] = flags.once_exit_test;
  page["SEND_DAT"] = time_row.send_dat;
  page["SHOW_RESULT"] = time_row.show_result;

  page_kit::TimedTestOptions options;
  options.rec_eval_type = false;
  // The unit is found by type and test id, not by paper id. Without a runner the folder is an
  // empty string, and the outcome is reported through `paper.error`.
  const page_kit::TimedTest paper =
      page_kit::ReadTimedTest(page_kit::UnitTimedTestPlace(
                                  runner ? runner->GetAppDir() : std::string(), unit_type, test_id),
                              options);
  page_kit::SetTimedTestCells(page, paper);
  page["TEST_ERROR"] = PaperErrorText(paper.error);
  return page.process();
}

}  // namespace zavenko
