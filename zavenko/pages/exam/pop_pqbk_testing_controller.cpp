// The trial run of an exam paper (pop_pqbk_testing_controller.h).
#include "zavenko/pages/exam/pop_pqbk_testing_controller.h"

#include <map>

#include "zavenko/pages/exam/exam_paper_rows.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/util/log_helper.h"

namespace zavenko {
namespace {

// Fills the trial page from the query and, for two cells only, from the test's time row. The ids
// are handled as in the timed paper, but the length and both one-time flags are constants. The
// time row is therefore the only thing that can fail, and its failure is contained before any cell
// is set.
ZAV_REGISTER_PAGE_CONTROLLER(PopPqbkTestingController);

// A trial runs for this many minutes, whatever the test's own length.
constexpr int32_t kTrialMinutes = 30;

}  // namespace

std::string PopPqbkTestingController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  const std::string caller = params["caller"];
  const std::string paper_text = params["paperId"], unit_type_text = params["unitType"];
  const std::string mode_text = params["mode"], test_text = params["testId"];
  const std::string test_type_text = params["testType"];
  tmpl::Template page(templatePath);
  const int32_t paper_id = page_kit::ReadDecimal(paper_text);
  const int32_t unit_type = page_kit::ReadDecimal(unit_type_text);
  const int32_t mode = page_kit::ReadDecimal(mode_text);
  const int32_t test_type = page_kit::ReadDecimal(test_type_text);
  const int32_t test_id = page_kit::ReadDecimal(test_text);
  ZavRunner* runner = ZavRunner::Get();

  // The time row is read also for test 0.
  exam_rows::TestTimeRow time_row;
  if (!page_kit::ReadPartially([&] {
        // The database goes in unchecked because `ReadTestTimeRow` itself turns away a null or
        // closed one. That case and a test without a row return normally, so neither is logged.
        // With `false` the stored length is not read.
        exam_rows::ReadTestTimeRow(runner ? runner->GetUserDb() : nullptr, test_id, false,
                                   &time_row);
      })) {
    // The error may have come after `send_dat` was filled. Starting afresh gives the page "N" and
    // 0 together, not a mixture of stored and default values.
    time_row = exam_rows::TestTimeRow();
    ZAV_LOG("exam trial of test %d: its time row could not be read", test_id);
  }
  page["_CALLER_"] = caller;
  page["PAPER_ID"] = paper_id;
  page["UNIT_TYPE"] = unit_type;
  page["EVAL_MODE"] = mode;
  page["TEST_TYPE"] = test_type;
  page["TEST_ID"] = test_id;
  page["TEST_ID_MARK"] = exam_rows::TestIdMark(test_id);
  page["SEND_DAT"] = time_row.send_dat;
  page["SHOW_RESULT"] = time_row.show_result;
  page["TEST_LONG"] = kTrialMinutes;
  // `ReadPaperFlags` is not called, so a trial neither creates the flags' table nor depends on
  // what it holds.
  page["SHOW_OPERATION_TIP"] = 0;
  page["ONCE_EXIT_TEST"] = 0;
  return page.process();
}

}  // namespace zavenko
