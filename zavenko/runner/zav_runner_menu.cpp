// Three small memories of the signed-in user: the start page's menu text (for when the server
// cannot be reached), whether a contest stage is known and belongs to the user's city, and
// how often each special-training unit was done. Any thread; the per-user database only.
#include <cstdint>
#include <limits>

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/runner/zav_init_info.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

const char kMenuKey[] = "menuString";

std::string TrainSpecialKey(int32_t unit_id) { return "trainSpecial" + std::to_string(unit_id); }

// A stored count may hold any number; totals stay within 32 bits instead of overflowing.
int32_t ClampedSum(int64_t a, int64_t b) {
  int64_t sum = a + b;
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}

}  // namespace

bool ZavRunner::GetMenuString(std::string* text) {
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return false;
  try {
    return InitInfoReadValue(db, kMenuKey, text);
  } catch (const sql::Exception&) {
    return false;
  }
}

void ZavRunner::SetMenuString(const std::string& text) {
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return;
  try {
    sql::Transaction transaction(*db);
    InitInfoWriteValue(db, kMenuKey, text);
    transaction.commit();
  } catch (const sql::Exception&) {
  }
}

bool ZavRunner::HasActivity(int32_t activity_id, int32_t stage_id, bool* same_city) {
  if (same_city) *same_city = false;
  std::string city_id = GetCurUserCityId();
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return false;
  try {
    sql::TableHandle table(db->getHandle(), "zav_activitylist", sql::zav_activitylist_def);
    table.open(" activityId == " + std::to_string(activity_id) +
               " AND stageId == " + std::to_string(stage_id));
    sql::Record* first = table.getTopRecord();
    if (!first) return false;
    const sql::FieldValue* city = first->getValue("cityId");
    if (same_city) *same_city = city && !city->isNull() && city->asString() == city_id;
    return true;
  } catch (const sql::Exception&) {
    return false;
  }
}

int32_t ZavRunner::AddTrainSpecial(int32_t unit_id, int32_t done_count) {
  int32_t total = done_count;
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return total;
  try {
    // Read and write in one transaction, so two threads adding at once both count.
    sql::Transaction transaction(*db);
    std::string stored;
    const std::string key = TrainSpecialKey(unit_id);
    if (InitInfoReadValue(db, key, &stored)) {
      // The leading decimal integer; a text that is no number counts as 0.
      total = ClampedSum(ReadLeadingInt64(stored), done_count);
    }
    InitInfoWriteValue(db, key, std::to_string(total));
    transaction.commit();
  } catch (const sql::Exception&) {
  }
  return total;
}

}  // namespace zavenko
