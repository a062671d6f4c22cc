// The overdue homework list (overduehomework_list_controller.h). A database error drops
// every row read so far: the list shows whole or not at all.
#include "zavenko/pages/homework/overduehomework_list_controller.h"

#include <ctime>
#include <memory>
#include <utility>
#include <vector>

#include "zavenko/pages/homework/homework_rows.h"
#include "zavenko/pages/homework/homework_tasks.h"
#include "zavenko/pages/list_read.h"
#include "zavenko/pages/homework/task_remarks.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/util/escape.h"

namespace zavenko {

// Builds the list page from past homework tasks and their remarks. The entry point passes the
// current runner and the list time to a static function, which reads tasks and remarks through one
// ListRead and then turns each task into a template row with shared helpers. Without a runner,
// after a failed task read or with no tasks, the row loop is left unset, but the sync time is
// still set and the page still rendered.
ZAV_REGISTER_PAGE_CONTROLLER(OverduehomeworkListController);

std::string OverduehomeworkListController::render(const std::string& query) {
  return RenderAt(templatePath, query, ZavRunner::Get(), homework::NowForLists(time(nullptr)));
}

std::string OverduehomeworkListController::RenderAt(const std::string& template_path,
                                                    const std::string&, ZavRunner* runner,
                                                    int64_t now) {
  tmpl::Template page(template_path);
  std::vector<homework::HomeworkTask> tasks;
  // Doubles as the flag that rows may be shown: it stays null unless the task read succeeded and
  // found something. ReadTaskRemarks gives an empty map, not null, when the remarks can't be read,
  // so that failure costs the remarks and not the rows.
  std::shared_ptr<const homework::TaskRemarks> kept;
  if (runner) {
    // The tasks and their remarks as one state of the file holds them.
    page_kit::ListRead read(runner->GetUserDb());
    if (page_kit::ReadPartially([&] {
          homework::ReadTasks(read, homework::QueryFor(homework::TaskSelection::kPast, runner, now),
                              &tasks);
        }) &&
        !tasks.empty())
      kept = homework::ReadTaskRemarks(read);
  }
  if (kept) {
    const homework::TaskRemarks& remarks = *kept;
    tmpl::Loop rows;
    int number = 0;
    for (const homework::HomeworkTask& task : tasks) {
      // Counted up before use, so the first row is number 1.
      tmpl::VarSet row = homework::CommonRow(task, ++number);
      auto found = remarks.find(task.taskId);
      std::string remark = found == remarks.end() ? "" : found->second;
      EscapeHtml(remark);
      // Covers both a task with no remark and one whose stored remark is empty.
      row["HW_COMMENT"] = remark.empty() ? std::string("无") : remark;
      // The guard is needed because front() on an empty vector is undefined; a task without units
      // gets no HW_CONTENT.
      if (!task.units.empty()) row["HW_CONTENT"] = task.units.front().stored->content;
      tmpl::Loop units;
      for (const homework::HomeworkUnit& unit : task.units) {
        tmpl::VarSet cells;
        cells["HW_SUB_CONTENT"] = unit.stored->content;
        if (task.submitted) cells["HW_SUB_UNIT_SCORE"] = unit.scoreText;
        units.push_back(std::move(cells));
      }
      row["HOME_WORK_SUB_INFO"] = std::move(units);
      homework::SetScoreCells(row, task);
      row["HW_ITEM_HAS_SUB"] = task.weight != 0;
      rows.push_back(std::move(row));
    }
    page["HOMEWORK_INFO"] = std::move(rows);
  }
  homework::SetSyncTime(page, runner);
  return page.process();
}

}  // namespace zavenko
