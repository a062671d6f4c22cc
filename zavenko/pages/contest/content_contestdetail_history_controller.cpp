// The details of a stage of a past contest (content_contestdetail_history_controller.h).
#include "zavenko/pages/contest/content_contestdetail_history_controller.h"

#include "zavenko/pages/contest/stage_detail.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"

namespace zavenko {

ZAV_REGISTER_PAGE_CONTROLLER(ContentContestdetailHistoryController);

std::string ContentContestdetailHistoryController::render(const std::string& query) {
  return contest::RenderStageDetail(templatePath, query, ZavRunner::Get(),
                                    page_kit::ContestTables::kHistory);
}

}  // namespace zavenko
