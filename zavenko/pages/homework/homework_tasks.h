// The one reader of the homework lists: the user's tasks in the order the lists show them
// (newest task id first), each with its units and, for the lists of past tasks, the score of
// every unit and of the task under the delayed-score rule. Times are local times compared to
// the second. IO thread (the controllers' thread); reads the user database, writes nothing.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "zavenko/tmpl/template.h"

namespace sql {
class Database;
}

namespace zavenko {

class ZavRunner;

namespace page_kit {
class ListRead;
}  // namespace page_kit

namespace homework {

using page_kit::ListRead;

// The name shown for a unit whose name or content is empty.
extern const char kUnnamed[];  // "[未命名]"

// Which tasks a list shows: the open ones (not submitted, ending now or later) or the past
// ones (submitted, or ended before now).
enum class TaskSelection { kOpen, kPast };

// A unit as a task's stored "unitList" gives it, parsed once for every task that stores the
// same text (unit_lists.h) and never changed after.
struct StoredUnit {
  int32_t unitId = 0, unitType = 0, actionType = 0;
  std::string unitName, content;  // kUnnamed when empty
  // The grid's two cells of the unit, "content" and "unitName" as `"content":...,"unitName":...`,
  // their texts as JSON strings escaped for a script block.
  std::string gridCells;
};

struct StoredUnitList {
  std::vector<StoredUnit> units;
};

struct HomeworkUnit {
  const StoredUnit* stored = nullptr;  // kept by its task's `unitList`
  std::string scoreText;  // past lists only: "80.0", "80.0    60.0", "", or " "
};

struct HomeworkTask {
  int32_t taskId = 0;
  std::string ftime, etime;  // as stored, 14-digit local times
  bool submitted = false;
  // "unitList" was a JSON array (possibly empty); without it the task has no units.
  bool hasUnitList = false;
  std::shared_ptr<const StoredUnitList> unitList;  // null without one
  std::vector<HomeworkUnit> units;                  // one for each of unitList's
  // Past lists: true once the task's results were read and its units scored; a database
  // error while reading them leaves the task listed but not scored.
  bool scored = false;
  int32_t weight = 0;  // a unit that asks for both readings counts twice
  // The submitted task's score: "-" without units, the mean with one decimal, or "完成"
  // while its scores are held back.
  std::string scoreText;
};

struct TaskQuery {
  TaskSelection selection = TaskSelection::kOpen;
  // Held-back scores: evaluation is not real-time, so a task's scores show only 12 hours
  // after its latest result.
  bool delayedScores = false;
  int64_t now = 0;  // seconds, read back from the 14-digit local time
};

// Now as the lists compare it: the local time written as 14 digits and read back.
int64_t NowForLists(time_t clock);

// Appends the listed tasks to `out`, one by one as each is read. Throws `sql::Exception`
// from the database layer; what was appended before stays. A database that is not open or
// has no task table lists nothing. The task and result rows of the last list read are kept
// with the file's state (list_read.h) and taken again while it stays the same.
void ReadTasks(sql::Database* user_db, const TaskQuery& query, std::vector<HomeworkTask>* out);
// The same within `read` of the user database, which a page's other reads may share.
void ReadTasks(ListRead& read, const TaskQuery& query, std::vector<HomeworkTask>* out);

// The query of a list rendered through `runner` (may be null: nothing is held back).
TaskQuery QueryFor(TaskSelection selection, ZavRunner* runner, int64_t now);

// "SYNC_TIME": when the task list was last brought from the service ("YYYY-MM-DD hh:mm" for a
// 14-digit stamp), or "" before the first sync.
void SetSyncTime(tmpl::Template& page, ZavRunner* runner);

}  // namespace homework
}  // namespace zavenko
