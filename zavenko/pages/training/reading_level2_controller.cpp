// Level 2 of text reading (reading_level2_controller.h).
#include "zavenko/pages/training/reading_level2_controller.h"

#include <map>
#include <vector>

#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/training/reading_clauses.h"
#include "zavenko/pages/training/unit_list_xml.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(ReadingLevel2Controller);
ZAV_REGISTER_PAGE_CONTROLLER(ReadingLevel2IfmController);

// The clause id that stands for no clause.
constexpr int32_t kNoClause = -1;
constexpr double kReadingFactor = 1.5;

}  // namespace

std::string ReadingLevel2Controller::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  tmpl::Template page(templatePath);
  page_kit::SetUnitQueryCells(page, params, ZavRunner::Get());
  page["CLAUSE_ID"] = params["cId"];
  return page.process();
}

std::string ReadingLevel2IfmController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  ZavRunner* runner = ZavRunner::Get();
  tmpl::Template page(templatePath);
  page["SHOW_ANIMAL"] = page_kit::IsPrimaryGradeName(runner ? runner->GetCurUserGradeName() : "");
  page["EVAL_STATE"] =
      page_kit::EvalStateOf(runner && runner->IsRealTimeEvalMode(), params["evalState"]);
  page["UNIT_ID"] = params["unitId"];
  page["UNIT_TYPE"] = params["unitType"];
  page["CLAUSE_ID"] = params["cId"];
  const int32_t clause_id = page_kit::ReadDecimal(params["cId"]);
  const int32_t unit_id = page_kit::ReadDecimal(params["unitId"]);
  const int32_t unit_type = page_kit::ReadDecimal(params["unitType"]);
  page["PRE_GO_HIDDEN"] = page_kit::kGoHidden;
  page["PRE_GO_CLAUSEID"] = kNoClause;
  page["NEXT_GO_HIDDEN"] = page_kit::kGoHidden;
  page["NEXT_GO_CLAUSEID"] = kNoClause;
  page["RECORD_TIME"] = 3;
  page["LESSON_NO"] = "";
  page["UNIT_NAME"] = "";
  page["IFLY_TRAINING_ENABLE"] = runner && runner->IsXfSpeechEvaluationForTrainingEnable();

  UnitList list;
  if (!runner || !LoadUnitList(runner->GetAppDir(), unit_type, unit_id, &list))
    return page.process();
  page["LESSON_NO"] = list.lesson_no;
  page["UNIT_NAME"] = list.unit_name;
  // The clause before is the last other item ahead of it; the one after is the next item,
  // the list's last included.
  int32_t previous = kNoClause, next = kNoClause;
  const UnitListItem* found = nullptr;
  for (const UnitListItem& item : list.items) {
    if (found) {
      next = item.item_id;
      break;
    }
    if (item.item_id == clause_id)
      found = &item;
    else
      previous = item.item_id;
  }
  if (found) {
    const std::string folder = page_kit::UnitFolderPath(runner->GetAppDir(), unit_type, unit_id);
    const ClauseText text = FormatClauses(folder, list.data, {found}).front();
    page["CLAUSE_ID"] = found->item_id;
    page["CLAUSE_CONTENT"] = text.content;
    page["CLAUSE_ANNOTATE"] = text.annotate;
    page["CLAUSE_PLAYURL"] = ItemPlayAddress(unit_type, unit_id, found->play_url);
    page["CLAUSE_REFTEXT"] = text.sentence.empty() ? found->content : text.sentence;
    page["XML_DATA"] = list.data;
    page["RECORD_TIME"] = RecordSeconds(kReadingFactor, UnitSoundSeconds(folder, found->play_url));
  }
  if (previous >= 0) {
    page["PRE_GO_HIDDEN"] = "";
    page["PRE_GO_CLAUSEID"] = previous;
  }
  if (next >= 0) {
    page["NEXT_GO_HIDDEN"] = "";
    page["NEXT_GO_CLAUSEID"] = next;
  }
  return page.process();
}

}  // namespace zavenko
