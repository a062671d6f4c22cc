// The reading and recitation frames of a unit (reading_ifm_controller.h).
#include "zavenko/pages/training/reading_ifm_controller.h"

#include <map>
#include <memory>

#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/training/reading_clauses.h"
#include "zavenko/pages/training/reading_unit_view.h"
#include "zavenko/pages/training/training_lookups.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(ReadingIfmController);
ZAV_REGISTER_PAGE_CONTROLLER(ReciteIfmController);

// Neighbours are text units, whatever the page's own unit type.
constexpr int32_t kTextUnit = 1;

struct FrameKind {
  int32_t action_type;   // the action the unit's result is kept under
  double record_factor;  // for the last item's recording time
};
constexpr FrameKind kReading = {1, 1.5};
constexpr FrameKind kRecite = {2, 2.0};

std::string RenderFrame(const std::string& template_path, const std::string& query,
                        const FrameKind& kind) {
  std::map<std::string, std::string> params = PageController::parseQueryString(query);
  ZavRunner* runner = ZavRunner::Get();
  tmpl::Template page(template_path);
  page["SHOW_ANIMAL"] = page_kit::IsPrimaryGradeName(runner ? runner->GetCurUserGradeName() : "");
  // The frame shows no caller; the echoed `_CALLER_` goes unused.
  page_kit::SetUnitQueryCells(page, params, runner);
  page["IFLY_TRAINING_ENABLE"] = runner && runner->IsXfSpeechEvaluationForTrainingEnable();

  const int32_t unit_id = page_kit::ReadDecimal(params["unitId"]);
  const int32_t unit_type = page_kit::ReadDecimal(params["unitType"]);
  const int32_t obj_id = page_kit::ReadDecimal(params["objId"]);
  const int32_t book_type = page_kit::ReadDecimal(params["bookType"]);
  const int32_t book_id = page_kit::ReadDecimal(params["bookId"]);
  const int32_t lesson_id = page_kit::ReadDecimal(params["lessonId"]);
  const bool task_mode = obj_id > 0;

  std::string send_dat;
  page_kit::Neighbours neighbours;
  page_kit::LastResult result;
  // Each lookup fails alone: the others still show.
  if (runner && task_mode) {
    page_kit::ReadPartially([&] { send_dat = TaskSendDat(runner, obj_id); });
    page_kit::ReadPartially([&] {
      result = page_kit::FindLastResult(runner->GetUserDb(), obj_id, unit_id, unit_type,
                                        kind.action_type);
    });
  } else if (runner) {
    if (const BookTable* book = BookTableOf(book_type))
      page_kit::ReadPartially([&] {
        neighbours = BookUnitNeighbours(runner, *book, book_id, lesson_id, unit_id, kTextUnit);
      });
  }
  page["PRE_GO_HIDDEN"] = neighbours.previous > 0 ? "" : page_kit::kGoHidden;
  page["PRE_GO_UNITID"] = neighbours.previous;
  page["NEXT_GO_HIDDEN"] = neighbours.next > 0 ? "" : page_kit::kGoHidden;
  page["NEXT_GO_UNITID"] = neighbours.next;
  page["RESULT_SCORE"] = result.score;
  page["RESULT_UUID"] = result.uuid;
  page["OBJ_UNIT_SENDWAV"] = task_mode && send_dat == "Y" ? "Y" : "N";

  page["LESSON_NO"] = "";
  page["UNIT_NAME"] = "";
  page["DISP_TITLE"] = "";
  page["LIST_XMLDATA"] = "{}";
  page["RECORD_TIME"] = 3;
  const std::shared_ptr<const ReadingUnitView> view =
      runner ? FindReadingUnitView(runner->GetAppDir(), unit_type, unit_id) : nullptr;
  if (!view) return page.process();
  page["LESSON_NO"] = view->lesson_no;
  page["UNIT_NAME"] = view->unit_name;
  page["DISP_TITLE"] = view->lesson_no + " [" + view->unit_name + "]";
  page["RECORD_TIME"] = RecordSeconds(kind.record_factor, view->last_sound_seconds);
  page["LIST_XMLDATA"] = view->play_json;
  tmpl::Loop rows;
  for (const ReadingClauseRow& clause : view->clauses) {
    tmpl::VarSet cells;
    cells["CLAUSE_ID"] = clause.id;
    cells["CLAUSE_CONTENT"] = clause.content;
    cells["CLAUSE_ANNOTATE"] = clause.annotate;
    cells["CLAUSE_BREAK"] = clause.block ? "<br/>" : "";
    rows.push_back(std::move(cells));
  }
  page["CLAUSE_INFO"] = std::move(rows);
  return page.process();
}

}  // namespace

std::string ReadingIfmController::render(const std::string& query) {
  return RenderFrame(templatePath, query, kReading);
}

std::string ReciteIfmController::render(const std::string& query) {
  return RenderFrame(templatePath, query, kRecite);
}

}  // namespace zavenko
