// The current contest stages (content_contestlist_controller.h).
#include "zavenko/pages/contest/content_contestlist_controller.h"

#include <ctime>

#include "zavenko/pages/contest/stage_list.h"
#include "zavenko/pages/contest_rules.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"

namespace zavenko {

ZAV_REGISTER_PAGE_CONTROLLER(ContentContestlistController);

std::string ContentContestlistController::render(const std::string& query) {
  return contest::RenderStageList(templatePath, query, ZavRunner::Get(),
                                  page_kit::ContestTables::kCurrent, time(nullptr));
}

bool ContentContestlistController::couldJoinStage(int32_t stageId, int32_t status,
                                                  const std::string& cityIds,
                                                  int32_t activityType) {
  ZavRunner* runner = ZavRunner::Get();
  if (!runner) return false;
  page_kit::StageRecord stage;
  page_kit::FindStageRecord(runner->GetUserDb(), page_kit::ContestTables::kCurrent, stageId,
                            &stage);
  return page_kit::StageOpenToUser(status, activityType, cityIds, stage.resGroupList,
                                   page_kit::GradeKeyOf(runner->GetCurUserGradeName()),
                                   runner->GetCurUserCityId());
}

}  // namespace zavenko
