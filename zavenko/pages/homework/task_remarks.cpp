// The past lists' remarks (task_remarks.h).
#include "zavenko/pages/homework/task_remarks.h"

#include <utility>

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/list_read.h"
#include "zavenko/pages/snapshot_slot.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace homework {

using page_kit::SnapshotSlot;

namespace {

// Reads the remarks of past tasks into a map by task id and keeps that map for the database
// snapshot it was read from. Later calls on the same snapshot share the kept map; a different one
// leads to a fresh read. Results are pointers to const, so callers can share a map without
// changing it.
SnapshotSlot<TaskRemarks> g_remarks;

// The remarks as the file holds them; throws `sql::Exception`.
std::shared_ptr<const TaskRemarks> ReadStored(sql::Database* db) {
  auto remarks = std::make_shared<TaskRemarks>();
  sql::RecordSet rows(db->getHandle());
  // In stored order, so that each task keeps its first remark.
  rows.queryRows("select taskId, content from zav_taskremark order by rowid",
                 [&remarks](const sql::Row& row) {
                   // Emplacing never overwrites: rows (7, "a") then (7, "b") leave "a" for task 7,
                   // where assignment would leave "b".
                   remarks->emplace_hint(remarks->end(), static_cast<int32_t>(row.asInteger(0)),
                                         Utf8ToAnsi(row.asString(1)));
                   return true;
                 });
  return remarks;
}

}  // namespace

std::shared_ptr<const TaskRemarks> ReadTaskRemarks(sql::Database* user_db) {
  ListRead read(user_db);
  return ReadTaskRemarks(read);
}

std::shared_ptr<const TaskRemarks> ReadTaskRemarks(ListRead& read) {
  // One shared empty map stands for "no remarks", so callers can dereference the result without a
  // null test.
  static const auto kNone = std::make_shared<const TaskRemarks>();
  sql::Database* db = read.db();
  if (!db) return kNone;
  if (std::shared_ptr<const TaskRemarks> kept = g_remarks.Find(read.snapshot())) return kept;
  try {
    std::shared_ptr<const TaskRemarks> remarks = kNone;
    if (sql::TableHandle(db->getHandle(), "zav_taskremark", sql::zav_taskremark_def).exists())
      remarks = ReadStored(db);
    // An absent table is kept as the empty map too. An exception skips this line, so a failed read
    // is not remembered and the next call tries again.
    g_remarks.Keep(read.snapshot(), remarks);
    return remarks;
  } catch (const sql::Exception&) {
    return kNone;
  }
}

}  // namespace homework
}  // namespace zavenko
