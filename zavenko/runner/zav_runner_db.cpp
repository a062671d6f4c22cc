// The two database connections: "sys.db" and the signed-in user's "<id>.db", opened on first
// use in the browser process and brought up to date once per opening. A renderer opens only
// the user's file, as the browser left it, for the operations of a RendererUserDbScope, and
// never "sys.db" (which holds every account's remembered sign-in). The database lock
// keeps a second thread from opening or migrating at the same time, and keeps closes off a
// connection that is still being prepared. A user switch closes the user's connection, and
// the next user's file is opened in an object of its own, so that what an operation took
// before the switch answers from the first user or fails, never from the second.
#include <sys/stat.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

struct AddedColumn {
  const char* name;
  sql::FieldType type;
};

struct TableStep {
  const char* name;
  const sql::FieldDef* definitions;
  std::vector<AddedColumn> added;     // Columns older files lack, in the order they are added.
  const char* view_select = nullptr;  // Set for a view.
  std::vector<const char*> view_markers = {};
};

using sql::FieldType;

const std::vector<TableStep>& SysDbSteps() {
  static const std::vector<TableStep> steps = {
      {"zav_system", sql::zav_system_def, {}},
      {"zav_system_ext", sql::zav_system_ext_def, {}},
      {"zav_user",
       sql::zav_user_def,
       {{"evaluationTimeStamp", FieldType::Text}, {"testHistoryTimeStamp", FieldType::Text}}},
      // Older files get curBookExerciseId as TEXT; it is written and read as a number
      // either way.
      {"zav_user_ext",
       sql::zav_user_ext_def,
       {{"curBookExerciseId", FieldType::Text}, {"bookExerciseTimeStamp", FieldType::Text}}},
      {"zav_wordExBookCatalog", sql::zav_wordExBookCatalog_def, {}},
      {"zav_listenLibCatalog", sql::zav_listenLibCatalog_def, {}},
      {"zav_listenLibItem", sql::zav_listenLibItem_def, {}},
      {"zav_lexiconLibCatalog", sql::zav_lexiconLibCatalog_def, {}},
      {"zav_lexiconLibItem", sql::zav_lexiconLibItem_def, {}},
      {"zav_grammarLibCatalog", sql::zav_grammarLibCatalog_def, {}},
      {"zav_grammarLibItem", sql::zav_grammarLibItem_def, {}},
  };
  return steps;
}

const std::vector<TableStep>& UserDbSteps() {
  static const std::vector<TableStep> steps = {
      {"zav_tasklist", sql::zav_tasklist_def, {}},
      {"zav_taskremark", sql::zav_taskremark_def, {}},
      {"zav_resultlist",
       sql::zav_resultlist_def,
       {{"isUploaded", FieldType::Int}, {"isUploadedWav", FieldType::Int}}},
      {"zav_bookcatalog", sql::zav_bookcatalog_def, {}},
      {"zav_bookexercise", sql::zav_bookexercise_def, {}},
      {"zav_bookextcatalog", sql::zav_bookextcatalog_def, {}},
      {"zav_phonicscatalog", sql::zav_phonicscatalog_def, {}},
      {"zav_phoneticcatalog", sql::zav_phoneticcatalog_def, {}},
      {"zav_partabccatalog", sql::zav_partabccatalog_def, {{"isFilter", FieldType::Int}}},
      {"zav_testTimeInfo",
       sql::zav_testTimeInfo_def,
       {{"testType", FieldType::Int}, {"showResult", FieldType::Int}}},
      {"zav_evaluation", sql::zav_evaluation_def, {{"testId", FieldType::Int}}},
      {"zav_evaluationScore",
       sql::zav_evaluationScore_def,
       {{"testId", FieldType::Int},
        {"answer", FieldType::Text},
        {"resultContent", FieldType::Text}}},
      {"zav_taskAnswerInfo", sql::zav_taskAnswerInfo_def, {}},
      // The views read columns that the two steps above add, so they come after them.
      {"zav_pqbklist_view",
       sql::zav_pqbklist_view_def,
       {},
       sql::zav_pqbklist_view_select,
       {"testType", "showResult"}},
      {"zav_pqbkhistory_view",
       sql::zav_pqbkhistory_view_def,
       {},
       sql::zav_pqbkhistory_view_select,
       {"testType", "showResult", "evalScore"}},
      {"zav_initializeInfo", sql::zav_initializeInfo_def, {}},
      {"zav_filmtrackcatalog", sql::zav_filmtrackcatalog_def, {{"isOpen", FieldType::Int}}},
      {"zav_filmtrackNewcatalog", sql::zav_filmtrackNewcatalog_def, {}},
      {"zav_filmsharedtrack", sql::zav_filmsharedtrack_def, {}},
      {"zav_testcatalog", sql::zav_testcatalog_def, {}},
      {"zav_playlist", sql::zav_playlist_def, {}},
      {"zav_playwavlist", sql::zav_playwavlist_def, {}},
      {"zav_activitylist",
       sql::zav_activitylist_def,
       {{"belongType", FieldType::Int}, {"isJoined", FieldType::Bool}}},
      {"zav_activityhistorylist",
       sql::zav_activityhistorylist_def,
       {{"belongType", FieldType::Int}, {"isJoined", FieldType::Bool}}},
      {"zav_activitystageinfo",
       sql::zav_activitystageinfo_def,
       {{"showScore", FieldType::Int}, {"trainingType", FieldType::Int}}},
      {"zav_activityhistorystageinfo",
       sql::zav_activityhistorystageinfo_def,
       {{"showScore", FieldType::Int}, {"trainingType", FieldType::Int}}},
      {"zav_integrationvalue", sql::zav_integrationvalue_def, {}},
      {"zav_integrationvaluerecord", sql::zav_integrationvaluerecord_def, {}},
      {"zav_noticelist", sql::zav_noticelist_def, {}},
      {"zav_uploadrecord", sql::zav_uploadrecord_def, {}},
      {"zav_integralInfo", sql::zav_integralInfo_def, {}},
      {"zav_integalRecord", sql::zav_integalRecord_def, {}},
  };
  return steps;
}

