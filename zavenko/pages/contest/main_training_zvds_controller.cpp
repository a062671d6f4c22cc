// The training home of a contest stage and its group frame (main_training_zvds_controller.h).
#include "zavenko/pages/contest/main_training_zvds_controller.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "zavenko/pages/contest_rules.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/json_text.h"
#include "zavenko/util/string_util.h"

namespace zavenko {

// Builds two pages, one framed in the other: the first render picks the groups of a stage that the
// user may train, the second shows the resources of one group. They share no state; the first
// writes the activity, stage and group ids into each frame address, and the second reads them back
// from its query. The second collects its values in locals with defaults, so its closing cells are
// filled even when there is no database or stage record.
ZAV_REGISTER_PAGE_CONTROLLER(MainTrainingZvdsController);
ZAV_REGISTER_PAGE_CONTROLLER(MainTrainingZvdsIfmController);

namespace {

// Whether a resGroupList text is a JSON array, an empty one included: only then can the user
// have no group of their grade.
bool IsGroupArray(const std::string& text) {
  // An empty text fails without being parsed. "[]" passes and "{}" does not, and the first render
  // depends on the difference: "[]" makes it say that the user has no group, "{}" leaves that flag
  // alone.
  if (text.empty()) return false;
  rapidjson::Document doc;
  return ParseJsonText(text, doc) && doc.IsArray();
}

// Empty and "all" both stand for every city. Otherwise whole entries are compared: with "12,15"
// the city "15" is listed and "1" is not, where a substring search would admit it.
bool CityListed(const std::string& city_ids, const std::string& user_city) {
  if (city_ids.empty() || city_ids == "all") return true;
  for (const std::string& city : SplitString(city_ids, ",", false))
    if (city == user_city) return true;
  return false;
}

// The name the frame gives a resource's download: the file name of its resPath (at most 259
// characters) without its extension, unless a blank follows the last dot; "" when that is no
// plain file name, so that no download or folder is named after it.
std::string FrameFileId(const std::string& res_path) {
  // The cut comes first, so the dot is looked for only in what is kept. "Unit 3.zip" gives "Unit
  // 3", its blank standing before the dot, while "No. 3" stays whole.
  std::string name = GetFileName(res_path).substr(0, 259);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && name.find(' ', dot) == std::string::npos) name.resize(dot);
  return IsPlainFileName(name) ? name : "";
}

std::string OneDecimal(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

}  // namespace

std::string MainTrainingZvdsController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  const int32_t activity_id = page_kit::ReadDecimal(params["activityId"]);
  const int32_t stage_id = page_kit::ReadDecimal(params["stageId"]);
  if (activity_id < 0 || stage_id < 0) return std::string();
  tmpl::Template page(templatePath);
  ZavRunner* runner = ZavRunner::Get();
  const std::string grade_key = page_kit::GradeKeyOf(runner ? runner->GetCurUserGradeName() : "");
  std::string tips;
  // has_user_group turns false only after a group array was searched without a match, so a closed
  // stage or one of another city is not reported as lacking a group for the grade.
  bool has_training = false, has_user_group = true;
  return page_kit::RenderOrEmptyPage(page, [&] {
    sql::Database* db = runner ? page_kit::OpenOrNull(runner->GetUserDb()) : nullptr;
    if (db) {
      page_kit::ActivityRecord activity;
      // Without a record the stage counts as closed.
      activity.status = 2;
      activity.activityType = 1;
      page_kit::FindActivityRecord(db, page_kit::ContestTables::kCurrent, activity_id, stage_id,
                                   &activity);
      page_kit::StageRecord stage;
      page_kit::FindStageRecord(db, page_kit::ContestTables::kCurrent, stage_id, &stage);
      // areaTips serves every case but one: an open stage that does not list the user's city
      // replaces it with noneAreaTips. Without a database the tips stay empty.
      tips = stage.areaTips;
      if (activity.activityType == 0 && activity.status == 1) {
        if (!CityListed(activity.cityId, runner->GetCurUserCityId())) {
          tips = stage.noneAreaTips;
        } else if (IsGroupArray(stage.resGroupList)) {
          tmpl::Loop rows;
          for (const page_kit::ContestGroup& group : page_kit::ParseResGroups(stage.resGroupList)) {
            if (grade_key.empty() || std::find(group.gradeIds.begin(), group.gradeIds.end(),
                                               grade_key) == group.gradeIds.end())
              continue;
            tmpl::VarSet cells;
            cells["RESGROUP_ID"] = group.id;
            // The parameter names must stay those that the frame's render reads: activity 7, stage
            // 12 and group 3 give "activityId=7&stageId=12&groupId=3".
            cells["URL_IFM"] =
                "main_trainingZvds_ifm.tpl?activityId=" + std::to_string(activity_id) +
                "&stageId=" + std::to_string(stage_id) + "&groupId=" + std::to_string(group.id);
            rows.push_back(std::move(cells));
          }
          // Must be read before rows is moved into the page below.
          has_training = !rows.empty();
          has_user_group = has_training;
          page["STAGE_RESGROUP"] = std::move(rows);
        }
      }
    }
    page["HAS_TRAINING"] = has_training;
    page["CUR_STAGE_ID"] = stage_id;
    page["HAS_USER_RESGROUP"] = has_user_group;
    page["STAGE_TIPS"] = tips;
    page["ACTIVITY_ID"] = activity_id;
  });
}

