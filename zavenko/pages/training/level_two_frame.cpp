// The head and the neighbours of the level-2 frames (level_two_frame.h).
#include "zavenko/pages/training/level_two_frame.h"

#include "zavenko/pages/page_kit.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {

bool StartLevelTwoFrame(tmpl::Template& page, std::map<std::string, std::string>& params,
                        ZavRunner* runner, const std::string& kind, const char* id_param,
                        LevelTwoFrame* frame) {
  page["SHOW_ANIMAL"] = page_kit::IsPrimaryGradeName(runner ? runner->GetCurUserGradeName() : "");
  page["EVAL_STATE"] =
      page_kit::EvalStateOf(runner && runner->IsRealTimeEvalMode(), params["evalState"]);
  page["UNIT_ID"] = params["unitId"];
  page["UNIT_TYPE"] = params["unitType"];
  page[kind + "_ID"] = params[id_param];
  frame->item_id = page_kit::ReadDecimal(params[id_param]);
  frame->unit_id = page_kit::ReadDecimal(params["unitId"]);
  frame->unit_type = page_kit::ReadDecimal(params["unitType"]);
  page_kit::SetNeighbourCells(page, kind + "ID", -1, -1, 0);
  page["LESSON_NO"] = "";
  page["UNIT_NAME"] = "";
  page["IFLY_TRAINING_ENABLE"] = runner && runner->IsXfSpeechEvaluationForTrainingEnable();
  if (!runner || !LoadUnitList(runner->GetAppDir(), frame->unit_type, frame->unit_id, &frame->list))
    return false;
  page["LESSON_NO"] = frame->list.lesson_no;
  page["UNIT_NAME"] = frame->list.unit_name;
  return true;
}

ItemNeighbours FindItemNeighbours(const std::vector<UnitListItem>& items, int32_t id,
                                  bool closing_item_is_neighbour) {
  ItemNeighbours around;
  for (size_t i = 0; i < items.size(); ++i) {
    const UnitListItem& item = items[i];
    if (around.found) {
      if (closing_item_is_neighbour || i + 1 < items.size()) around.next = item.item_id;
      break;
    }
    if (item.item_id == id)
      around.found = &item;
    else
      around.previous = item.item_id;
  }
  return around;
}

}  // namespace zavenko