// Creates what is missing and adds the columns older files lack; throws on the first
// statement that fails, leaving the later steps undone until the next opening.
void Migrate(sql::Database* db, const std::vector<TableStep>& steps) {
  for (const TableStep& step : steps) {
    sql::TableHandle table(db->getHandle(), step.name, step.definitions);
    if (step.view_select) {
      if (!table.viewExists()) {
        table.createView(step.view_select);
        continue;
      }
      // A view made from an older SELECT lacks a later column; one recreation brings it up
      // to date, after which the remaining markers are found.
      for (const char* marker : step.view_markers) {
        if (!table.viewContains(marker)) table.recreateView(step.view_select);
      }
      continue;
    }
    if (!table.exists()) {
      table.create();
      continue;
    }
    for (const AddedColumn& column : step.added) {
      if (!table.columnExists(column.name))
        table.addColumn(sql::FieldDef(column.name, column.type, sql::FieldFlags::None));
    }
  }
}

void OpenAndMigrate(sql::Database* db, const std::string& path,
                    const std::vector<TableStep>& steps) {
  try {
    db->open(AnsiToUtf8(path));
    Migrate(db, steps);
  } catch (const sql::Exception&) {
    // The connection stays as the failure left it: closed, or open without the later steps.
  }
}

// Set while a RendererUserDbScope lives on this thread.
thread_local bool t_renderer_user_db = false;

bool IsPlainFile(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

sql::Database* ZavRunner::GetSysDb() {
  if (renderer_ || (sys_db_->isOpen() && !sys_db_migrating_)) return sys_db_.get();
  ScopedLock lock(&db_lock_);
  if (!sys_db_->isOpen()) {
    sys_db_migrating_ = true;
    OpenAndMigrate(sys_db_.get(), JoinPath(GetAppDir(), "sys.db"), SysDbSteps());
    sys_db_migrating_ = false;
  }
  return sys_db_.get();
}

ZavRunner::RendererUserDbScope::RendererUserDbScope() : previous_(t_renderer_user_db) {
  t_renderer_user_db = true;
}

ZavRunner::RendererUserDbScope::~RendererUserDbScope() { t_renderer_user_db = previous_; }

sql::Database* ZavRunner::GetUserDb() {
  if (renderer_ && !t_renderer_user_db) {
    // Never opened: what a renderer's operation sees outside a scope.
    static sql::Database closed;
    return &closed;
  }
  sql::Database* db = user_db_.load();
  if (db != nullptr && db->isOpen() && (renderer_ || !user_db_migrating_)) return db;
  ScopedLock lock(&db_lock_);
  const int32_t user_id = cur_user_id_;
  std::unique_ptr<sql::Database>& object = user_dbs_[user_id];
  if (!object) object = std::make_unique<sql::Database>();
  db = object.get();
  user_db_ = db;
  if (user_id <= 0 || db->isOpen()) return db;
  const std::string path = JoinPath(GetAppDir(), std::to_string(user_id) + ".db");
  if (!renderer_) {
    user_db_migrating_ = true;
    OpenAndMigrate(db, path, UserDbSteps());
    user_db_migrating_ = false;
  } else if (IsPlainFile(path)) {
    // A renderer shares the file the browser made and brought up to date when the user
    // signed in; it never creates one or changes its tables, so two processes never migrate
    // at once. Until the file is there the renderer answers as without a database.
    try {
      db->open(AnsiToUtf8(path));
    } catch (const sql::Exception&) {
    }
  }
  return db;
}

void ZavRunner::CloseUserDb() {
  ScopedLock lock(&db_lock_);
  sql::Database* db = user_db_.load();
  if (db == nullptr) return;
  try {
    db->close();
  } catch (const sql::Exception&) {
  }
}

void ZavRunner::CloseDatabases() {
  ScopedLock lock(&db_lock_);
  try {
    sys_db_->close();
  } catch (const sql::Exception&) {
  }
  CloseUserDb();
}

}  // namespace zavenko
