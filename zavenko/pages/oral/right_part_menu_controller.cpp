// The part menu panels (right_part_menu_controller.h).
#include "zavenko/pages/oral/right_part_menu_controller.h"

#include <memory>

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/oral/oral_modules.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/record_cells.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/util/grade_words.h"
#include "zavenko/util/string_util.h"

namespace zavenko {

ZAV_REGISTER_PAGE_CONTROLLER(RightPartAController);
ZAV_REGISTER_PAGE_CONTROLLER(RightPartBController);
ZAV_REGISTER_PAGE_CONTROLLER(RightPartCController);

namespace {

struct GradeTab {
  const char* key;
  const char* style;
  const char* cls;
};

// In the order the tabs stand and the first one with units is selected.
constexpr GradeTab kGradeTabs[] = {
    {"g10", "TD_STYLE_G10", "TD_CLASS_G10"},
    {"g11", "TD_STYLE_G11", "TD_CLASS_G11"},
    {"g12", "TD_STYLE_G12", "TD_CLASS_G12"},
};
constexpr int kTabCount = 3;
constexpr char kHidden[] = "display: none;";

}  // namespace

std::string RenderPartMenu(const std::string& template_path, int32_t unit_type, ZavRunner* runner) {
  tmpl::Template page(template_path);
  const bool granted = oral::IsGranted(runner, oral::ModuleOfPart(unit_type));
  page["MODULE_GRANTED"] = granted;
  if (!granted) {
    // No grade of a part the user may not open is offered.
    for (const GradeTab& tab : kGradeTabs) {
      page[tab.style] = kHidden;
      page[tab.cls] = "blnormal";
    }
    page["ID_GRADE_ACTIVED"] = "";
    return page.process();
  }
  return page_kit::RenderOrEmptyPage(page, [&] {
    bool has_units[kTabCount] = {false, false, false};
    if (sql::Database* db = page_kit::OpenOrNull(runner->GetUserDb())) {
      sql::TableHandle units(db->getHandle(), "zav_partabccatalog", sql::zav_partabccatalog_def);
      units.open(AnsiToUtf8(oral::PartUnitFilter(unit_type)));
      for (int i = 0; i < units.recordCount(); ++i) {
        sql::Record* row = units.getRecord(i);
        if (!row) continue;
        const std::string key = GradeKeyOf(page_kit::RecordText(row, "gradeName"));
        for (int t = 0; t < kTabCount; ++t)
          if (key == kGradeTabs[t].key) has_units[t] = true;
      }
    }
    const bool any = has_units[0] || has_units[1] || has_units[2];
    bool selected = false;
    for (int t = 0; t < kTabCount; ++t) {
      // Without units for any grade every tab is offered and the first is selected.
      const bool shown = !any || has_units[t];
      const bool selects = shown && !selected;
      page[kGradeTabs[t].style] = shown ? "" : kHidden;
      page[kGradeTabs[t].cls] = selects ? "active" : "blnormal";
      if (selects) {
        page["ID_GRADE_ACTIVED"] = kGradeTabs[t].key;
        selected = true;
      }
    }
  });
}

std::string RightPartAController::render(const std::string&) {
  return RenderPartMenu(templatePath, oral::kPartAUnitType, ZavRunner::Get());
}

std::string RightPartBController::render(const std::string&) {
  return RenderPartMenu(templatePath, oral::kPartBUnitType, ZavRunner::Get());
}

std::string RightPartCController::render(const std::string&) {
  return RenderPartMenu(templatePath, oral::kPartCUnitType, ZavRunner::Get());
}

}  // namespace zavenko
