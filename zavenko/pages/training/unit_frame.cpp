// The head of the unit frames (unit_frame.h).
#include "zavenko/pages/training/unit_frame.h"

#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/training/training_lookups.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {

UnitFrameIds StartUnitFrame(tmpl::Template& page, std::map<std::string, std::string>& params,
                            ZavRunner* runner, int32_t action_type, int32_t neighbour_type) {
  page["SHOW_ANIMAL"] = page_kit::IsPrimaryGradeName(runner ? runner->GetCurUserGradeName() : "");
  // The frame shows no caller; the echoed `_CALLER_` goes unused.
  page_kit::SetUnitQueryCells(page, params, runner);
  page["IFLY_TRAINING_ENABLE"] = runner && runner->IsXfSpeechEvaluationForTrainingEnable();

  UnitFrameIds ids;
  ids.unit_id = page_kit::ReadDecimal(params["unitId"]);
  ids.unit_type = page_kit::ReadDecimal(params["unitType"]);
  const int32_t obj_id = page_kit::ReadDecimal(params["objId"]);
  const int32_t book_type = page_kit::ReadDecimal(params["bookType"]);
  const int32_t book_id = page_kit::ReadDecimal(params["bookId"]);
  const int32_t lesson_id = page_kit::ReadDecimal(params["lessonId"]);
  const bool task_mode = obj_id > 0;

  std::string send_dat;
  page_kit::Neighbours neighbours;
  page_kit::LastResult result;
  if (runner && task_mode) {
    page_kit::ReadPartially([&] { send_dat = TaskSendDat(runner, obj_id); });
    page_kit::ReadPartially([&] {
      result = page_kit::FindLastResult(runner->GetUserDb(), obj_id, ids.unit_id, ids.unit_type,
                                        action_type);
    });
  } else if (runner) {
    if (const BookTable* book = BookTableOf(book_type))
      page_kit::ReadPartially([&] {
        neighbours =
            BookUnitNeighbours(runner, *book, book_id, lesson_id, ids.unit_id, neighbour_type);
      });
  }
  page_kit::SetNeighbourCells(page, "UNITID", neighbours.previous, neighbours.next, 1);
  page["RESULT_SCORE"] = result.score;
  page["RESULT_UUID"] = result.uuid;
  page["OBJ_UNIT_SENDWAV"] = task_mode && send_dat == "Y" ? "Y" : "N";
  page["LESSON_NO"] = "";
  page["UNIT_NAME"] = "";
  page["DISP_TITLE"] = "";
  page["LIST_XMLDATA"] = "{}";
  return ids;
}

void SetUnitTitleCells(tmpl::Template& page, const std::string& lesson_no,
                       const std::string& unit_name) {
  page["LESSON_NO"] = lesson_no;
  page["UNIT_NAME"] = unit_name;
  page["DISP_TITLE"] = lesson_no + " [" + unit_name + "]";
}

}  // namespace zavenko
