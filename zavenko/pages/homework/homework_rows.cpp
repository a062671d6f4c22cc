// The homework list rows (homework_rows.h).
#include "zavenko/pages/homework/homework_rows.h"

#include <string>

#include "zavenko/util/time_text.h"

namespace zavenko {
namespace homework {

tmpl::VarSet CommonRow(const HomeworkTask& task, int number) {
  tmpl::VarSet row;
  row["HW_TASK_ID"] = task.taskId;
  row["HW_ID"] = number;
  row["HW_F_TIME"] = FormatTimestampMinutes(task.ftime);
  row["HW_E_TIME"] = FormatTimestampMinutes(task.etime);
  return row;
}

void SetScoreCells(tmpl::VarSet& row, const HomeworkTask& task) {
  row["HW_REWORD"] = !task.submitted;
  row["HW_SIZE"] = task.weight;
  row["HW_SUM_SCORE"] = task.submitted ? task.scoreText : std::string();
}

}  // namespace homework
}  // namespace zavenko
