// Sync time stamps: one for the installation in "zav_system", eleven for the signed-in user
// in that user's rows of "zav_user" and "zav_user_ext". A stamp is opaque text; the empty
// text means never synced. Setters write their one column and never create a user row; the
// installation row is created by the first writer of an empty "zav_system".
#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/string_util.h"

namespace zavenko {

std::string ZavRunner::ReadUserStamp(bool ext_table, const char* column) {
  sql::Database* db = GetSysDb();
  if (!db->isOpen()) return "";
  try {
    sql::TableHandle table(db->getHandle(), ext_table ? "zav_user_ext" : "zav_user",
                           ext_table ? sql::zav_user_ext_def : sql::zav_user_def);
    if (!table.exists()) return "";
    table.open("userId == " + std::to_string(cur_user_id_));
    sql::Record* row = table.getTopRecord();
    sql::FieldValue* value = row ? row->getValue(column) : nullptr;
    if (!value || value->isNull()) return "";
    return Utf8ToAnsi(value->asString());
  } catch (const sql::Exception&) {
    return "";
  }
}

void ZavRunner::WriteUserStamp(bool ext_table, const char* column, const std::string& stamp) {
  sql::Database* db = GetSysDb();
  if (!db->isOpen()) return;
  try {
    sql::TableHandle table(db->getHandle(), ext_table ? "zav_user_ext" : "zav_user",
                           ext_table ? sql::zav_user_ext_def : sql::zav_user_def);
    if (!table.exists()) return;
    table.open("userId == " + std::to_string(cur_user_id_));
    if (sql::Record* row = table.getTopRecord()) {
      row->setString(column, AnsiToUtf8(stamp));
      table.updateRecord(row);
    }
  } catch (const sql::Exception&) {
  }
}

std::string ZavRunner::GetZipLogTimeStamp() {
  sql::Database* db = GetSysDb();
  if (!db->isOpen()) return "";
  try {
    sql::TableHandle table(db->getHandle(), "zav_system", sql::zav_system_def);
    if (!table.exists()) return "";
    table.open();
    sql::Record* row = table.getTopRecord();
    sql::FieldValue* value = row ? row->getValue("zipLogTimeStamp") : nullptr;
    if (!value || value->isNull()) return "";
    return Utf8ToAnsi(value->asString());
  } catch (const sql::Exception&) {
    return "";
  }
}

void ZavRunner::SetZipLogTimeStamp(const std::string& stamp) {
  sql::Database* db = GetSysDb();
  if (!db->isOpen()) return;
  try {
    // The look for the row and the insert are one transaction, so that two writers on an
    // empty table cannot both insert one.
    sql::Transaction transaction(*db);
    sql::TableHandle table(db->getHandle(), "zav_system", sql::zav_system_def);
    if (!table.exists()) return;
    table.open();
    if (sql::Record* row = table.getTopRecord()) {
      row->setString("zipLogTimeStamp", AnsiToUtf8(stamp));
      table.updateRecord(row);
    } else {
      sql::Record fresh(table.fields());
      fresh.setString("zipLogTimeStamp", AnsiToUtf8(stamp));
      table.addRecord(&fresh);
    }
    transaction.commit();
  } catch (const sql::Exception&) {
  }
}

#define ZAV_USER_STAMP(Name, column, ext_table)                                   \
  std::string ZavRunner::Get##Name() { return ReadUserStamp(ext_table, column); } \
  void ZavRunner::Set##Name(const std::string& stamp) { WriteUserStamp(ext_table, column, stamp); }
ZAV_USER_STAMP(BookCatalogTimeStamp, "bookCatalogTimeStamp", false)
ZAV_USER_STAMP(BookExerciseTimeStamp, "bookExerciseTimeStamp", true)
ZAV_USER_STAMP(PartAbcCatalogTimeStamp, "partAbcCatalogTimeStamp", false)
ZAV_USER_STAMP(EvaluationTimeStamp, "evaluationTimeStamp", false)
ZAV_USER_STAMP(TestCatalogTimeStamp, "testCatalogTimeStamp", false)
ZAV_USER_STAMP(TestHistoryTimeStamp, "testHistoryTimeStamp", false)
ZAV_USER_STAMP(FilmTrackCatalogTimeStamp, "filmTrackCatalogTimeStamp", true)
ZAV_USER_STAMP(FilmSharedTrackTimeStamp, "filmSharedTrackTimeStamp", true)
ZAV_USER_STAMP(TaskListTimeStamp, "taskListTimeStamp", false)
ZAV_USER_STAMP(TaskRemarkTimeStamp, "taskRemarkTimeStamp", false)
ZAV_USER_STAMP(ResultListTimeStamp, "resultListTimeStamp", false)
#undef ZAV_USER_STAMP

}  // namespace zavenko
