// Level 2 of text reading (reading_level2_controller.h).
#include "zavenko/pages/training/reading_level2_controller.h"

#include <map>

#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/training/level_two_frame.h"
#include "zavenko/pages/training/reading_clauses.h"
#include "zavenko/pages/training/unit_list_xml.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {
namespace {

// Renders reading one clause at a time. The outer page copies the query's unit values and clause
// id into cells. The frame loads the unit's list through StartLevelTwoFrame, finds the clause and
// its neighbours in it, and formats that single clause against the unit's form.
ZAV_REGISTER_PAGE_CONTROLLER(ReadingLevel2Controller);
ZAV_REGISTER_PAGE_CONTROLLER(ReadingLevel2IfmController);

// A clause whose sound lasts 4 seconds may be recorded for 6.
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
  // Set before the frame is started, so that a page returned early has a recording time too.
  page["RECORD_TIME"] = 3;
  // Owns the unit list; the found item points into it, so the frame must outlive its use.
  LevelTwoFrame frame;
  if (!StartLevelTwoFrame(page, params, runner, "CLAUSE", "cId", &frame)) return page.process();
  // The clause before is the last other item ahead of it; the one after is the next item,
  // the list's last included.
  const ItemNeighbours around = FindItemNeighbours(frame.list.items, frame.item_id);
  // An id that is not in the list leaves the clause cells unset, but the neighbour cells below are
  // still filled.
  if (const UnitListItem* found = around.found) {
    const std::string folder =
        page_kit::UnitFolderPath(runner->GetAppDir(), frame.unit_type, frame.unit_id);
    // One item in gives exactly one text out, so front() is valid. The text is copied because the
    // returned vector ends with this statement.
    const ClauseText text = FormatClauses(folder, frame.list.data, {found}).front();
    page["CLAUSE_ID"] = found->item_id;
    page["CLAUSE_CONTENT"] = text.content;
    page["CLAUSE_ANNOTATE"] = text.annotate;
    page["CLAUSE_PLAYURL"] = ItemPlayAddress(frame.unit_type, frame.unit_id, found->play_url);
    // Without a form sentence the learner is scored against the clause's own text.
    page["CLAUSE_REFTEXT"] = text.sentence.empty() ? found->content : text.sentence;
    page["XML_DATA"] = frame.list.data;
    page["RECORD_TIME"] = RecordSeconds(kReadingFactor, UnitSoundSeconds(folder, found->play_url));
  }
  page_kit::SetNeighbourCells(page, "CLAUSEID", around.previous, around.next, 0);
  return page.process();
}

}  // namespace zavenko
