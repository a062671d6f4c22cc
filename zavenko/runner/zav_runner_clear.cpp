// A clean start for the signed-in teacher on this computer: the user's catalogues and
// learning records, the shared library and word-exercise catalogues and the downloaded
// units, images and waiting recordings go; the accounts, the session, the exercise-book
// choice and the task, test and play lists stay.
//
// Unit downloads are held off and awaited first, so none writes into the fresh unit folder
// or marks a unit ready behind the clearing. Each database is emptied in one transaction.
#include <cerrno>
#include <cstdint>
#include <mutex>

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/program_folders.h"

namespace zavenko {
namespace {

// How long a running unit download may take to end before the clearing gives up unchanged.
constexpr int64_t kDownloadWaitMs = 60000;

struct Table {
  const char* name;
  const sql::FieldDef* definitions;
};

const Table kUserTables[] = {
    {"zav_activitylist", sql::zav_activitylist_def},
    {"zav_activityhistorylist", sql::zav_activityhistorylist_def},
    {"zav_activitystageinfo", sql::zav_activitystageinfo_def},
    {"zav_activityhistorystageinfo", sql::zav_activityhistorystageinfo_def},
    {"zav_bookcatalog", sql::zav_bookcatalog_def},
    {"zav_bookextcatalog", sql::zav_bookextcatalog_def},
    {"zav_evaluation", sql::zav_evaluation_def},
    {"zav_evaluationScore", sql::zav_evaluationScore_def},
    {"zav_taskAnswerInfo", sql::zav_taskAnswerInfo_def},
    {"zav_filmsharedtrack", sql::zav_filmsharedtrack_def},
    {"zav_filmtrackcatalog", sql::zav_filmtrackcatalog_def},
    {"zav_filmtrackNewcatalog", sql::zav_filmtrackNewcatalog_def},
    {"zav_initializeInfo", sql::zav_initializeInfo_def},
    {"zav_partabccatalog", sql::zav_partabccatalog_def},
    {"zav_phoneticcatalog", sql::zav_phoneticcatalog_def},
    {"zav_phonicscatalog", sql::zav_phonicscatalog_def},
    {"zav_resultlist", sql::zav_resultlist_def},
    {"zav_testTimeInfo", sql::zav_testTimeInfo_def},
    {"zav_integrationvalue", sql::zav_integrationvalue_def},
    {"zav_integrationvaluerecord", sql::zav_integrationvaluerecord_def},
    {"zav_uploadrecord", sql::zav_uploadrecord_def},
    {"zav_noticelist", sql::zav_noticelist_def},
    {"zav_integralInfo", sql::zav_integralInfo_def},
    {"zav_integalRecord", sql::zav_integalRecord_def},
};

const Table kSharedCatalogs[] = {
    {"zav_wordExBookCatalog", sql::zav_wordExBookCatalog_def},
    {"zav_listenLibCatalog", sql::zav_listenLibCatalog_def},
    {"zav_listenLibItem", sql::zav_listenLibItem_def},
    {"zav_lexiconLibCatalog", sql::zav_lexiconLibCatalog_def},
    {"zav_lexiconLibItem", sql::zav_lexiconLibItem_def},
    {"zav_grammarLibCatalog", sql::zav_grammarLibCatalog_def},
    {"zav_grammarLibItem", sql::zav_grammarLibItem_def},
};

const char* const kUserStamps[] = {
    "bookCatalogTimeStamp", "partAbcCatalogTimeStamp", "testCatalogTimeStamp",
    "taskListTimeStamp",    "taskRemarkTimeStamp",     "resultListTimeStamp",
    "evaluationTimeStamp",  "testHistoryTimeStamp",
};

// Throws `sql::Exception`.
void Empty(sql::Database* db, const Table& t) {
  sql::TableHandle(db->getHandle(), t.name, t.definitions).truncate();
}

void EmptyUserRecords(sql::Database* db) {
  sql::Transaction transaction(*db);
  for (const Table& t : kUserTables) Empty(db, t);
  transaction.commit();
}

// The installation's word-exercise digest, the user's stamps and book choices (not the
// exercise book) and the shared catalogues.
void ResetSystemData(sql::Database* db, int32_t user_id) {
  sql::Transaction transaction(*db);
  Empty(db, {"zav_system_ext", sql::zav_system_ext_def});
  const std::string condition = " userId == " + std::to_string(user_id);
  sql::TableHandle users(db->getHandle(), "zav_user", sql::zav_user_def);
  users.open(condition);
  if (sql::Record* row = users.getTopRecord()) {
    row->setInteger("curBookId", 0);
    for (const char* stamp : kUserStamps) row->setString(stamp, "");
    users.updateRecord(row);
  }
  sql::TableHandle ext(db->getHandle(), "zav_user_ext", sql::zav_user_ext_def);
  ext.open(condition);
  if (sql::Record* row = ext.getTopRecord()) {
    row->setInteger("curBookExtId", 0);
    row->setInteger("curBookPhonicsId", 0);
    row->setString("filmTrackCatalogTimeStamp", "");
    row->setString("filmSharedTrackTimeStamp", "");
    ext.updateRecord(row);
  }
  for (const Table& t : kSharedCatalogs) Empty(db, t);
  transaction.commit();
}

// Deletes the folder with its content and makes it again empty; a folder that was not
// there counts as deleted.
bool RenewFolder(const std::string& path) {
  int error = DeleteDirectoryTree(path);
  if (error != 0 && error != ENOENT) return false;
  return CreateDirectoryTree(path);
}

}  // namespace

bool ZavRunner::ClearResourceAndRecord() {
  sql::Database* user_db = GetUserDb();
  if (!user_db->isOpen()) return false;
  sql::Database* sys_db = GetSysDb();
  if (!sys_db->isOpen()) return false;

  // Two clearings at once would delete and make the same folders under each other.
  static std::mutex clearing;
  std::lock_guard<std::mutex> one_at_a_time(clearing);
  if (!HoldUnitDownloads(kDownloadWaitMs)) return false;
  struct Resume {
    ZavRunner* runner;
    ~Resume() { runner->ResumeUnitDownloads(); }
  } resume{this};

  try {
    EmptyUserRecords(user_db);
    ResetSystemData(sys_db, cur_user_id_);
  } catch (const sql::Exception&) {
    return false;
  }
  // The catalogues are gone, so the syncs and library checks have to run again.
  SetBookListSynced(false);
  SetListenLibChecked(false);
  SetLexiconLibChecked(false);
  SetGrammarLibChecked(false);

  const std::string app_dir = GetAppDir();
  bool cleared = RenewFolder(JoinPath(app_dir, kUnitZipFolder));
  // Whatever of the unit folder is left, the map no longer describes it.
  ClearUnitZipFileMap();
  cleared = RenewFolder(JoinPath(app_dir, kActivityImageFolder)) && cleared;
  cleared = RenewFolder(JoinPath(app_dir, kPendingRecordingsFolder)) && cleared;
  return cleared;
}

}  // namespace zavenko
