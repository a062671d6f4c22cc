// Databases built through the schema for tests: "sys.db", "setting.db" and a per-user
// database with every table (and the user database's two views), created through the
// database layer exactly as the program creates them, all empty.
//
// Header only, so that zav_test_support does not depend on zav_db: a test that includes it
// links zav_db itself.
#pragma once

#include <string>
#include <vector>

#include "zavenko/db/sql.h"

namespace zavtest {

// One row of a creation list. Both pointers are borrowed, so a new row needs a string literal and
// a schema array that live as long as the program; no length travels with the array.
struct DbTable {
  const char* name;
  const sql::FieldDef* definitions;
};

// The list is a function-local static: it is built on the first call and shared by later ones, so
// the returned reference stays valid for callers that iterate or compare against it. CreateTables
// works through the rows in the order written here.
inline const std::vector<DbTable>& SysDbTables() {
  static const std::vector<DbTable> tables = {
      {"zav_system", sql::zav_system_def},
      {"zav_system_ext", sql::zav_system_ext_def},
      {"zav_user", sql::zav_user_def},
      {"zav_user_ext", sql::zav_user_ext_def},
      {"zav_wordExBookCatalog", sql::zav_wordExBookCatalog_def},
      {"zav_listenLibCatalog", sql::zav_listenLibCatalog_def},
      {"zav_listenLibItem", sql::zav_listenLibItem_def},
      {"zav_lexiconLibCatalog", sql::zav_lexiconLibCatalog_def},
      {"zav_lexiconLibItem", sql::zav_lexiconLibItem_def},
      {"zav_grammarLibCatalog", sql::zav_grammarLibCatalog_def},
      {"zav_grammarLibItem", sql::zav_grammarLibItem_def},
  };
  return tables;
}

// One row is enough for a list, so this database goes through the same CreateTables path as the
// larger ones.
inline const std::vector<DbTable>& SettingDbTables() {
  static const std::vector<DbTable> tables = {
      {"zav_microphoneInfo", sql::zav_microphoneInfo_def},
  };
  return tables;
}

// Tables only: the two views need a select text as well as a definition, which DbTable has no
// place for, so CreateUserDb adds them itself. Each name is spelled as its schema symbol,
// "zav_integalRecord" included, and queries in tests must match that spelling.
inline const std::vector<DbTable>& UserDbTables() {
  static const std::vector<DbTable> tables = {
      {"zav_tasklist", sql::zav_tasklist_def},
      {"zav_taskremark", sql::zav_taskremark_def},
      {"zav_resultlist", sql::zav_resultlist_def},
      {"zav_bookcatalog", sql::zav_bookcatalog_def},
      {"zav_bookexercise", sql::zav_bookexercise_def},
      {"zav_bookextcatalog", sql::zav_bookextcatalog_def},
      {"zav_phonicscatalog", sql::zav_phonicscatalog_def},
      {"zav_phoneticcatalog", sql::zav_phoneticcatalog_def},
      {"zav_partabccatalog", sql::zav_partabccatalog_def},
      {"zav_testTimeInfo", sql::zav_testTimeInfo_def},
      {"zav_evaluation", sql::zav_evaluation_def},
      {"zav_evaluationScore", sql::zav_evaluationScore_def},
      {"zav_taskAnswerInfo", sql::zav_taskAnswerInfo_def},
      {"zav_initializeInfo", sql::zav_initializeInfo_def},
      {"zav_filmtrackcatalog", sql::zav_filmtrackcatalog_def},
      {"zav_filmtrackNewcatalog", sql::zav_filmtrackNewcatalog_def},
      {"zav_filmsharedtrack", sql::zav_filmsharedtrack_def},
      {"zav_testcatalog", sql::zav_testcatalog_def},
      {"zav_playlist", sql::zav_playlist_def},
      {"zav_playwavlist", sql::zav_playwavlist_def},
      {"zav_activitylist", sql::zav_activitylist_def},
      {"zav_activityhistorylist", sql::zav_activityhistorylist_def},
      {"zav_activitystageinfo", sql::zav_activitystageinfo_def},
      {"zav_activityhistorystageinfo", sql::zav_activityhistorystageinfo_def},
      {"zav_integrationvalue", sql::zav_integrationvalue_def},
      {"zav_integrationvaluerecord", sql::zav_integrationvaluerecord_def},
      {"zav_noticelist", sql::zav_noticelist_def},
      {"zav_uploadrecord", sql::zav_uploadrecord_def},
      {"zav_integralInfo", sql::zav_integralInfo_def},
      {"zav_integalRecord", sql::zav_integalRecord_def},
  };
  return tables;
}

// Opens `path` and creates the listed tables that are missing. Throws `sql::Exception`.
inline void CreateTables(sql::Database& db, const std::string& path,
                         const std::vector<DbTable>& tables) {
  // Opening comes first because the handle read in the loop belongs to the opened database. The
  // database is left open on return, which CreateUserDb relies on and which lets the test go on
  // using `db`.
  db.open(path);
  // Each TableHandle is a temporary that lasts for its own table. The loop opens no transaction,
  // so when the third table throws, the first two have already been created.
  for (const DbTable& t : tables) sql::TableHandle(db.getHandle(), t.name, t.definitions).create();
}

// The file holds the eleven system tables and no views.
inline void CreateSysDb(sql::Database& db, const std::string& path) {
  CreateTables(db, path, SysDbTables());
}

inline void CreateSettingDb(sql::Database& db, const std::string& path) {
  CreateTables(db, path, SettingDbTables());
}

// The thirty tables and both views.
inline void CreateUserDb(sql::Database& db, const std::string& path) {
  CreateTables(db, path, UserDbTables());
  // This handle is given a view's name and column definitions in the same way as a table's; the
  // select text is passed only when the view is created.
  sql::TableHandle list(db.getHandle(), "zav_pqbklist_view", sql::zav_pqbklist_view_def);
  // The check lets the function run again on a file that already has the view: creation is then
  // skipped and the existing view stays as it is.
  if (!list.viewExists()) list.createView(sql::zav_pqbklist_view_select);
  sql::TableHandle history(db.getHandle(), "zav_pqbkhistory_view", sql::zav_pqbkhistory_view_def);
  if (!history.viewExists()) history.createView(sql::zav_pqbkhistory_view_select);
}

}  // namespace zavtest
