// The shared database lookups of the unit frames (training_lookups.h).
#include "zavenko/pages/training/training_lookups.h"

#include "zavenko/db/database.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/record_cells.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {

std::string TaskSendDat(ZavRunner* runner, int32_t obj_id) {
  sql::Database* db = runner ? page_kit::OpenOrNull(runner->GetUserDb()) : nullptr;
  if (!db) return "";
  sql::TableHandle table(db->getHandle(), "zav_tasklist", sql::zav_tasklist_def);
  if (!table.exists()) return "";
  table.open("taskId == " + std::to_string(obj_id));
  sql::Record* row = table.recordCount() > 0 ? table.getTopRecord() : nullptr;
  sql::FieldValue* value = row ? row->getValue("sendDat") : nullptr;
  return value ? value->asString() : "";
}

const BookTable* BookTableOf(int32_t book_type) {
  static const BookTable kBooks = {"zav_bookcatalog", sql::zav_bookcatalog_def};
  static const BookTable kExtensions = {"zav_bookextcatalog", sql::zav_bookextcatalog_def};
  if (book_type == 0) return &kBooks;
  if (book_type == 1) return &kExtensions;
  return nullptr;
}

page_kit::Neighbours BookUnitNeighbours(ZavRunner* runner, const BookTable& book, int32_t book_id,
                                        int32_t lesson_id, int32_t unit_id, int32_t unit_type) {
  sql::Database* db = runner ? page_kit::OpenOrNull(runner->GetUserDb()) : nullptr;
  if (!db || book_id <= 0) return {};
  sql::TableHandle table(db->getHandle(), book.name, book.def);
  table.open("bookId == " + std::to_string(book_id) + " AND isDel <> 1");
  if (table.recordCount() == 0 || !table.getTopRecord()) return {};
  const std::string lessons = page_kit::RecordText(table.getTopRecord(), "lessonList");
  return page_kit::FindNeighbours(lessons, lesson_id, unit_id, unit_type, runner);
}

}  // namespace zavenko
