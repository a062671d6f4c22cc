// The homework lists' reader (homework_tasks.h). The results of every listed task come in one
// statement, in the order the table holds them, so a list of hundreds of tasks does not scan
// the result table once per task; for each task the first stored result of a unit, kind and
// reading counts, as a query of that task's results alone would return it.
#include "zavenko/pages/homework/homework_tasks.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/list_read.h"
#include "zavenko/pages/homework/score_text.h"
#include "zavenko/pages/snapshot_slot.h"
#include "zavenko/pages/homework/unit_lists.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/string_util.h"
#include "zavenko/util/time_text.h"

namespace zavenko {
namespace homework {

using page_kit::SnapshotSlot;

const char kUnnamed[] = "[未命名]";

namespace {

// A result younger than this holds its task's scores back (seconds).
constexpr int64_t kScoreDelay = 43200;

// The columns of both reads by position, as their statements list them; a result's time is
// read only under the delayed-score rule.
enum TaskColumn { kTaskId, kFtime, kEtime, kIsSubmit, kUnitList };
enum ResultColumn { kObjId, kUnitId, kType, kActionType, kFraction, kTaskTime };

// Column readers as page_kit's readers by name: 0 or "" for a column the row lacks, texts
// repaired as UTF-8.
int32_t Int32(const sql::Row& row, int column) {
  return static_cast<int32_t>(row.asInteger(column));
}

std::string Text(const sql::Row& row, int column) { return Utf8ToAnsi(row.asString(column)); }

// The 14-digit times of one list, each read once: many tasks share their end time and many
// results their time, and the local-time reading is slow (the C library looks at the zone
// file each time).
class LocalTimes {
 public:
  bool Parse(const std::string& text, int64_t& at) {
    auto found = read_.find(text);
    if (found == read_.end()) {
      int64_t value = 0;
      const bool ok = ParseTimestamp14(text, value);
      found = read_.emplace(text, std::make_pair(ok, value)).first;
    }
    at = found->second.second;
    return found->second.first;
  }

 private:
  std::unordered_map<std::string, std::pair<bool, int64_t>> read_;
};

// A stored result as scoring takes it. The reading is the result's action when 0, 1 or 2,
// and 0 for any other.
struct StoredResult {
  int32_t task = 0, unitId = 0, type = 0, reading = 0;
  double fraction = 0;
  uint32_t time = 0;  // the result's time among its list's `times` (delayed scores only)
  uint32_t next = 0;  // while read: the task's next result in stored order
  // The fraction as a unit shows it (OneDecimal), written once for every render of the same
  // rows; none (0) when it is longer.
  uint8_t shownSize = 0;
  char shown[15];
  // A task's results of one unit, kind and reading stand together in this order.
  bool operator<(const StoredResult& other) const {
    if (unitId != other.unitId) return unitId < other.unitId;
    if (type != other.type) return type < other.type;
    return reading < other.reading;
  }
};

constexpr uint32_t kNoResult = UINT32_MAX;

using ResultRange =
    std::pair<std::vector<StoredResult>::const_iterator, std::vector<StoredResult>::const_iterator>;

// The stored results of a list's tasks, each task's together, by unit, kind and reading and
// each key's in stored order: the first of a key is the one that counts.
class TaskResults {
 public:
  ResultRange Of(int32_t task) const {
    auto found = ranges_.find(task);
    if (found == ranges_.end()) return ResultRange(results_.cend(), results_.cend());
    return ResultRange(results_.cbegin() + found->second.first,
                       results_.cbegin() + found->second.second);
  }
  size_t size() const { return results_.size(); }
  // The distinct time texts of the results (delayed scores only).
  const std::vector<std::string>& times() const { return times_; }

 private:
  friend class TaskResultsReader;
  std::vector<StoredResult> results_;
  std::unordered_map<int32_t, std::pair<uint32_t, uint32_t>> ranges_;
  std::vector<std::string> times_;
};

// Gathers the results in stored order, each task's linked, and puts them together once all
// are read: a task's results mostly stand together, so the task is looked up only where it
// changes.
class TaskResultsReader {
 public:
  void Add(StoredResult result) {
    const auto index = static_cast<uint32_t>(read_.size());
    result.next = kNoResult;
    read_.push_back(result);
    if (!last_ends_ || result.task != last_task_) {
      auto entry = ends_.try_emplace(result.task, index, index);
      last_task_ = result.task;
      last_ends_ = &entry.first->second;
      if (entry.second) return;
    }
    read_[last_ends_->second].next = index;
    last_ends_->second = index;
  }
  uint32_t TimeOf(std::string_view text) {
    auto found = time_index_.find(text);
    if (found != time_index_.end()) return found->second;
    const auto index = static_cast<uint32_t>(out_->times_.size());
    out_->times_.emplace_back(text);
    time_index_.emplace(out_->times_.back(), index);
    return index;
  }

