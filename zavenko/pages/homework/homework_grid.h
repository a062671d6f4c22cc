// The tree grid of the to-do and history homework lists: one JSON array of rows, each task
// row followed by the rows of its units, which the page's script lays out. IO thread.
#pragma once

#include <string>
#include <vector>

#include "zavenko/pages/homework/homework_tasks.h"

namespace zavenko {

class ZavRunner;

namespace homework {

enum class GridKind { kTodo, kHistory };

// "GRID_DATAS" of `tasks`, ready for a <script type="application/json"> element. The history
// grid carries each task's remark (HTML-escaped) from `runner`, which may be null.
std::string GridJson(const std::vector<HomeworkTask>& tasks, GridKind kind, ZavRunner* runner);

}  // namespace homework
}  // namespace zavenko
