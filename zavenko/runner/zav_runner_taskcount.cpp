// Counts for the teacher's menu and start page: open homework tasks that are still current
// or already overdue, and the free-practice answers of one day with their average score.
// Read-only, any thread; the per-user database only.
#include <ctime>

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/string_util.h"
#include "zavenko/util/time_text.h"

namespace zavenko {
namespace {

// Now as the 14-digit local time read back, so that now and the end times are read the same
// way, to the second.
bool NowAsStamp(int64_t* now) {
  std::tm local{};
  if (ToLocalTime(local, static_cast<int64_t>(std::time(nullptr))) != 0) return false;
  std::string text = FormatTimestamp14(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                       local.tm_hour, local.tm_min, local.tm_sec);
  return ParseTimestamp14(text, *now);
}

bool IsDayText(const std::string& day) {
  if (day.size() != 8) return false;
  for (char c : day) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Adds the open tasks to the two counts; false when the table could not be read. Throws
// `sql::Exception` from the layer.
bool CountOpenTasks(sql::Database* db, int32_t* current, int32_t* history) {
  if (!db->isOpen()) return false;
  sql::TableHandle table(db->getHandle(), "zav_tasklist", sql::zav_tasklist_def);
  if (!table.exists()) return false;
  table.open("isSubmit == 0");
  if (table.recordCount() == 0) return true;
  int64_t now = 0;
  if (!NowAsStamp(&now)) return true;
  for (int i = 0; i < table.recordCount(); ++i) {
    sql::Record* row = table.getRecord(i);
    const sql::FieldValue* etime = row ? row->getValue("etime") : nullptr;
    if (!etime || etime->isNull()) continue;
    int64_t end = 0;
    // A text that is not a 14-digit time makes the task neither current nor overdue.
    if (!ParseTimestamp14(Utf8ToAnsi(etime->asString()), end)) continue;
    if (end - now >= 0) {
      ++*current;
    } else {
      ++*history;
    }
  }
  return true;
}

}  // namespace

int32_t ZavRunner::GetTaskListNum() {
  if (cur_user_id_ <= 0) return -1;
  int32_t current = 0, history = 0;
  try {
    CountOpenTasks(GetUserDb(), &current, &history);
  } catch (const sql::Exception&) {
  }
  return current;
}

int32_t ZavRunner::GetTaskHistoryListNum() {
  if (cur_user_id_ <= 0) return -1;
  int32_t current = 0, history = 0;
  try {
    CountOpenTasks(GetUserDb(), &current, &history);
  } catch (const sql::Exception&) {
  }
  return history;
}

bool ZavRunner::GetTaskListNums(int32_t* current, int32_t* history) {
  int32_t counted_current = 0, counted_history = 0;
  bool read = false;
  if (cur_user_id_ > 0) {
    try {
      read = CountOpenTasks(GetUserDb(), &counted_current, &counted_history);
    } catch (const sql::Exception&) {
      read = false;
    }
  }
  if (!read) counted_current = counted_history = 0;
  if (current) *current = counted_current;
  if (history) *history = counted_history;
  return read;
}

bool ZavRunner::GetDayAverageScore(int32_t* count, double* average, const std::string& day) {
  int32_t found = 0;
  double mean = 0;
  bool read = false;
  sql::Database* db = GetUserDb();
  // The day goes into the condition, so only the eight digits the callers pass are accepted.
  if (db->isOpen() && IsDayText(day)) {
    try {
      sql::TableHandle table(db->getHandle(), "zav_resultlist", sql::zav_resultlist_def);
      if (table.exists()) {
        table.open("objId == 0 AND fraction > 0 AND taskTime LIKE '" + day + "%'");
        double sum = 0;
        for (int i = 0; i < table.recordCount(); ++i) {
          const sql::FieldValue* fraction = table.getRecord(i)->getValue("fraction");
          if (fraction) sum += fraction->asDouble();
        }
        found = table.recordCount();
        mean = found > 0 ? sum / found : 0;
        read = true;
      }
    } catch (const sql::Exception&) {
      found = 0;
      mean = 0;
      read = false;
    }
  }
  if (count) *count = found;
  if (average) *average = mean;
  return read;
}

}  // namespace zavenko
