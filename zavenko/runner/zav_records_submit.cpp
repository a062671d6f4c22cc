// Task and activity submission: a task's results, or an activity stage's, become ready to
// send. Each submission runs in one transaction, and the homework points are granted only
// when the task turns from not submitted to submitted, so a second submission earns nothing.
#include <string>

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/runner/zav_integral.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

// Marks every row of `table` loaded by `where` ready.
void MarkReady(sql::TableHandle& table, const std::string& where) {
  table.open(where);
  for (int i = 0; i < table.recordCount(); ++i) {
    sql::Record* row = table.getRecord(i);
    row->setBool("isReady", true);
    table.updateRecord(row);
  }
}

}  // namespace

bool ZavRunner::SubmitTask(int32_t task_id) {
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return false;
  try {
    sql::Transaction transaction(*db);
    sql::TableHandle tasks(db->getHandle(), "zav_tasklist", sql::zav_tasklist_def);
    if (!tasks.exists()) return false;
    tasks.open("taskId == " + std::to_string(task_id));
    if (tasks.recordCount() == 0) return false;
    sql::TableHandle results(db->getHandle(), "zav_resultlist", sql::zav_resultlist_def);
    if (results.exists()) MarkReady(results, "objId == " + std::to_string(task_id));
    sql::Record* task = tasks.getTopRecord();
    const bool newly_submitted = !task->getValue("isSubmit")->asBool();
    task->setBool("isSubmit", true);
    tasks.updateRecord(task);
    // Inside the transaction: the task is marked and its points recorded together or not at
    // all, so a failure never leaves a submitted task without its award, nor the reverse.
    if (newly_submitted) {
      double points = 0.0;
      integral_->AddIntegral(3, &points);
    }
    transaction.commit();
    return true;
  } catch (const sql::Exception&) {
    return false;
  }
}

bool ZavRunner::SubmitActivityTask(int32_t activity_id, int32_t stage_id, int32_t res_group_id) {
  const int64_t owner = -static_cast<int64_t>(stage_id);
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return false;
  try {
    sql::Transaction transaction(*db);
    sql::TableHandle results(db->getHandle(), "zav_resultlist", sql::zav_resultlist_def);
    if (results.exists())
      MarkReady(results, "unitId == " + std::to_string(activity_id) +
                             " AND objId == " + std::to_string(owner) +
                             " AND type == " + std::to_string(res_group_id));
    transaction.commit();
    return true;
  } catch (const sql::Exception&) {
    return false;
  }
}

}  // namespace zavenko
