// One-time flags of the start page and the contests (the new-prize icon, joined stages) and
// the user's notice list: the unread count and marking one notice read. Any thread; the
// per-user database only.
#include <charconv>
#include <string_view>
#include <utility>

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/runner/zav_init_info.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

const char kPrizeIconKey[] = "ShowPrizeNewIcon";
const char kJoinedPrefix[] = "joinActivity";

std::string JoinedKey(int32_t activity_id, int32_t stage_id) {
  return ZavRunner::JoinedStageKey(activity_id, stage_id);
}

}  // namespace

std::string ZavRunner::JoinedStageKey(int32_t activity_id, int32_t stage_id) {
  return kJoinedPrefix + std::to_string(activity_id) + "," + std::to_string(stage_id);
}

std::set<std::pair<int32_t, int32_t>> ZavRunner::GetJoinedStages() {
  std::set<std::pair<int32_t, int32_t>> stages;
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return stages;
  // Each key read where the statement holds it: a list page asks at every render.
  auto keep = [&stages](std::string_view key) {
    // Only a key JoinedStageKey makes, to the character: "joinActivity07,1" names no stage.
    const char* const end = key.data() + key.size();
    int32_t activity = 0, stage = 0;
    const auto first = std::from_chars(key.data() + sizeof kJoinedPrefix - 1, end, activity);
    if (first.ec != std::errc() || first.ptr == end || *first.ptr != ',') return;
    const auto second = std::from_chars(first.ptr + 1, end, stage);
    if (second.ec != std::errc() || second.ptr != end) return;
    // Each number as JoinedStageKey writes it: no sign of zero, no leading zero.
    auto written = [](const char* from, const char* to, int32_t number) {
      char digits[16];
      const auto made = std::to_chars(digits, digits + sizeof digits, number);
      return made.ec == std::errc() &&
             std::string_view(from, static_cast<size_t>(to - from)) ==
                 std::string_view(digits, static_cast<size_t>(made.ptr - digits));
    };
    if (!written(key.data() + sizeof kJoinedPrefix - 1, first.ptr, activity) ||
        !written(first.ptr + 1, end, stage))
      return;
    stages.emplace(activity, stage);
  };
  try {
    ForEachInitInfoKeyStartingWith(db, kJoinedPrefix, keep);
  } catch (const sql::Exception&) {
    return {};
  }
  return stages;
}

std::set<std::string> ZavRunner::GetJoinedStageKeys() {
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return {};
  try {
    return InitInfoKeysStartingWith(db, kJoinedPrefix);
  } catch (const sql::Exception&) {
    return {};
  }
}

bool ZavRunner::IsShowPrizeNewIcon() {
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return false;
  try {
    return !InitInfoHasKey(db, kPrizeIconKey);
  } catch (const sql::Exception&) {
    return false;
  }
}

bool ZavRunner::AlreadyShowPrizeNewIcon() {
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return false;
  try {
    return InitInfoSetFlagOnce(db, kPrizeIconKey);
  } catch (const sql::Exception&) {
    return false;
  }
}

bool ZavRunner::IsUserJoined(int32_t activity_id, int32_t stage_id) {
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return false;
  try {
    return InitInfoHasKey(db, JoinedKey(activity_id, stage_id));
  } catch (const sql::Exception&) {
    return false;
  }
}

bool ZavRunner::SetUserJoined(int32_t activity_id, int32_t stage_id) {
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return false;
  try {
    return InitInfoSetFlagOnce(db, JoinedKey(activity_id, stage_id));
  } catch (const sql::Exception&) {
    return false;
  }
}

int32_t ZavRunner::GetUnreadNoticeCount() {
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return 0;
  try {
    sql::TableHandle table(db->getHandle(), "zav_noticelist", sql::zav_noticelist_def);
    table.open(" isRead == 0 AND isDel == 0 ");
    return table.recordCount();
  } catch (const sql::Exception&) {
    return 0;
  }
}

bool ZavRunner::SetReadNotice(int32_t msg_id) {
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return false;
  try {
    sql::TableHandle table(db->getHandle(), "zav_noticelist", sql::zav_noticelist_def);
    table.open(" msgId == " + std::to_string(msg_id));
    sql::Record* first = table.getTopRecord();
    if (!first) return false;
    first->setBool("isRead", true);
    return table.updateRecord(first);
  } catch (const sql::Exception&) {
    return false;
  }
}

}  // namespace zavenko