  std::shared_ptr<const TaskResults> Take() {
    std::vector<StoredResult>& all = out_->results_;
    all.reserve(read_.size());
    out_->ranges_.reserve(ends_.size());
    char shown[kOneDecimalRoom];
    for (StoredResult& result : read_) {
      const size_t size = static_cast<size_t>(WriteOneDecimal(result.fraction, shown) - shown);
      if (size > sizeof result.shown) continue;
      std::memcpy(result.shown, shown, size);
      result.shownSize = static_cast<uint8_t>(size);
    }
    for (const auto& [task, ends] : ends_) {
      const auto first = static_cast<uint32_t>(all.size());
      for (uint32_t i = ends.first; i != kNoResult; i = read_[i].next) all.push_back(read_[i]);
      SortKeepingOrder(all.begin() + first, all.end());
      out_->ranges_.emplace(task, std::make_pair(first, static_cast<uint32_t>(all.size())));
    }
    return std::move(out_);
  }

 private:
  // A task holds a few results a unit: sorted in place, without the buffer of a stable
  // sort, unless it holds many.
  static void SortKeepingOrder(std::vector<StoredResult>::iterator begin,
                               std::vector<StoredResult>::iterator end) {
    if (end - begin > 32) {
      std::stable_sort(begin, end);
      return;
    }
    for (auto i = begin; i != end; ++i) {
      const StoredResult moved = *i;
      auto j = i;
      for (; j != begin && moved < *(j - 1); --j) *j = *(j - 1);
      *j = moved;
    }
  }

