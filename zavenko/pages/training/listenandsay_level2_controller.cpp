// Level 2 of the listen-and-say training (listenandsay_level2_controller.h).
#include "zavenko/pages/training/listenandsay_level2_controller.h"

#include <map>

#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/training/unit_list_xml.h"
#include "zavenko/pages/training/word_rows.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(ListenandsayLevel2Controller);
ZAV_REGISTER_PAGE_CONTROLLER(ListenandsayLevel2IfmController);

// The word id that stands for no word.
constexpr int32_t kNoWord = -1;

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
  page["SHOW_ANIMAL"] = page_kit::IsPrimaryGradeName(runner ? runner->GetCurUserGradeName() : "");
  page["EVAL_STATE"] =
      page_kit::EvalStateOf(runner && runner->IsRealTimeEvalMode(), params["evalState"]);
  page["UNIT_ID"] = params["unitId"];
  page["UNIT_TYPE"] = params["unitType"];
  page["WORD_ID"] = params["wId"];
  const int32_t word_id = page_kit::ReadDecimal(params["wId"]);
  const int32_t unit_id = page_kit::ReadDecimal(params["unitId"]);
  const int32_t unit_type = page_kit::ReadDecimal(params["unitType"]);
  page["PRE_GO_HIDDEN"] = page_kit::kGoHidden;
  page["PRE_GO_WORDID"] = kNoWord;
  page["NEXT_GO_HIDDEN"] = page_kit::kGoHidden;
  page["NEXT_GO_WORDID"] = kNoWord;
  page["LESSON_NO"] = "";
  page["UNIT_NAME"] = "";
  page["IFLY_TRAINING_ENABLE"] = runner && runner->IsXfSpeechEvaluationForTrainingEnable();

  UnitList list;
  if (runner && LoadUnitList(runner->GetAppDir(), unit_type, unit_id, &list)) {
    page["LESSON_NO"] = list.lesson_no;
    page["UNIT_NAME"] = list.unit_name;
    SetLevelTwoWord(page, list, unit_type, unit_id, word_id);
  }
  return page.process();
}

}  // namespace zavenko
