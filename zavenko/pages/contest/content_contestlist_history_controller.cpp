// The past contest stages (content_contestlist_history_controller.h).
#include "zavenko/pages/contest/content_contestlist_history_controller.h"

#include <ctime>

#include "zavenko/pages/contest/stage_list.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"

namespace zavenko {

ZAV_REGISTER_PAGE_CONTROLLER(ContentContestlistHistoryController);

std::string ContentContestlistHistoryController::render(const std::string& query) {
  return contest::RenderStageList(templatePath, query, ZavRunner::Get(),
                                  page_kit::ContestTables::kHistory, time(nullptr));
}

}  // namespace zavenko
