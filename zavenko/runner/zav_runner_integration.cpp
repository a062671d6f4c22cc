// Integration values: the server's value per action and object ("zav_integrationvalue") plus
// the local steps still waiting to be sent ("zav_integrationvaluerecord"). Any thread; the
// per-user database only.
#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

// What an unsent step adds by its level.
double StepWorth(int64_t level) {
  if (level == 1) return 0.5;
  if (level == 2) return 1;
  return 0;
}

std::string ActionCondition(int32_t action_type, int32_t relation_id) {
  return "actionType == " + std::to_string(action_type) + " AND " +
         " relationId == " + std::to_string(relation_id);
}

// The worth of the unsent steps; throws `sql::Exception`.
double PendingWorth(sql::Database* db, int32_t action_type, int32_t relation_id) {
  sql::TableHandle table(db->getHandle(), "zav_integrationvaluerecord",
                         sql::zav_integrationvaluerecord_def);
  if (!table.exists()) return 0;
  table.open(" isUploaded == 0 AND isDel == 0 AND " + ActionCondition(action_type, relation_id));
  double sum = 0;
  for (int i = 0; i < table.recordCount(); ++i) {
    const sql::FieldValue* level = table.getRecord(i)->getValue("level");
    if (level) sum += StepWorth(level->asInteger());
  }
  return sum;
}

}  // namespace

double ZavRunner::GetPendingIntegrationValue(int32_t action_type, int32_t relation_id) {
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return 0;
  try {
    return PendingWorth(db, action_type, relation_id);
  } catch (const sql::Exception&) {
    return 0;
  }
}

double ZavRunner::GetIntegrationValue(int32_t action_type, int32_t relation_id) {
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return 0;
  try {
    double value = 0;
    sql::TableHandle table(db->getHandle(), "zav_integrationvalue", sql::zav_integrationvalue_def);
    if (table.exists()) {
      table.open(" isDel == 0 AND " + ActionCondition(action_type, relation_id));
      if (sql::Record* first = table.getTopRecord()) {
        const sql::FieldValue* server = first->getValue("actionValue");
        if (server) value = server->asDouble();
      }
    }
    return value + PendingWorth(db, action_type, relation_id);
  } catch (const sql::Exception&) {
    return 0;
  }
}

bool ZavRunner::SaveIntegrationValue(int32_t action_type, int32_t relation_id, int32_t level,
                                     double fraction) {
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return false;
  try {
    sql::TableHandle table(db->getHandle(), "zav_integrationvaluerecord",
                           sql::zav_integrationvaluerecord_def);
    if (!table.exists()) return false;
    sql::Record row(table.fields());
    row.setInteger("actionType", action_type);
    row.setInteger("relationId", relation_id);
    row.setInteger("level", level);
    row.setDouble("fraction", fraction);
    row.setInteger("isUploaded", 0);
    row.setInteger("isDel", 0);
    return table.addRecord(&row);
  } catch (const sql::Exception&) {
    return false;
  }
}

}  // namespace zavenko
