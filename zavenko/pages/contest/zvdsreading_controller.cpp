// The reading task of a contest resource (zvdsreading_controller.h).
#include "zavenko/pages/contest/zvdsreading_controller.h"

#include <rapidjson/document.h>

#include <map>
#include <vector>

#include "zavenko/pages/contest/contest_reading.h"
#include "zavenko/pages/contest_rules.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/training/reading_clauses.h"
#include "zavenko/pages/training/right_playlist_controller.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {

// Fills the two pages of a reading task from the ids in the query: the outer page echoes them and
// adds the play list rows, while the frame loads the resource itself. There the ids lead to a
// ReadingResource, its fileId to the unit list on disk, and the list's items to entries of the
// JSON for the script. The items ahead of the last, closing one also become display rows. Cells
// with defaults are set before the list is loaded, so the frame still renders without it.
ZAV_REGISTER_PAGE_CONTROLLER(ZvdsreadingController);
ZAV_REGISTER_PAGE_CONTROLLER(ZvdsreadingIfmController);

namespace {

// The ids both pages echo: as the query's texts (the page escapes them) and as numbers.
void SetTaskCells(tmpl::Template& page, std::map<std::string, std::string>& params) {
  // operator[] adds an empty text for a key the query lacks, which is why params is not const
  // here.
  page["STAGE_ID"] = params["stageId"];
  page["ACTIVITY_ID"] = params["activityId"];
  page["RESGROUP_ID"] = params["resGroupId"];
  page["RES_ID"] = params["resId"];
  page["UPLOAD_AUDIO"] = page_kit::ReadDecimal(params["uploadAudio"]);
  page["SHOW_SCORE"] = page_kit::ReadDecimal(params["showScore"]);
}

}  // namespace

std::string ZvdsreadingController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  tmpl::Template page(templatePath);
  page["_CALLER_"] = params["caller"];
  SetTaskCells(page, params);
  page_kit::ReadPartially([&] { SetPlayListRows(page); });
  return page.process();
}

