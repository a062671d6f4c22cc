// The reading and recitation frames of a unit (reading_ifm_controller.h).
#include "zavenko/pages/training/reading_ifm_controller.h"

#include <map>
#include <memory>

#include "zavenko/pages/training/reading_clauses.h"
#include "zavenko/pages/training/reading_unit_view.h"
#include "zavenko/pages/training/unit_frame.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {
namespace {

// Renders the reading and recitation frames through one procedure, RenderFrame, with a FrameKind
// saying how they differ. StartUnitFrame comes first and yields the unit's ids, which then find
// the shared ReadingUnitView that supplies title, play data and clause rows.
ZAV_REGISTER_PAGE_CONTROLLER(ReadingIfmController);
ZAV_REGISTER_PAGE_CONTROLLER(ReciteIfmController);

// Neighbours are text units, whatever the page's own unit type.
constexpr int32_t kTextUnit = 1;

struct FrameKind {
  int32_t action_type;   // the action the unit's result is kept under
  double record_factor;  // for the last item's recording time
};
// For a last sound of 4 seconds, reading allows 6 seconds and recitation 8.
constexpr FrameKind kReading = {1, 1.5};
constexpr FrameKind kRecite = {2, 2.0};

std::string RenderFrame(const std::string& template_path, const std::string& query,
                        const FrameKind& kind) {
  std::map<std::string, std::string> params = PageController::parseQueryString(query);
  ZavRunner* runner = ZavRunner::Get();
  tmpl::Template page(template_path);
  const UnitFrameIds unit = StartUnitFrame(page, params, runner, kind.action_type, kTextUnit);
  // Stays when no view is found; it equals the minimum that RecordSeconds gives.
  page["RECORD_TIME"] = 3;
  // The shared pointer keeps the view alive for this render even if the cache drops it meanwhile.
  // The view is const because other renders may hold the same one.
  const std::shared_ptr<const ReadingUnitView> view =
      runner ? FindReadingUnitView(runner->GetAppDir(), unit.unit_type, unit.unit_id) : nullptr;
  if (!view) return page.process();
  SetUnitTitleCells(page, view->lesson_no, view->unit_name);
  // Worked out here and not in the view, because the view serves both frames and their factors
  // differ.
  page["RECORD_TIME"] = RecordSeconds(kind.record_factor, view->last_sound_seconds);
  page["LIST_XMLDATA"] = view->play_json;
  tmpl::Loop rows;
  for (const ReadingClauseRow& clause : view->clauses) {
    tmpl::VarSet cells;
    cells["CLAUSE_ID"] = clause.id;
    cells["CLAUSE_CONTENT"] = clause.content;
    cells["CLAUSE_ANNOTATE"] = clause.annotate;
    // A clause marked as a block brings a line break with it; the others get an empty cell.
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
