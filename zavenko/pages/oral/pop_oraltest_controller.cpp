// The oral test pop-up (pop_oraltest_controller.h).
#include "zavenko/pages/oral/pop_oraltest_controller.h"

#include <map>

#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/oral/oral_test_unit.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/record_cells.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(PopOraltestController);

constexpr char kNoPreview[] = "images/poser1.jpg";

}  // namespace

std::string PopOraltestController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  const std::string caller = params["caller"];
  const std::string unit_id_text = params["unitId"], unit_type_text = params["unitType"];
  tmpl::Template page(templatePath);
  const int32_t unit_id = page_kit::ReadDecimal(unit_id_text);
  const int32_t unit_type = page_kit::ReadDecimal(unit_type_text);
  ZavRunner* runner = ZavRunner::Get();
  page["_CALLER_"] = caller;
  page["UNIT_ID"] = unit_id_text;
  page["UNIT_TYPE"] = unit_type_text;

  // A catalogue that cannot be read leaves the name unset; the unit's own files still show.
  page_kit::ReadPartially([&] {
    sql::Database* db = runner ? page_kit::OpenOrNull(runner->GetUserDb()) : nullptr;
    if (!db) return;
    sql::TableHandle table(db->getHandle(), "zav_partabccatalog", sql::zav_partabccatalog_def);
    table.open("unitId == " + std::to_string(unit_id) + " AND isDel <> 1");
    if (sql::Record* row = table.recordCount() > 0 ? table.getTopRecord() : nullptr)
      page["UNIT_NAME"] = page_kit::RecordText(row, "unitName");
  });

  const page_kit::TimedTest test =
      oral_test::ReadOralTestUnit(runner ? runner->GetAppDir() : std::string(), unit_type, unit_id);
  page["TEST_ERROR"] = oral_test::OralTestErrorText(test);
  if (test.loaded) {
    // A preview outside the unit's folder is no preview of this unit.
    const std::string preview = page_kit::UnitFileAddress(unit_type, unit_id, test.preview);
    page["PREVIEW_IMG_URL"] = preview.empty() ? std::string(kNoPreview) : preview;
    if (test.names_answer) page["ANSWER_URL"] = test.answer_url;
    page["TOTAL_SCORE"] = test.total_score;
  }
  page["JSON_ZNODES"] = test.json_item_scores;
  return page.process();
}

}  // namespace zavenko
