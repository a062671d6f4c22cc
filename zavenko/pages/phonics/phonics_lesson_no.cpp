// The phonics lesson-number lookup (phonics_lesson_no.h).
#include "zavenko/pages/phonics/phonics_lesson_no.h"

#include <rapidjson/document.h>

#include <memory>
#include <string>

#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/catalog/book_lessons.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/record_cells.h"
#include "zavenko/util/json_text.h"

namespace zavenko {

// Finds a lesson's number in the catalogue record of its book and writes it into the page's cells.
// SetPhonicsLessonCells turns the query's texts into ids and blanks the number before it calls
// FindPhonicsLessonNo. That order matters, because the lookup returns without touching the cell
// when it finds nothing.
void FindPhonicsLessonNo(sql::Database* user_db, int32_t book_id, int32_t lesson_id,
                         tmpl::Template& page) {
  if (!page_kit::OpenOrNull(user_db)) return;
  std::unique_ptr<sql::TableHandle> books =
      page_kit::OpenCatalog(user_db, "zav_phonicscatalog", sql::zav_phonicscatalog_def,
                            "bookId == " + std::to_string(book_id) + " AND isDel <> 1");
  // A missing book leaves the list text empty, so both cases end at the one check below.
  sql::Record* book = books->recordCount() > 0 ? books->getTopRecord() : nullptr;
  const std::string lesson_list = book ? page_kit::RecordText(book, "lessonList") : "";
  rapidjson::Document lessons;
  if (lesson_list.empty() || !ParseJsonText(lesson_list, lessons) || !lessons.IsArray()) return;
  for (const rapidjson::Value& lesson : lessons.GetArray()) {
    // An element of another shape never matches.
    if (!lesson.IsObject() || page_kit::JsonInt(lesson, "lessonId") != lesson_id) continue;
    // The loop runs on after a match: two lessons with the same id and the numbers "1" and "2"
    // leave "2".
    page["LESSON_NO"] = page_kit::JsonText(lesson, "lessonNo");
  }
}

void SetPhonicsLessonCells(sql::Database* user_db, const std::string& book_id_text,
                           const std::string& lesson_id_text, tmpl::Template& page) {
  // Without an open database not even the id cells are set.
  if (!page_kit::OpenOrNull(user_db)) return;
  const int32_t book_id = page_kit::ReadDecimal(book_id_text);
  const int32_t lesson_id = page_kit::ReadDecimal(lesson_id_text);
  page["BOOK_ID"] = book_id;
  page["LESSON_ID"] = lesson_id;
  page["LESSON_NO"] = "";
  if (book_id > 0 && lesson_id > 0) FindPhonicsLessonNo(user_db, book_id, lesson_id, page);
}

}  // namespace zavenko
