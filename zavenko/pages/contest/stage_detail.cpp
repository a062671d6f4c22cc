// The stage details (stage_detail.h).
#include "zavenko/pages/contest/stage_detail.h"

#include <map>

#include "zavenko/pages/page_kit.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/util/time_text.h"

namespace zavenko {
namespace contest {

using page_kit::ContestTables;

// Fills the detail page of one stage from its activity record and its stage information, for the
// current or the past tables. Values that both sources influence are held in locals, and a closing
// step turns them into the action and id cells once the reading is over. Without a database that
// step runs on the defaults alone and the page is still rendered. The status and the join flag are
// written only for the current tables.
std::string RenderStageDetail(const std::string& template_path, const std::string& query,
                              ZavRunner* runner, ContestTables tables) {
  std::map<std::string, std::string> params = PageController::parseQueryString(query);
  const int32_t activity_id = page_kit::ReadDecimal(params["activityId"]);
  const int32_t stage_id = page_kit::ReadDecimal(params["stageId"]);
  if (activity_id < 0 || stage_id < 0) return "";
  const bool current = tables == ContestTables::kCurrent;
  tmpl::Template page(template_path);
  page_kit::StageRecord stage;
  // Starts as type 1, so a stage without an activity record goes through the same branch as a type
  // 1 activity: its first address becomes the still empty stage_url and the second action is
  // cleared.
  int32_t activity_type = 1;
  std::string stage_url;
  page["STAGE_HAS_PIC"] = false;
  page["STAGE_IMG_LOCAL"] = "";
  page["STAGE_IMG_WEB"] = "";
  // Captures by reference and must run last on each path, since it reads what the lookups leave in
  // stage, activity_type and stage_url; called earlier it would write the defaults.
  auto finish = [&] {
    // A type 1 activity has one action, the record's own url, which replaces the address from the
    // stage information; the first caption stays.
    if (activity_type == 1) {
      stage.actionOneUrl = stage_url;
      stage.actionTwoTitle.clear();
      stage.actionTwoUrl.clear();
    }
    page["ACTION_ONE_URL"] = page_kit::LinkableActionAddress(stage.actionOneUrl);
    page["ACTION_TWO_URL"] = page_kit::LinkableActionAddress(stage.actionTwoUrl);
    page["ACTION_ONE_TITLE"] = stage.actionOneTitle;
    page["ACTION_TWO_TITLE"] = stage.actionTwoTitle;
    page["STAGE_ID"] = stage_id;
    page["ACTIVITY_ID"] = activity_id;
  };
  sql::Database* db = runner ? page_kit::OpenOrNull(runner->GetUserDb()) : nullptr;
  if (!db) {
    finish();
    return page.process();
  }
  return page_kit::RenderOrEmptyPage(page, [&] {
    page_kit::ActivityRecord record;
    const bool found = page_kit::FindActivityRecord(db, tables, activity_id, stage_id, &record);
    // The joined state is asked for only when the record was found, so an unknown stage never
    // counts as joined.
    const bool joined = found && runner->IsUserJoined(activity_id, stage_id);
    if (found) {
      if (current) page["STAGE_STATUS"] = record.status;
      page["STAGE_STATUSDESC"] = record.statusDesc;
      page["STAGE_NAME"] = record.name;
      page["STAGE_ORGANIZER"] = record.organizer;
      page["STAGE_TIMELINE"] =
          FormatMillisDate(record.startTime) + "-" + FormatMillisDate(record.endTime);
      page["STAGE_STAGEDESC"] = record.description;
      page["STAGE_IS_HOT"] = record.isHot;
      page["STATE_BELONG_TYPE"] = record.belongType;
      page["STAGE_IS_JOINED"] = joined;
      activity_type = record.activityType;
      stage_url = record.url;
      if (!record.img.empty()) {
        const page_kit::CachedPicture picture =
            page_kit::FindCachedPicture(runner->GetAppDir(), page_kit::PictureFamily::kStage,
                                        record.img, runner->GetServerUrl());
        page["STAGE_HAS_PIC"] = picture.has_pic;
        page["STAGE_IMG_LOCAL"] = picture.local;
        page["STAGE_IMG_WEB"] = picture.web;
      }
    }
    page_kit::FindStageRecord(db, tables, stage_id, &stage);
    // Has to follow FindStageRecord, because the rule reads the group list that it fills in.
    if (found && current) {
      // The join button of the page: the list's rule for this stage.
      const bool open = page_kit::StageOpenToUser(
          record.status, record.activityType, record.cityId, stage.resGroupList,
          page_kit::GradeKeyOf(runner->GetCurUserGradeName()), runner->GetCurUserCityId());
      page["STAGE_COULD_JOIN"] = page_kit::JoinStateOf(joined, open).mayJoin ? 1 : 0;
    }
    finish();
  });
}

}  // namespace contest
}  // namespace zavenko
