// One clause of a contest reading resource (zvdsreading_level2_controller.h).
#include "zavenko/pages/contest/zvdsreading_level2_controller.h"

#include <map>

#include "zavenko/pages/contest/contest_reading.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/training/reading_clauses.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {

ZAV_REGISTER_PAGE_CONTROLLER(ZvdsreadingLevel2Controller);
ZAV_REGISTER_PAGE_CONTROLLER(ZvdsreadingLevel2IfmController);

namespace {

// The clause id that stands for no clause.
constexpr int32_t kNoClause = -1;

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
  page["PRE_GO_HIDDEN"] = page_kit::kGoHidden;
  page["PRE_GO_CLAUSEID"] = kNoClause;
  page["NEXT_GO_HIDDEN"] = page_kit::kGoHidden;
  page["NEXT_GO_CLAUSEID"] = kNoClause;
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
  int32_t previous = kNoClause, next = kNoClause;
  const UnitListItem* found = nullptr;
  for (size_t i = 0; i < list.items.size(); ++i) {
    const UnitListItem& item = list.items[i];
    if (!found && item.item_id != clause_id) previous = item.item_id;
    const bool has_next = i + 1 < list.items.size();
    if (found && has_next) {
      next = item.item_id;
      break;
    }
    if (!found && item.item_id == clause_id) found = &item;
  }
  if (found) {
    const ClauseText text = FormatClauses(folder, list.data, {found}).front();
    page["CLAUSE_ID"] = found->item_id;
    page["CLAUSE_CONTENT"] = text.content;
    page["CLAUSE_REFTEXT"] = text.sentence.empty() ? found->content : text.sentence;
    page["IS_WAVURLEMPTY"] = found->play_url.empty() ? "true" : "false";
    page["CLAUSE_PLAYURL"] = contest::ResourceFileAddress(file_id, found->play_url);
    page["XML_DATA"] = list.data;
    page["RECORD_TIME"] = found->play_url.empty()
                              ? found->eval_second
                              : contest::ItemRecordSeconds(folder, found->play_url);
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
