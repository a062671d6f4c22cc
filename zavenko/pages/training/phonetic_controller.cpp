// The phonetic training pages (phonetic_controller.h).
#include "zavenko/pages/training/phonetic_controller.h"

#include <map>

#include "zavenko/db/schema.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/training/training_lookups.h"
#include "zavenko/pages/training/unit_list_xml.h"
#include "zavenko/pages/training/word_rows.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {
namespace {

// Renders the outer pages and inner frames of phonetic training. The outer pages copy query values
// into their cells and add only the evaluation state. The unit frame turns the ids into numbers,
// then reads either the task's last result or the neighbouring units of the book, and finally
// lists the unit's words from its unit list. The word frame needs only that list. Cells get their
// defaults before a lookup can fail, so an early end still gives a filled page.
ZAV_REGISTER_PAGE_CONTROLLER(PopPhoneticController);
ZAV_REGISTER_PAGE_CONTROLLER(PopPhoneticIfmController);
ZAV_REGISTER_PAGE_CONTROLLER(PopPhoneticLevel2Controller);
ZAV_REGISTER_PAGE_CONTROLLER(PopPhoneticLevel2IfmController);

// A phonetic unit's result is kept as a listen-and-say one.
constexpr int32_t kListenAndSay = 1;
// Neighbours are looked up among units of this type, whatever unitType the query carries.
constexpr int32_t kWordUnit = 0;
// Fills the previous and next word ids until a word has been looked up.
constexpr int32_t kNoWord = -1;
const BookTable kPhoneticBooks = {"zav_phoneticcatalog", sql::zav_phoneticcatalog_def};

// A missing runner counts as not being in real-time mode; the query's own value is passed along in
// either case.
int EvalState(ZavRunner* runner, const std::string& query_eval_state) {
  return page_kit::EvalStateOf(runner && runner->IsRealTimeEvalMode(), query_eval_state);
}

}  // namespace

// Values go on as the text they came in. A parameter missing from the query becomes "", because
// operator[] of the map creates an empty entry.
std::string PopPhoneticController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  tmpl::Template page(templatePath);
  page["EVAL_STATE"] = EvalState(ZavRunner::Get(), params["evalState"]);
  page["_CALLER_"] = params["caller"];
  page["UNIT_ID"] = params["unitId"];
  page["UNIT_TYPE"] = params["unitType"];
  page["OBJ_ID"] = params["objId"];
  page["BOOK_ID"] = params["bookId"];
  page["LESSON_ID"] = params["lessonId"];
  return page.process();
}

// Passes on the word id "wId" in place of the task, book and lesson ids of the unit page.
std::string PopPhoneticLevel2Controller::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  tmpl::Template page(templatePath);
  page["EVAL_STATE"] = EvalState(ZavRunner::Get(), params["evalState"]);
  page["_CALLER_"] = params["caller"];
  page["UNIT_ID"] = params["unitId"];
  page["UNIT_TYPE"] = params["unitType"];
  page["WORD_ID"] = params["wId"];
  return page.process();
}

