// Sync time stamps: one for the installation in "zav_system", eleven for the signed-in user
// in that user's rows of "zav_user" and "zav_user_ext". A stamp is opaque text; the empty
// text means never synced. Setters write their one column and never create a user row; the
// installation row is created by the first writer of an empty "zav_system".
#include <optional>

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/string_util.h"

namespace zavenko {

std::string ZavRunner::ReadUserStamp(bool ext_table, const char* column) {
  sql::Database* db = GetSysDb();
  if (!db->isOpen()) return "";
  // Both statements in one read transaction, which takes and looks at the file's locks once
  // (pages show a stamp on every render); within a transaction of the thread's own they read
  // in that one.
  std::optional<sql::Transaction> reading;
  try {
    reading.emplace(*db);
  } catch (const sql::Exception&) {
  }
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

std::string ZavRunner::GetBookCatalogTimeStamp() {
  return ReadUserStamp(/*ext_table=*/false, "bookCatalogTimeStamp");
}
void ZavRunner::SetBookCatalogTimeStamp(const std::string& stamp) {
  WriteUserStamp(/*ext_table=*/false, "bookCatalogTimeStamp", stamp);
}

std::string ZavRunner::GetBookExerciseTimeStamp() {
  return ReadUserStamp(/*ext_table=*/true, "bookExerciseTimeStamp");
}
void ZavRunner::SetBookExerciseTimeStamp(const std::string& stamp) {
  WriteUserStamp(/*ext_table=*/true, "bookExerciseTimeStamp", stamp);
}

std::string ZavRunner::GetPartAbcCatalogTimeStamp() {
  return ReadUserStamp(/*ext_table=*/false, "partAbcCatalogTimeStamp");
}
void ZavRunner::SetPartAbcCatalogTimeStamp(const std::string& stamp) {
  WriteUserStamp(/*ext_table=*/false, "partAbcCatalogTimeStamp", stamp);
}

std::string ZavRunner::GetEvaluationTimeStamp() {
  return ReadUserStamp(/*ext_table=*/false, "evaluationTimeStamp");
}
void ZavRunner::SetEvaluationTimeStamp(const std::string& stamp) {
  WriteUserStamp(/*ext_table=*/false, "evaluationTimeStamp", stamp);
}

std::string ZavRunner::GetTestCatalogTimeStamp() {
  return ReadUserStamp(/*ext_table=*/false, "testCatalogTimeStamp");
}
void ZavRunner::SetTestCatalogTimeStamp(const std::string& stamp) {
  WriteUserStamp(/*ext_table=*/false, "testCatalogTimeStamp", stamp);
}

std::string ZavRunner::GetTestHistoryTimeStamp() {
  return ReadUserStamp(/*ext_table=*/false, "testHistoryTimeStamp");
}
void ZavRunner::SetTestHistoryTimeStamp(const std::string& stamp) {
  WriteUserStamp(/*ext_table=*/false, "testHistoryTimeStamp", stamp);
}

std::string ZavRunner::GetFilmTrackCatalogTimeStamp() {
  return ReadUserStamp(/*ext_table=*/true, "filmTrackCatalogTimeStamp");
}
void ZavRunner::SetFilmTrackCatalogTimeStamp(const std::string& stamp) {
  WriteUserStamp(/*ext_table=*/true, "filmTrackCatalogTimeStamp", stamp);
}

std::string ZavRunner::GetFilmSharedTrackTimeStamp() {
  return ReadUserStamp(/*ext_table=*/true, "filmSharedTrackTimeStamp");
}
void ZavRunner::SetFilmSharedTrackTimeStamp(const std::string& stamp) {
  WriteUserStamp(/*ext_table=*/true, "filmSharedTrackTimeStamp", stamp);
}

std::string ZavRunner::GetTaskListTimeStamp() {
  return ReadUserStamp(/*ext_table=*/false, "taskListTimeStamp");
}
void ZavRunner::SetTaskListTimeStamp(const std::string& stamp) {
  WriteUserStamp(/*ext_table=*/false, "taskListTimeStamp", stamp);
}

std::string ZavRunner::GetTaskRemarkTimeStamp() {
  return ReadUserStamp(/*ext_table=*/false, "taskRemarkTimeStamp");
}
void ZavRunner::SetTaskRemarkTimeStamp(const std::string& stamp) {
  WriteUserStamp(/*ext_table=*/false, "taskRemarkTimeStamp", stamp);
}

std::string ZavRunner::GetResultListTimeStamp() {
  return ReadUserStamp(/*ext_table=*/false, "resultListTimeStamp");
}
void ZavRunner::SetResultListTimeStamp(const std::string& stamp) {
  WriteUserStamp(/*ext_table=*/false, "resultListTimeStamp", stamp);
}

}  // namespace zavenko
