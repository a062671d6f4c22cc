// The homework history (historyhomework_list_controller.h). A database error ends the read
// where it happened; the rows read before it are shown.
#include "zavenko/pages/homework/historyhomework_list_controller.h"

#include <ctime>
#include <memory>
#include <vector>

#include "zavenko/pages/homework/homework_grid.h"
#include "zavenko/pages/homework/homework_tasks.h"
#include "zavenko/pages/list_read.h"
#include "zavenko/pages/homework/task_remarks.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {

ZAV_REGISTER_PAGE_CONTROLLER(HistoryhomeworkListController);

std::string HistoryhomeworkListController::render(const std::string& query) {
  return RenderAt(templatePath, query, ZavRunner::Get(), homework::NowForLists(time(nullptr)));
}

std::string HistoryhomeworkListController::RenderAt(const std::string& template_path,
                                                    const std::string&, ZavRunner* runner,
                                                    int64_t now) {
  tmpl::Template page(template_path);
  std::vector<homework::HomeworkTask> tasks;
  std::shared_ptr<const homework::TaskRemarks> remarks;
  {
    // The tasks and their remarks as one state of the file holds them.
    page_kit::ListRead read(runner ? runner->GetUserDb() : nullptr);
    page_kit::ReadPartially([&] {
      homework::ReadTasks(read, homework::QueryFor(homework::TaskSelection::kPast, runner, now),
                          &tasks);
    });
    remarks = homework::ReadTaskRemarks(read);
  }
  page["GRID_DATAS"] = homework::GridJson(tasks, homework::GridKind::kHistory, *remarks);
  homework::SetSyncTime(page, runner);
  page.process();
  return page.takeOutput();
}

}  // namespace zavenko