  std::shared_ptr<TaskResults> out_ = std::make_shared<TaskResults>();
  std::vector<StoredResult> read_;
  // Of each task, its first and last result.
  std::unordered_map<int32_t, std::pair<uint32_t, uint32_t>> ends_;
  int32_t last_task_ = 0;
  std::pair<uint32_t, uint32_t>* last_ends_ = nullptr;
  std::unordered_map<std::string_view, uint32_t> time_index_;  // views times_
};

// Every stored result of a task; none without a result table. Throws `sql::Exception`.
// Thousands of rows: they are taken as they are read.
std::shared_ptr<const TaskResults> ReadAllTaskResults(sql::Database* db, bool timed) {
  TaskResultsReader results;
  if (!sql::TableHandle(db->getHandle(), "zav_resultlist", sql::zav_resultlist_def).exists())
    return results.Take();
  sql::RecordSet rows(db->getHandle());
  rows.queryRows(std::string("select objId, unitId, type, actionType, fraction") +
                     (timed ? ", taskTime" : "") +
                     " from zav_resultlist where objId != 0 order by rowid",
                 [&results, timed](const sql::Row& row) {
                   StoredResult r;
                   r.task = Int32(row, kObjId);
                   r.unitId = Int32(row, kUnitId);
                   r.type = Int32(row, kType);
                   const int32_t action = Int32(row, kActionType);
                   r.reading = action > 2 || action < 0 ? 0 : action;
                   r.fraction = row.asDouble(kFraction);
                   if (timed) r.time = results.TimeOf(Text(row, kTaskTime));
                   results.Add(r);
                   return true;
                 });
  return results.Take();
}

// What a list takes of a task row, as read.
struct StoredTask {
  int32_t taskId;
  std::string ftime, etime;
  std::shared_ptr<const StoredUnitList> unitList;  // parsed from the bytes read
  bool submitted;
};
using StoredTasks = std::vector<StoredTask>;

// The rows last read, of each list kind and of the results with and without their times.
SnapshotSlot<StoredTasks> g_open_tasks, g_past_tasks;
SnapshotSlot<TaskResults> g_results, g_timed_results;

// A state's rows are kept only up to this many, each list's working set of a render.
constexpr size_t kMostRowsKept = 200000;

bool IsWordsOrText(int32_t unit_type) { return unit_type == 0 || unit_type == 1; }

// A unit's weight in its task's mean and its score text; found scores are added to `sum`.
int32_t ScoreUnit(HomeworkUnit& unit, const ResultRange& stored, double* sum) {
  // Written in place: a history scores thousands of units.
  char text[2 * kOneDecimalRoom + 4];
  char* end = text;
  auto score = [&](int32_t reading) {
    StoredResult key;
    key.unitId = unit.stored->unitId;
    key.type = unit.stored->unitType;
    key.reading = reading;
    auto found = std::lower_bound(stored.first, stored.second, key);
    if (found == stored.second || key < *found) {
      std::memcpy(end, "0.0", 3);
      end += 3;
      return;
    }
    *sum += found->fraction;
    if (found->shownSize == 0) {
      end = WriteOneDecimal(found->fraction, end);
      return;
    }
    std::memcpy(end, found->shown, found->shownSize);
    end += found->shownSize;
  };
  if (!IsWordsOrText(unit.stored->unitType)) {
    score(0);
    unit.scoreText.assign(text, end);
    return 1;
  }
  // Words and texts are practised in two readings; action 0 asks for both.
  const int32_t action = unit.stored->actionType;
  if (action == 0 || action == 1) score(1);
  if (action == 0) {
    std::memcpy(end, "    ", 4);
    end += 4;
  }
  if (action == 0 || action == 2) score(2);
  unit.scoreText.assign(text, end);
  return action == 1 || action == 2 ? 1 : 2;
}

// `times`: each of the results' time texts read as a local time, when read.
void ScoreTask(HomeworkTask& task, const ResultRange& stored, const TaskQuery& query,
               const std::vector<std::pair<bool, int64_t>>& times) {
  int64_t latest = 0;
  if (query.delayedScores) {
    for (auto r = stored.first; r != stored.second; ++r) {
      const auto& [timed, at] = times[r->time];
      if (timed && at > latest) latest = at;
    }
  }
  // Without any result a task counts as just done: nothing to show yet.
  if (query.delayedScores && latest == 0) latest = query.now;
  const bool held_back = query.delayedScores && latest - query.now > -kScoreDelay;
  double sum = 0;
  task.weight = 0;
  for (HomeworkUnit& unit : task.units) {
    task.weight += ScoreUnit(unit, stored, &sum);
    if (held_back) unit.scoreText = " ";
  }
  if (task.submitted) {
    const double mean = task.weight > 0 ? sum / task.weight : 0;
    task.scoreText = task.weight < 1 ? "-" : OneDecimal(mean);
    if (held_back) task.scoreText = "完成";
  }
  task.scored = true;
}

// The user's task-list stamp as ZavRunner::GetTaskListTimeStamp reads it, kept with the
// system database's state: every list shows it on every render.
struct UserStamp {
  int32_t user = 0;
  std::string stamp;
};
SnapshotSlot<UserStamp> g_task_list_stamp;

std::string TaskListStamp(ZavRunner* runner) {
  ListRead read(runner->GetSysDb());
  if (!read.db()) return "";
  const int32_t user = runner->GetCurUserId();
  if (std::shared_ptr<const UserStamp> kept = g_task_list_stamp.Find(read.snapshot());
      kept && kept->user == user)
    return kept->stamp;
  auto read_stamp = std::make_shared<UserStamp>();
  read_stamp->user = user;
  try {
    sql::Database* db = read.db();
    if (sql::TableHandle(db->getHandle(), "zav_user", sql::zav_user_def).exists()) {
      // The user's first row, as a record of it reads the column.
      sql::RecordSet(db->getHandle())
          .queryRows(
              "select taskListTimeStamp from zav_user where userId == " + std::to_string(user),
              [&read_stamp](const sql::Row& row) {
                read_stamp->stamp = Text(row, 0);
                return false;
              });
    }
  } catch (const sql::Exception&) {
    return "";
  }
  g_task_list_stamp.Keep(read.snapshot(), read_stamp);
  return read_stamp->stamp;
}

}  // namespace

int64_t NowForLists(time_t clock) {
  std::tm local{};
  ToLocalTime(local, clock);
  int64_t now = 0;
  ParseTimestamp14(FormatTimestamp14(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                     local.tm_hour, local.tm_min, local.tm_sec),
                   now);
  return now;
}

TaskQuery QueryFor(TaskSelection selection, ZavRunner* runner, int64_t now) {
  TaskQuery query;
  query.selection = selection;
  query.delayedScores = runner && page_kit::EvalStateOf(runner->IsRealTimeEvalMode()) == 1;
  query.now = now;
  return query;
}

void ReadTasks(sql::Database* user_db, const TaskQuery& query, std::vector<HomeworkTask>* out) {
  ListRead read(user_db);
  ReadTasks(read, query, out);
}

void ReadTasks(ListRead& read, const TaskQuery& query, std::vector<HomeworkTask>* out) {
  sql::Database* db = read.db();
  if (!db) return;
  const bool open = query.selection == TaskSelection::kOpen;
  // The rows as they are read, all of them before any is listed, as a kept read would have
  // them.
  SnapshotSlot<StoredTasks>& task_slot = open ? g_open_tasks : g_past_tasks;
  std::shared_ptr<const StoredTasks> stored_tasks = task_slot.Find(read.snapshot());
  if (!stored_tasks) {
    auto rows = std::make_shared<StoredTasks>();
    // Without a task table there is nothing to list.
    if (sql::TableHandle(db->getHandle(), "zav_tasklist", sql::zav_tasklist_def).exists()) {
      sql::RecordSet tasks(db->getHandle());
      tasks.queryRows(
          std::string("select taskId, ftime, etime, isSubmit, unitList from zav_tasklist") +
              (open ? " where isSubmit == 0" : "") + " order by taskId DESC",
          [&rows](const sql::Row& row) {
            std::string_view list;
            rows->push_back({Int32(row, kTaskId), Text(row, kFtime), Text(row, kEtime),
                             row.textView(kUnitList, &list) ? ReadUnitList(list)
                                                            : ReadUnitList(row.asString(kUnitList)),
                             row.asBool(kIsSubmit)});
            return true;
          });
    }
    if (rows->size() <= kMostRowsKept) task_slot.Keep(read.snapshot(), rows);
    stored_tasks = std::move(rows);
  }
  std::shared_ptr<const TaskResults> results;
  std::vector<std::pair<bool, int64_t>> result_times;
  LocalTimes times;
  out->reserve(out->size() + stored_tasks->size());
  for (const StoredTask& row : *stored_tasks) {
    int64_t end = 0;
    // A task without a readable end time belongs to no list.
    if (!times.Parse(row.etime, end)) continue;
    const bool submitted = row.submitted;
    const bool listed =
        open ? !submitted && end - query.now >= 0 : submitted || end - query.now < 0;
    if (!listed) continue;
    HomeworkTask task;
    task.taskId = row.taskId;
    task.ftime = row.ftime;
    task.etime = row.etime;
    task.submitted = submitted;
    task.unitList = row.unitList;
    task.hasUnitList = task.unitList != nullptr;
    if (task.unitList) {
      task.units.resize(task.unitList->units.size());
      for (size_t i = 0; i < task.units.size(); ++i) task.units[i].stored = &task.unitList->units[i];
    }
    if (open) {
      out->push_back(std::move(task));
      continue;
    }
    // A past task is listed before its results are read, so an error there leaves it
    // listed, not scored.
    out->push_back(std::move(task));
    if (!results) {
      SnapshotSlot<TaskResults>& result_slot = query.delayedScores ? g_timed_results : g_results;
      results = result_slot.Find(read.snapshot());
      if (!results) {
        results = ReadAllTaskResults(db, query.delayedScores);
        if (results->size() <= kMostRowsKept) result_slot.Keep(read.snapshot(), results);
      }
      // Local times are read on every render: the zone is the process's, not the file's.
      result_times.reserve(results->times().size());
      for (const std::string& text : results->times()) {
        int64_t at = 0;
        const bool ok = times.Parse(text, at);
        result_times.emplace_back(ok, at);
      }
    }
    ScoreTask(out->back(), results->Of(out->back().taskId), query, result_times);
  }
}

void SetSyncTime(tmpl::Template& page, ZavRunner* runner) {
  page["SYNC_TIME"] = runner ? FormatTimestampMinutes(TaskListStamp(runner)) : "";
}

}  // namespace homework
}  // namespace zavenko
