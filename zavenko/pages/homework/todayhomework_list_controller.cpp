// Today's homework (todayhomework_list_controller.h). A database error drops every row read
// so far; "TASKID_0" keeps the first task read.
#include "zavenko/pages/homework/todayhomework_list_controller.h"

#include <ctime>
#include <utility>
#include <vector>

#include "zavenko/pages/homework/homework_rows.h"
#include "zavenko/pages/homework/homework_tasks.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {

// `render` supplies the current runner and clock, and `RenderAt` builds the page from its
// arguments alone. A guarded read fills a local task list, the loop turns that list into template
// rows, and the remaining scalars are set whether or not there were rows.
ZAV_REGISTER_PAGE_CONTROLLER(TodayhomeworkListController);

std::string TodayhomeworkListController::render(const std::string& query) {
  return RenderAt(templatePath, query, ZavRunner::Get(), homework::NowForLists(time(nullptr)));
}

std::string TodayhomeworkListController::RenderAt(const std::string& template_path,
                                                  const std::string&, ZavRunner* runner,
                                                  int64_t now) {
  tmpl::Template page(template_path);
  std::vector<homework::HomeworkTask> tasks;
  // The null test comes first, so without a runner the lambda never runs. The list lives outside
  // the lambda, so tasks appended before a failure still reach "TASKID_0".
  const bool read = runner && page_kit::ReadPartially([&] {
                      homework::ReadTasks(
                          runner->GetUserDb(),
                          homework::QueryFor(homework::TaskSelection::kOpen, runner, now), &tasks);
                    });
  if (read && !tasks.empty()) {
    tmpl::Loop rows;
    int number = 0;
    for (const homework::HomeworkTask& task : tasks) {
      tmpl::VarSet row = homework::CommonRow(task, ++number);
      // A task without a unit list leaves both cells unset. A list that is present but empty gives
      // size 0 and empty content, since front() needs at least one unit.
      if (task.hasUnitList) {
        row["HW_SIZE"] = static_cast<int>(task.units.size());
        row["HW_CONTENT"] = task.units.empty() ? std::string() : task.units.front().stored->content;
      }
      rows.push_back(std::move(row));
    }
    page["HOMEWORK_INFO"] = std::move(rows);
  }
  page["TASKID_0"] = tasks.empty() ? 0 : tasks.front().taskId;
  homework::SetSyncTime(page, runner);
  return page.process();
}

}  // namespace zavenko
