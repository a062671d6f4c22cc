// One clause of a contest reading resource (zvdsreading_level2_controller.h).
#include "zavenko/pages/contest/zvdsreading_level2_controller.h"

#include <map>

#include "zavenko/pages/contest/contest_reading.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/training/level_two_frame.h"
#include "zavenko/pages/training/reading_clauses.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {

// Renders a single clause of a reading resource: the outer page echoes the query's ids, and the
// frame finds the clause in the resource's unit list and shows it with its neighbours. The stage,
// group and resource ids serve only to look up the names for the title, while fileId picks the
// files and cId the clause. Cells are first given defaults and then overwritten as more is found,
// so a missing list or clause still yields a page.
ZAV_REGISTER_PAGE_CONTROLLER(ZvdsreadingLevel2Controller);
ZAV_REGISTER_PAGE_CONTROLLER(ZvdsreadingLevel2IfmController);

namespace {

// Copies the ids as the query's own texts. CLAUSE_ID is provisional in the frame, which replaces
// it with the item's number once the clause is found.
void SetTaskTexts(tmpl::Template& page, std::map<std::string, std::string>& params) {
  page["STAGE_ID"] = params["stageId"];
  page["ACTIVITY_ID"] = params["activityId"];
  page["RESGROUP_ID"] = params["resGroupId"];
  page["RES_ID"] = params["resId"];
  page["FILE_ID"] = params["fileId"];
  page["CLAUSE_ID"] = params["cId"];
}

}  // namespace

std::string ZvdsreadingLevel2Controller::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  tmpl::Template page(templatePath);
  page["_CALLER_"] = params["caller"];
  SetTaskTexts(page, params);
  page["UPLOAD_AUDIO"] = page_kit::ReadDecimal(params["uploadAudio"]);
  page["SHOW_SCORE"] = page_kit::ReadDecimal(params["showScore"]);
  return page.process();
}

std::string ZvdsreadingLevel2IfmController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  ZavRunner* runner = ZavRunner::Get();
  tmpl::Template page(templatePath);
  page["SHOW_ANIMAL"] = page_kit::IsPrimaryGradeName(runner ? runner->GetCurUserGradeName() : "");
  SetTaskTexts(page, params);
  const int32_t stage_id = page_kit::ReadDecimal(params["stageId"]);
  const int32_t group_id = page_kit::ReadDecimal(params["resGroupId"]);
  const int32_t res_id = page_kit::ReadDecimal(params["resId"]);
  const int32_t clause_id = page_kit::ReadDecimal(params["cId"]);
  contest::ReadingResource resource;
  page_kit::ReadPartially([&] {
    resource = contest::FindReadingResource(runner ? runner->GetUserDb() : nullptr, stage_id,
                                            group_id, res_id);
  });
  // Both neighbours start as -1, so the cells exist even if the list cannot be loaded; the call at
  // the end sets them again from the list.
  page_kit::SetNeighbourCells(page, "CLAUSEID", -1, -1, 0);
  page["RECORD_TIME"] = 3;
  page["DISP_TITLE"] = "";

  // The folder is the one the query names; the lookup gives only the names.
  const std::string& file_id = params["fileId"];
  std::string folder;
  UnitList list;
  if (!runner || !contest::LoadResourceList(runner->GetAppDir(), file_id, &folder, &list))
    return page.process();
  page["DISP_TITLE"] = resource.groupName + " [" + resource.resName + "]";
  // The clause before is the last other item ahead of it; the one after is the next item,
  // never the closing one.
  const ItemNeighbours around = FindItemNeighbours(list.items, clause_id, false);
  // When no item has the asked id, the clause cells set here are skipped: CLAUSE_ID keeps the
  // query's text and RECORD_TIME stays 3.
  if (const UnitListItem* found = around.found) {
    // FormatClauses works on a list of clauses, so a list of one is passed and its single result
    // taken.
    const ClauseText text = FormatClauses(folder, list.data, {found}).front();
    page["CLAUSE_ID"] = found->item_id;
    page["CLAUSE_CONTENT"] = text.content;
    // The same choice as refText in the whole-resource frame: the form sentence if there is one,
    // else the item's own text.
    page["CLAUSE_REFTEXT"] = text.sentence.empty() ? found->content : text.sentence;
    page["IS_WAVURLEMPTY"] = found->play_url.empty() ? "true" : "false";
    page["CLAUSE_PLAYURL"] = contest::ResourceFileAddress(file_id, found->play_url);
    page["XML_DATA"] = list.data;
    // A clause without a sound gets its own eval_second here, whereas the whole-resource frame
    // writes a fixed 3 as that item's itemRecTime. With a sound, both use ItemRecordSeconds.
    page["RECORD_TIME"] = found->play_url.empty()
                              ? found->eval_second
                              : contest::ItemRecordSeconds(folder, found->play_url);
  }
  page_kit::SetNeighbourCells(page, "CLAUSEID", around.previous, around.next, 0);
  return page.process();
}

}  // namespace zavenko