std::string MainTrainingZvdsIfmController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  tmpl::Template page(templatePath);
  const int32_t activity_id = page_kit::ReadDecimal(params["activityId"]);
  const int32_t stage_id = page_kit::ReadDecimal(params["stageId"]);
  const int32_t group_id = page_kit::ReadDecimal(params["groupId"]);
  ZavRunner* runner = ZavRunner::Get();
  const std::string app_dir = runner ? runner->GetAppDir() : std::string();
  const std::string server = runner ? runner->GetServerUrl() : std::string();

  page_kit::StageRecord stage;
  std::string group_name;
  bool need_submit = false, can_submit = false, has_submit = false, group_found = false;
  page_kit::ReadPartially([&] {
    sql::Database* db = runner ? page_kit::OpenOrNull(runner->GetUserDb()) : nullptr;
    if (!db || !page_kit::FindStageRecord(db, page_kit::ContestTables::kCurrent, stage_id, &stage))
      return;
    const std::vector<page_kit::ContestGroup> groups = page_kit::ParseResGroups(stage.resGroupList);
    const page_kit::ContestGroup* group = page_kit::FindResGroup(groups, group_id);
    if (group) {
      group_found = true;
      group_name = group->name;
      need_submit = group->uploadAudio > 0;
    }
    page_kit::GroupResults results;
    // Stored results are looked up only for a group whose uploadAudio is above 0; for the others
    // both submit flags stay false and no score is shown.
    if (need_submit) {
      results = page_kit::FindGroupResults(db, stage_id, group_id);
      can_submit = !results.scores.empty();
      has_submit = results.submitted;
    }
    tmpl::Loop rows;
    // Without a group this walks an empty list, so the group pointer is never followed inside the
    // loop.
    for (const page_kit::ContestResource& res :
         group ? group->resList : std::vector<page_kit::ContestResource>()) {
      // A text id becomes -1, and a negative id then takes the fixed name below whatever its
      // resName says.
      const int32_t res_id = res.idIsText ? -1 : res.id;
      tmpl::VarSet cells;
      cells["UNIT_ID"] = res_id;
      cells["UNIT_TYPE"] = 1;
      cells["UNIT_NAME"] = res_id < 0            ? "[同步训练]"
                           : res.resName.empty() ? "[未命名]"
                                                 : res.resName;
      cells["UNIT_ZIPFILE"] = res.resPath;
      const page_kit::CachedPicture picture =
          page_kit::FindCachedPicture(app_dir, page_kit::PictureFamily::kStage, res.resImg, server);
      cells["UNIT_HAS_PIC"] = picture.has_pic;
      cells["UNIT_IMG_LOCAL"] = picture.local;
      cells["UNIT_IMG_WEB"] = picture.web;
      cells["UNIT_RES_TYPE"] = res.resType;
      cells["UNIT_TRAININGTYPE"] = stage.trainingType;
      cells["UNIT_FILE_ID"] = FrameFileId(res.resPath);
      cells["UNIT_UPLOAD_AUDIO"] = group->uploadAudio;
      cells["UNIT_SHOW_SCORE"] = stage.showScore;
      cells["UNIT_ZIP_STATUS"] = page_kit::UnitZipState(page_kit::ContestResourceReady(
          app_dir, res_id, page_kit::ResourceFileId(res.resPath), stage.trainingType));
      cells["UNIT_DISP_SCORE0"] = "";
      auto score = results.scores.find(res_id);
      // A row carries either a score or the "none_defen" state. Scores show only while the group
      // is not submitted, and the test is on presence, so a stored 0 still shows as "0.0".
      if (need_submit && !has_submit && score != results.scores.end())
        cells["UNIT_DISP_SCORE0"] = OneDecimal(score->second);
      else
        cells["UNIT_DEFEN_STATUS"] = "none_defen";
      rows.push_back(std::move(cells));
    }
    page["UNIT_INFO"] = std::move(rows);
  });
  page["REC_ID"] = stage.recId;
  page["NEED_SUBMIT"] = need_submit ? 1 : 0;
  page["CAN_SUBMIT"] = can_submit ? 1 : 0;
  page["HAS_SUBMIT"] = has_submit ? 1 : 0;
  page["STAGE_ID"] = stage_id;
  page["ACTIVITY_ID"] = activity_id;
  page["RESGROUP_ID"] = group_id;
  page["RESGROUP_NAME"] = group_name;
  page["SHOW_SCORE"] = stage.showScore;
  // Set on each way of ending without a group: no user, no database, no stage record or no such
  // group id. A group with an empty resource list does not get it.
  if (!group_found) page["GROUP_NORESULT"] = page_kit::kNoResult;
  return page.process();
}

}  // namespace zavenko
