// Level 2 of the listen-and-say training (listenandsay_level2_controller.h).
#include "zavenko/pages/training/listenandsay_level2_controller.h"

#include <map>

#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/training/level_two_frame.h"
#include "zavenko/pages/training/word_rows.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(ListenandsayLevel2Controller);
ZAV_REGISTER_PAGE_CONTROLLER(ListenandsayLevel2IfmController);

}  // namespace

std::string ListenandsayLevel2Controller::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  tmpl::Template page(templatePath);
  page_kit::SetUnitQueryCells(page, params, ZavRunner::Get());
  page["WORD_ID"] = params["wId"];
  return page.process();
}

std::string ListenandsayLevel2IfmController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  ZavRunner* runner = ZavRunner::Get();
  tmpl::Template page(templatePath);
  LevelTwoFrame frame;
  if (StartLevelTwoFrame(page, params, runner, "WORD", "wId", &frame))
    SetLevelTwoWord(page, frame.list, frame.unit_type, frame.unit_id, frame.item_id);
  return page.process();
}

}  // namespace zavenko