std::string ZvdsreadingIfmController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  ZavRunner* runner = ZavRunner::Get();
  tmpl::Template page(templatePath);
  page["SHOW_ANIMAL"] = page_kit::IsPrimaryGradeName(runner ? runner->GetCurUserGradeName() : "");
  SetTaskCells(page, params);
  page["PRE_GO_HIDDEN"] = page_kit::kGoHidden;
  page["PRE_GO_UNITID"] = 0;
  page["NEXT_GO_HIDDEN"] = page_kit::kGoHidden;
  page["NEXT_GO_UNITID"] = 0;
  const int32_t stage_id = page_kit::ReadDecimal(params["stageId"]);
  const int32_t activity_id = page_kit::ReadDecimal(params["activityId"]);
  const int32_t group_id = page_kit::ReadDecimal(params["resGroupId"]);
  const int32_t res_id = page_kit::ReadDecimal(params["resId"]);
  // Without a runner db stays null, and the joined lookup below is then not tried.
  sql::Database* db = runner ? runner->GetUserDb() : nullptr;

  // Each read fails alone: the others still show.
  bool joined = false;
  page_kit::ReadPartially([&] {
    page_kit::ActivityRecord activity;
    if (page_kit::OpenOrNull(db) &&
        page_kit::FindActivityRecord(db, page_kit::ContestTables::kCurrent, activity_id, stage_id,
                                     &activity))
      joined = activity.isJoined;
  });
  // joined starts false and changes only when a record is found, so a failed read shows the user
  // as not joined.
  page["IS_JOINED"] = joined;
  contest::ReadingResource resource;
  page_kit::ReadPartially(
      [&] { resource = contest::FindReadingResource(db, stage_id, group_id, res_id); });
  // The resource has to be read first, since its upload flag decides whether a last result is
  // looked up at all. The stage goes in negated, as FindGroupResults does for objId: stage 12 is
  // asked for as -12.
  page_kit::LastResult result;
  if (resource.upload)
    page_kit::ReadPartially(
        [&] { result = page_kit::FindLastResult(db, -stage_id, activity_id, group_id, res_id); });
  page["RESULT_SCORE"] = result.score;
  page["RESULT_UUID"] = result.uuid;
  // These cells get values before the early return below; the title, the list data and the
  // recording time are replaced once the list is loaded.
  page["OBJ_UNIT_SENDWAV"] = resource.upload ? "Y" : "N";
  page["DISP_TITLE"] = "";
  page["LIST_XMLDATA"] = "{}";
  page["RECORD_TIME"] = 3;
  page["FILE_ID"] = resource.fileId;

  std::string folder;
  UnitList list;
  if (!runner || !contest::LoadResourceList(runner->GetAppDir(), resource.fileId, &folder, &list))
    return page.process();
  page["DISP_TITLE"] = resource.groupName + " [" + resource.resName + "]";
  std::vector<const UnitListItem*> clauses;
  // Takes the items except the closing one. Writing i + 1 < size rather than i < size - 1 matters
  // for an empty list, where the unsigned subtraction would wrap. The pointers refer into
  // list.items, which must not change while they are used, and texts[i] then belongs to items[i].
  for (size_t i = 0; i + 1 < list.items.size(); ++i) clauses.push_back(&list.items[i]);
  const std::vector<ClauseText> texts = FormatClauses(folder, list.data, clauses);

  rapidjson::Document play(rapidjson::kObjectType);
  auto& allocator = play.GetAllocator();
  rapidjson::Value unit(rapidjson::kObjectType);
  unit.AddMember("unitId", res_id, allocator);
  unit.AddMember("data", page_kit::JsonString(list.data, allocator), allocator);
  rapidjson::Value items(rapidjson::kArrayType);
  tmpl::Loop rows;
  int32_t clause_seconds = 0;
  for (size_t i = 0; i < list.items.size(); ++i) {
    const UnitListItem& item = list.items[i];
    const bool closing = i + 1 == list.items.size();
    // An item without a sound gets 3 seconds; otherwise the time is worked out from its sound in
    // the resource's folder.
    const int32_t record_seconds =
        item.play_url.empty() ? 3 : contest::ItemRecordSeconds(folder, item.play_url);
    rapidjson::Value entry(rapidjson::kObjectType);
    entry.AddMember("itemId", item.item_id, allocator);
    entry.AddMember("playUrl",
                    page_kit::JsonString(
                        contest::ResourceFileAddress(resource.fileId, item.play_url), allocator),
                    allocator);
    entry.AddMember("isWavUrlEmpty", item.play_url.empty(), allocator);
    entry.AddMember("itemWavUrl", "", allocator);
    entry.AddMember("itemScore", 0.0, allocator);
    entry.AddMember("itemRecTime", record_seconds, allocator);
    // What the engine scores a clause against: its form sentence, or its own text.
    const bool has_sentence = !closing && !texts[i].sentence.empty();
    entry.AddMember(
        "refText", page_kit::JsonString(has_sentence ? texts[i].sentence : item.content, allocator),
        allocator);
    // PushBack moves entry and leaves it null, so its members have to be added before this; the
    // same holds for items and unit further down.
    items.PushBack(entry, allocator);
    if (closing) {
      // With a closing sound, the time is that sound's plus the eval_second of the clauses so far:
      // clauses of 4 and 6 seconds and a closing sound of 12 give 22. Without one, the closing
      // item's own eval_second counts.
      page["RECORD_TIME"] =
          item.play_url.empty() ? item.eval_second : record_seconds + clause_seconds;
      page["IS_WAVURLEMPTY"] = item.play_url.empty() ? "true" : "false";
      break;
    }
    // Reached by clauses only, so a list of five items gives five JSON entries but four rows, and
    // the closing item's eval_second is not in the sum.
    clause_seconds += item.eval_second;
    tmpl::VarSet cells;
    cells["CLAUSE_ID"] = item.item_id;
    cells["CLAUSE_CONTENT"] = texts[i].content;
    cells["CLAUSE_BREAK"] = item.is_block == "Y" ? "<br/>" : "";
    rows.push_back(std::move(cells));
  }
  unit.AddMember("items", items, allocator);
  play.AddMember("xml", unit, allocator);
  page["LIST_XMLDATA"] = page_kit::JsonForScript(play);
  page["CLAUSE_INFO"] = std::move(rows);
  return page.process();
}

}  // namespace zavenko
