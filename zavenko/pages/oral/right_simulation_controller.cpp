// The oral-practice home (right_simulation_controller.h).
#include "zavenko/pages/oral/right_simulation_controller.h"

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/oral/oral_modules.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/util/string_util.h"

namespace zavenko {

ZAV_REGISTER_PAGE_CONTROLLER(RightSimulationController);

namespace {

struct HomeTab {
  const char* module;
  const char* table;
  const sql::FieldDef* fields;
  int32_t unit_type;  // 0: every row of the table counts
  const char* list_page;
  const char* style;
  const char* cls;
};

// In the order the tabs stand and the first one with content is selected.
const HomeTab kHomeTabs[] = {
    {"M_04", "zav_partabccatalog", sql::zav_partabccatalog_def, oral::kPartAUnitType, "partA_list",
     "TD_STYLE_MFLD", "TD_CLASS_MFLD"},
    {"M_05", "zav_partabccatalog", sql::zav_partabccatalog_def, oral::kPartBUnitType, "partB_list",
     "TD_STYLE_JSBY", "TD_CLASS_JSBY"},
    {"M_06", "zav_partabccatalog", sql::zav_partabccatalog_def, oral::kPartCUnitType, "partC_list",
     "TD_STYLE_KTZW", "TD_CLASS_KTZW"},
    {oral::kMockExamModule, "zav_testcatalog", sql::zav_testcatalog_def, 0, "simulation_list",
     "TD_STYLE_MNKS", "TD_CLASS_MNKS"},
};
constexpr char kHidden[] = "display: none;";

// Whether the tab's table holds at least one row for it; false when there is no database or
// reading it fails.
bool TabHasContent(ZavRunner* runner, const HomeTab& tab) {
  bool found = false;
  page_kit::ReadPartially([&] {
    sql::Database* db = page_kit::OpenOrNull(runner->GetUserDb());
    if (!db) return;
    sql::TableHandle rows(db->getHandle(), tab.table, tab.fields);
    rows.open(AnsiToUtf8(tab.unit_type ? oral::PartUnitFilter(tab.unit_type) : "isDel <> 1"));
    found = rows.recordCount() >= 1;
  });
  return found;
}

}  // namespace

std::string RightSimulationController::render(const std::string&) {
  return RenderFor(templatePath, ZavRunner::Get());
}

std::string RightSimulationController::RenderFor(const std::string& template_path,
                                                 ZavRunner* runner) {
  tmpl::Template page(template_path);
  bool granted_any = false;
  bool selected = false;
  page["URL_ACTIVED"] = "";
  for (const HomeTab& tab : kHomeTabs) {
    const bool granted = oral::IsGranted(runner, tab.module);
    granted_any = granted_any || granted;
    // A tab whose module is not granted is never counted, and so never shown.
    const bool shown = granted && TabHasContent(runner, tab);
    const bool selects = shown && !selected;
    page[tab.style] = shown ? "" : kHidden;
    page[tab.cls] = selects ? "active" : "blnormal";
    if (selects) {
      page["URL_ACTIVED"] = tab.list_page;
      selected = true;
    }
  }
  page["MODULE_GRANTED"] = granted_any;
  page["HAS_CONTENT"] = selected;
  return page.process();
}

}  // namespace zavenko
