// The row cells the overdue, rework and today lists share: the task's ids and times, and the
// scores and rework flag of a past task. IO thread.
#pragma once

#include "zavenko/pages/homework/homework_tasks.h"
#include "zavenko/tmpl/template_value.h"

namespace zavenko {
namespace homework {

// "HW_TASK_ID", "HW_ID" (`number`, counted from 1), "HW_F_TIME" and "HW_E_TIME".
tmpl::VarSet CommonRow(const HomeworkTask& task, int number);

// "HW_REWORD" (not submitted), "HW_SIZE" (the unit weight) and "HW_SUM_SCORE" (the submitted
// task's score text, "" otherwise).
void SetScoreCells(tmpl::VarSet& row, const HomeworkTask& task);

}  // namespace homework
}  // namespace zavenko
