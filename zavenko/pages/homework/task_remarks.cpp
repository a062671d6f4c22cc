// The past lists' remarks (task_remarks.h).
#include "zavenko/pages/homework/task_remarks.h"

#include <optional>
#include <utility>

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/homework/snapshot_slot.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace homework {

namespace {

SnapshotSlot<TaskRemarks> g_remarks;

// The remarks as the file holds them; throws `sql::Exception`.
std::shared_ptr<const TaskRemarks> ReadStored(sql::Database* db) {
  auto remarks = std::make_shared<TaskRemarks>();
  sql::RecordSet rows(db->getHandle());
  // In stored order, so that each task keeps its first remark.
  rows.queryRows("select taskId, content from zav_taskremark order by rowid",
                 [&remarks](const sql::Row& row) {
                   remarks->emplace_hint(remarks->end(), static_cast<int32_t>(row.asInteger(0)),
                                         Utf8ToAnsi(row.asString(1)));
                   return true;
                 });
  return remarks;
}

}  // namespace

std::shared_ptr<const TaskRemarks> ReadTaskRemarks(sql::Database* user_db) {
  static const auto kNone = std::make_shared<const TaskRemarks>();
  sql::Database* db = page_kit::OpenOrNull(user_db);
  if (!db) return kNone;
  // One read transaction, which takes and looks at the file's locks once; within a
  // transaction of the thread's own they read in that one.
  std::optional<sql::Transaction> reading;
  try {
    reading.emplace(*db);
  } catch (const sql::Exception&) {
  }
  try {
    if (!sql::TableHandle(db->getHandle(), "zav_taskremark", sql::zav_taskremark_def).exists())
      return kNone;
    // Only this transaction's own state is named: another's may end between two statements.
    const std::optional<sql::Database::Snapshot> snapshot =
        reading ? db->readSnapshot() : std::nullopt;
    if (std::shared_ptr<const TaskRemarks> kept = g_remarks.Find(snapshot)) return kept;
    std::shared_ptr<const TaskRemarks> remarks = ReadStored(db);
    g_remarks.Keep(snapshot, remarks);
    return remarks;
  } catch (const sql::Exception&) {
    return kNone;
  }
}

}  // namespace homework
}  // namespace zavenko
