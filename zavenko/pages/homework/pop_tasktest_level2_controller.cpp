// The timed homework test (pop_tasktest_level2_controller.h).
#include "zavenko/pages/homework/pop_tasktest_level2_controller.h"

#include <map>

#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/timed_test.h"
#include "zavenko/pages/training/training_lookups.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {
namespace {

// Assembles the timed test page from the query, the user database and the unit's files. Two
// separate guarded reads fetch the task's send setting and the last result, so a failure in one
// leaves the other's values intact. The section tree and schedule come last, read from the unit's
// place and written to the page by shared helpers.
ZAV_REGISTER_PAGE_CONTROLLER(PopTasktestLevel2Controller);

// Set on a homework test's unit id, so that its takes and scores are told from a unit's.
constexpr int32_t kTestMark = 0x20000000;

// A test's result is kept under action type 0, whatever the caller asked for.
constexpr int32_t kTestActionType = 0;

}  // namespace

std::string PopTasktestLevel2Controller::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  const std::string caller = params["caller"];
  const std::string unit_id_text = params["unitId"], unit_type_text = params["unitType"];
  const std::string mode_text = params["mode"], obj_id_text = params["objId"];
  const std::string action_type = params["actionType"];
  tmpl::Template page(templatePath);
  const int32_t unit_id = page_kit::ReadDecimal(unit_id_text);
  const int32_t unit_type = page_kit::ReadDecimal(unit_type_text);
  const int32_t mode = page_kit::ReadDecimal(mode_text);
  const int32_t obj_id = page_kit::ReadDecimal(obj_id_text);
  ZavRunner* runner = ZavRunner::Get();

  std::string send_dat;
  // If the read throws, send_dat stays empty and the page gets "N" below.
  if (obj_id > 0) page_kit::ReadPartially([&] { send_dat = TaskSendDat(runner, obj_id); });
  page["_CALLER_"] = caller;
  page["UNIT_ID"] = unit_id;
  page["UNIT_TYPE"] = unit_type;
  page["MODE"] = mode;
  page["OBJ_ID"] = obj_id;
  page["ACTION_TYPE"] = action_type;
  // Only the exact text "Y" on a real task turns sending on; && binds before ?:, so both
  // conditions guard the "Y".
  page["OBJ_UNIT_SENDWAV"] = obj_id > 0 && send_dat == "Y" ? "Y" : "N";
  // The mark is OR-ed in, so unit 5 becomes 536870917. UNIT_ID above and the result lookup below
  // keep the unmarked id.
  page["TEST_ID_MARK"] = static_cast<int32_t>(unit_id | kTestMark);
  page["IFLY_ACTIVITY_ENABLE"] = runner && runner->IsXfSpeechEvaluationForActivityEnable();

  page_kit::LastResult last;
  // Runs even for obj_id 0 and without a runner, when it passes a null database. The lookup uses
  // kTestActionType, although ACTION_TYPE echoes the caller's text.
  page_kit::ReadPartially([&] {
    last = page_kit::FindLastResult(runner ? runner->GetUserDb() : nullptr, obj_id, unit_id,
                                    unit_type, kTestActionType);
  });
  page["RESULT_SCORE"] = last.score;
  page["RESULT_UUID"] = last.uuid;

  // Without a runner the place is built from an empty application folder.
  const page_kit::TimedTest test = page_kit::ReadTimedTest(page_kit::UnitTimedTestPlace(
      runner ? runner->GetAppDir() : std::string(), unit_type, unit_id));
  page_kit::SetTimedTestCells(page, test);
  return page.process();
}

}  // namespace zavenko
