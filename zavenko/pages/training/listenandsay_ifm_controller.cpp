// The listen-and-say frame of a unit (listenandsay_ifm_controller.h).
#include "zavenko/pages/training/listenandsay_ifm_controller.h"

#include <map>

#include "zavenko/pages/training/unit_frame.h"
#include "zavenko/pages/training/unit_list_xml.h"
#include "zavenko/pages/training/word_rows.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(ListenandsayIfmController);

// The result of a unit trained here is kept under this action.
constexpr int32_t kListenAndSay = 1;
// Neighbours are word units.
constexpr int32_t kWordUnit = 0;

}  // namespace

std::string ListenandsayIfmController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  ZavRunner* runner = ZavRunner::Get();
  tmpl::Template page(templatePath);
  const UnitFrameIds unit = StartUnitFrame(page, params, runner, kListenAndSay, kWordUnit);
  UnitList list;
  if (runner && LoadUnitList(runner->GetAppDir(), unit.unit_type, unit.unit_id, &list)) {
    SetUnitTitleCells(page, list.lesson_no, list.unit_name);
    SetWordRows(page, list, unit.unit_type, unit.unit_id, WordRowsForm());
  }
  return page.process();
}

}  // namespace zavenko
