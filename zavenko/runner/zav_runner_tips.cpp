// One-time tips of the exam and listening-test pages and two flags per exam (left once,
// entered once). Tips are recorded by adding a row each time; the entered flag is added only
// once. Any thread; the per-user database only.
#include "zavenko/db/database.h"
#include "zavenko/runner/zav_init_info.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

std::string TestingJumpKey(int32_t test_id) { return "testingJump" + std::to_string(test_id); }

// The tip shows while its key has no row.
bool TipIsDue(ZavRunner* runner, const std::string& key) {
  sql::Database* db = runner->GetUserDb();
  if (!db->isOpen()) return false;
  try {
    return !InitInfoHasKey(db, key);
  } catch (const sql::Exception&) {
    return false;
  }
}

bool AddFlag(ZavRunner* runner, const std::string& key) {
  sql::Database* db = runner->GetUserDb();
  if (!db->isOpen()) return false;
  try {
    return InitInfoAddFlag(db, key);
  } catch (const sql::Exception&) {
    return false;
  }
}

}  // namespace

bool ZavRunner::AlreadyShowAnswerTips() { return AddFlag(this, "showAnswerTips"); }
bool ZavRunner::IsShowListentestTips() { return TipIsDue(this, "showListentestTips"); }
bool ZavRunner::AlreadyShowListentestTips() { return AddFlag(this, "showListentestTips"); }
bool ZavRunner::IsShowTestHistoryTips() { return TipIsDue(this, "showTestHistoryTips"); }
bool ZavRunner::AlreadyShowTestHistoryTips() { return AddFlag(this, "showTestHistoryTips"); }
bool ZavRunner::IsShowTestVoiceTips() { return TipIsDue(this, "showTestVoiceTips"); }
bool ZavRunner::AlreadyShowTestVoiceTips() { return AddFlag(this, "showTestVoiceTips"); }
bool ZavRunner::AlreadyShowPqbkOperationTip() { return AddFlag(this, "showTestOperationTip"); }

bool ZavRunner::AlreadyOnceExitTest(int32_t test_id, int32_t paper_id) {
  return AddFlag(this,
                 "testOnceExit" + std::to_string(test_id) + "paperId" + std::to_string(paper_id));
}

bool ZavRunner::IsShowTestingJump(int32_t test_id) {
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return false;
  try {
    return InitInfoHasKey(db, TestingJumpKey(test_id));
  } catch (const sql::Exception&) {
    return false;
  }
}

bool ZavRunner::AlreadyTestingOnce(int32_t test_id) {
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return false;
  try {
    return InitInfoSetFlagOnce(db, TestingJumpKey(test_id));
  } catch (const sql::Exception&) {
    return false;
  }
}

}  // namespace zavenko
