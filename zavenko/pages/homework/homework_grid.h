// The tree grid of the to-do and history homework lists: one JSON array of rows, each task
// row followed by the rows of its units, which the page's script lays out. IO thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "zavenko/pages/homework/homework_tasks.h"

namespace zavenko {
namespace homework {

enum class GridKind { kTodo, kHistory };

// "GRID_DATAS" of `tasks`, ready for a <script type="application/json"> element. The history
// grid carries each task's remark from `remarks` (task_remarks.h), HTML-escaped.
std::string GridJson(const std::vector<HomeworkTask>& tasks, GridKind kind,
                     const std::map<int32_t, std::string>& remarks);

}  // namespace homework
}  // namespace zavenko
