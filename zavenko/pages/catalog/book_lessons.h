// What the topic, phonics and phonetic pages share: the first book row of a catalogue, the
// lessons of its lesson list three to a row, the units of one of its lessons, and the frame
// that lists them. IO thread;
// only reads.
#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "zavenko/db/database.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {
class ZavRunner;
namespace page_kit {

// The rows of the catalogue `table` of `db` that `where` selects, opened; the caller reads
// the first. Throws sql::Exception.
std::unique_ptr<sql::TableHandle> OpenCatalog(sql::Database* db, const char* table,
                                              const sql::FieldDef* defs, const std::string& where);

// The cell names of a row of three lessons: id, number and name of each place, and the flags
// of the second and third place.
struct LessonRowCells {
  const char* id[3];
  const char* number[3];
  const char* name[3];
  const char* has_second;
  const char* has_third;
};
// The lessons of `lesson_list` three to a row, each row built fresh; a text that is empty or
// no JSON array gives no rows.
tmpl::Loop LessonsThreeToARow(const std::string& lesson_list, const LessonRowCells& cells);

// Sets "BOOK_NAME" and the cover cells ("BOOK_HAS_PIC", "BOOK_IMG_LOCAL", "BOOK_IMG_WEB") of
// `book`, a catalogue row whose cover is of `family`, and answers its lessons three to a row.
tmpl::Loop BookAndItsLessons(tmpl::Template& page, ZavRunner* runner, PictureFamily family,
                             sql::Record* book, const LessonRowCells& cells);

// The cells every unit of a lesson shows: "UNIT_ID", "UNIT_TYPE", "UNIT_NAME", its archive's
// address below `resource_base` ("UNIT_ZIPFILE") and whether it is on disk ("UNIT_ZIP_STATUS").
tmpl::VarSet LessonUnitCells(const rapidjson::Value& unit, const std::string& resource_base,
                             ZavRunner* runner);

// Runs the lesson lookup (key "lessonId") over the lesson list of book `book_id` of `table`
// (the row that is not deleted): for each selected lesson `LESSON_NO` and `LESSON_ID` are set
// on `page` and each of its units is visited. A book id of 0 or below reads nothing. Throws
// sql::Exception.
void ForEachUnitOfLesson(sql::Database* db, const char* table, const sql::FieldDef* defs,
                         int32_t book_id, int32_t lesson_id, tmpl::Template& page,
                         const std::function<void(const rapidjson::Value& unit)>& visit);

// The frame of one lesson's units of one unit type (the topic and phonetic frames):
// `EVAL_STATE` (0 for lesson 0, the first), `BOOK_ID`, `LESSON_ID`, the lesson's cells, one
// `UNIT_INFO` row per unit of `unit_type` (its `LessonUnitCells` and what `more(unit, cells)`
// adds), and `INFOA_NORESULT` when there is none. Without a user it shows its template; a
// database error leaves an empty page.
std::string RenderLessonUnitsFrame(
    const std::string& template_path, const std::string& query, const char* table,
    const sql::FieldDef* defs, int32_t unit_type,
    const std::function<void(const rapidjson::Value& unit, tmpl::VarSet& cells)>& more);

}  // namespace page_kit
}  // namespace zavenko