// An objId above 0 selects task mode, which reads the send flag and the last result; otherwise the
// book's neighbours are read. The word rows are added afterwards in both modes.
std::string PopPhoneticIfmController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  ZavRunner* runner = ZavRunner::Get();
  tmpl::Template page(templatePath);
  page["SHOW_ANIMAL"] = page_kit::IsPrimaryGradeName(runner ? runner->GetCurUserGradeName() : "");
  page["EVAL_STATE"] = EvalState(runner, params["evalState"]);
  page["UNIT_ID"] = params["unitId"];
  page["UNIT_TYPE"] = params["unitType"];
  page["OBJ_ID"] = params["objId"];
  page["BOOK_ID"] = params["bookId"];
  page["LESSON_ID"] = params["lessonId"];
  // The cells above keep the query's text; these numbers serve the lookups only.
  const int32_t unit_id = page_kit::ReadDecimal(params["unitId"]);
  const int32_t unit_type = page_kit::ReadDecimal(params["unitType"]);
  const int32_t obj_id = page_kit::ReadDecimal(params["objId"]);
  const int32_t book_id = page_kit::ReadDecimal(params["bookId"]);
  const int32_t lesson_id = page_kit::ReadDecimal(params["lessonId"]);
  const bool task_mode = obj_id > 0;
  // Starts with no neighbours, ids 0 and 0; only training from the book replaces them below.
  page_kit::SetNeighbourCells(page, "UNITID", 0, 0, 1);

  std::string send_dat;
  page_kit::LastResult result;
  if (runner && task_mode) {
    // The two task reads are wrapped separately, so one that fails does not take the other with
    // it.
    page_kit::ReadPartially([&] { send_dat = TaskSendDat(runner, obj_id); });
    page_kit::ReadPartially([&] {
      result =
          page_kit::FindLastResult(runner->GetUserDb(), obj_id, unit_id, unit_type, kListenAndSay);
    });
  } else if (runner) {
    // The phonetic book is the page's one catalogue: an error reading it leaves no page.
    page_kit::Neighbours neighbours;
    if (!page_kit::ReadPartially([&] {
          neighbours =
              BookUnitNeighbours(runner, kPhoneticBooks, book_id, lesson_id, unit_id, kWordUnit);
        }))
      return "";
    page_kit::SetNeighbourCells(page, "UNITID", neighbours.previous, neighbours.next, 1);
  }
  // Outside a task, or when no result could be read, these are the values of a default LastResult.
  page["RESULT_SCORE"] = result.score;
  page["RESULT_UUID"] = result.uuid;
  // "Y" needs both task mode and a flag of exactly "Y"; an unread flag is "" and gives "N".
  page["OBJ_UNIT_SENDWAV"] = task_mode && send_dat == "Y" ? "Y" : "N";
  // Title and play data for a unit whose list cannot be loaded; "{}" keeps the data a valid empty
  // object.
  page["DISP_TITLE"] = "";
  page["LIST_XMLDATA"] = "{}";
  UnitList list;
  if (runner && LoadUnitList(runner->GetAppDir(), unit_type, unit_id, &list)) {
    // Lesson number "3", lesson name "Vowels" and unit name "Part A" give "3-Vowels [Part A]".
    page["DISP_TITLE"] = list.lesson_no + "-" + list.lesson_name + " [" + list.unit_name + "]";
    WordRowsForm form;
    form.phonetic_styles = true;
    SetWordRows(page, list, unit_type, unit_id, form);
  }
  return page.process();
}

std::string PopPhoneticLevel2IfmController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  ZavRunner* runner = ZavRunner::Get();
  tmpl::Template page(templatePath);
  page["SHOW_ANIMAL"] = page_kit::IsPrimaryGradeName(runner ? runner->GetCurUserGradeName() : "");
  page["EVAL_STATE"] = EvalState(runner, params["evalState"]);
  page["UNIT_ID"] = params["unitId"];
  page["UNIT_TYPE"] = params["unitType"];
  page["WORD_ID"] = params["wId"];
  const int32_t word_id = page_kit::ReadDecimal(params["wId"]);
  const int32_t unit_id = page_kit::ReadDecimal(params["unitId"]);
  const int32_t unit_type = page_kit::ReadDecimal(params["unitType"]);
  // Both links start hidden and without a word, and must be set before the early return below.
  page["PRE_GO_HIDDEN"] = page_kit::kGoHidden;
  page["PRE_GO_WORDID"] = kNoWord;
  page["NEXT_GO_HIDDEN"] = page_kit::kGoHidden;
  page["NEXT_GO_WORDID"] = kNoWord;
  UnitList list;
  if (!runner || !LoadUnitList(runner->GetAppDir(), unit_type, unit_id, &list))
    return page.process();
  // Receives the page with its defaults already in place, along with the whole list, so that the
  // chosen word can be found by word_id.
  SetLevelTwoWord(page, list, unit_type, unit_id, word_id);
  return page.process();
}

}  // namespace zavenko
