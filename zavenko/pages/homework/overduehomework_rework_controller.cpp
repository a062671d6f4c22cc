// The rework view (overduehomework_rework_controller.h). A database error drops every row
// read so far; the chosen task id is set whatever happened.
#include "zavenko/pages/homework/overduehomework_rework_controller.h"

#include <ctime>
#include <map>
#include <utility>
#include <vector>

#include "zavenko/pages/homework/homework_rows.h"
#include "zavenko/pages/homework/homework_tasks.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {

// Renders past tasks in short form together with the task id chosen in the query. The static
// function parses the query, reads the tasks, and adds the first unit's content and the score
// cells to each common row. The chosen id is not matched against the tasks read, so it may name
// one that has no row.
ZAV_REGISTER_PAGE_CONTROLLER(OverduehomeworkReworkController);

std::string OverduehomeworkReworkController::render(const std::string& query) {
  return RenderAt(templatePath, query, ZavRunner::Get(), homework::NowForLists(time(nullptr)));
}

std::string OverduehomeworkReworkController::RenderAt(const std::string& template_path,
                                                      const std::string& query, ZavRunner* runner,
                                                      int64_t now) {
  std::map<std::string, std::string> params = parseQueryString(query);
  // A query without "taskId" makes operator[] insert an empty text, and that is what gets parsed.
  const int32_t chosen = page_kit::ReadDecimal(params["taskId"]);
  tmpl::Template page(template_path);
  std::vector<homework::HomeworkTask> tasks;
  // The null test comes first because the lambda dereferences the runner.
  const bool read = runner && page_kit::ReadPartially([&] {
                      homework::ReadTasks(
                          runner->GetUserDb(),
                          homework::QueryFor(homework::TaskSelection::kPast, runner, now), &tasks);
                    });
  // An error midway can leave some tasks in the vector, so a non-empty vector alone does not prove
  // a complete read.
  if (read && !tasks.empty()) {
    tmpl::Loop rows;
    int number = 0;
    for (const homework::HomeworkTask& task : tasks) {
      tmpl::VarSet row = homework::CommonRow(task, ++number);
      if (!task.units.empty()) {
        row["HW_CONTENT"] = task.units.front().stored->content;
        // An unsubmitted task gets no HW_UNIT_SCORE cell at all, rather than an empty one.
        if (task.submitted) row["HW_UNIT_SCORE"] = task.units.front().scoreText;
      }
      homework::SetScoreCells(row, task);
      rows.push_back(std::move(row));
    }
    page["HOMEWORK_INFO"] = std::move(rows);
  }
  page["TASKID_0"] = chosen;
  homework::SetSyncTime(page, runner);
  return page.process();
}

}  // namespace zavenko
