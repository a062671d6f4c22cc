// The book pages' shared readers (book_lessons.h).
#include "zavenko/pages/catalog/book_lessons.h"

#include <map>

#include "zavenko/pages/catalog/lesson_lookup.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/record_cells.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller.h"
#include "zavenko/util/json_text.h"

namespace zavenko {
namespace page_kit {

std::unique_ptr<sql::TableHandle> OpenCatalog(sql::Database* db, const char* table,
                                              const sql::FieldDef* defs, const std::string& where) {
  auto rows = std::make_unique<sql::TableHandle>(db->getHandle(), table, defs);
  rows->open(where);
  return rows;
}

tmpl::Loop LessonsThreeToARow(const std::string& lesson_list, const LessonRowCells& cells) {
  tmpl::Loop rows;
  rapidjson::Document lessons;
  if (lesson_list.empty() || !ParseJsonText(lesson_list, lessons) || !lessons.IsArray())
    return rows;
  const rapidjson::SizeType n = lessons.Size();
  for (rapidjson::SizeType i = 0; i < n; i += 3) {
    tmpl::VarSet row;
    for (rapidjson::SizeType place = 0; place < 3 && i + place < n; ++place) {
      const rapidjson::Value& lesson = lessons[i + place];
      row[cells.id[place]] = JsonInt(lesson, "lessonId");
      row[cells.number[place]] = JsonText(lesson, "lessonNo");
      row[cells.name[place]] = JsonText(lesson, "lessonName");
    }
    row[cells.has_second] = i + 1 < n;
    row[cells.has_third] = i + 2 < n;
    rows.push_back(std::move(row));
  }
  return rows;
}

void ForEachUnitOfLesson(sql::Database* db, const char* table, const sql::FieldDef* defs,
                         int32_t book_id, int32_t lesson_id, tmpl::Template& page,
                         const std::function<void(const rapidjson::Value& unit)>& visit) {
  if (book_id <= 0) return;
  std::unique_ptr<sql::TableHandle> books =
      OpenCatalog(db, table, defs, "bookId == " + std::to_string(book_id) + " AND isDel <> 1");
  sql::Record* book = books->recordCount() > 0 ? books->getTopRecord() : nullptr;
  const std::string lesson_list = book ? RecordText(book, "lessonList") : "";
  rapidjson::Document lessons;
  if (lesson_list.empty() || !ParseJsonText(lesson_list, lessons)) return;
  ForEachWantedLesson(lessons, "lessonId", lesson_id, [&](const rapidjson::Value& lesson) {
    page["LESSON_NO"] = JsonText(lesson, "lessonNo");
    page["LESSON_ID"] = JsonInt(lesson, "lessonId");
    const rapidjson::Value* units = LessonUnits(lesson);
    if (!units) return;
    for (const rapidjson::Value& unit : units->GetArray()) visit(unit);
  });
}

tmpl::Loop BookAndItsLessons(tmpl::Template& page, ZavRunner* runner, PictureFamily family,
                             sql::Record* book, const LessonRowCells& cells) {
  page["BOOK_NAME"] = RecordText(book, "bookName");
  const CachedPicture cover = FindCachedPicture(runner->GetAppDir(), family,
                                                RecordText(book, "picurl"), runner->GetServerUrl());
  page["BOOK_HAS_PIC"] = cover.has_pic;
  page["BOOK_IMG_LOCAL"] = cover.local;
  page["BOOK_IMG_WEB"] = cover.web;
  return LessonsThreeToARow(RecordText(book, "lessonList"), cells);
}

tmpl::VarSet LessonUnitCells(const rapidjson::Value& unit, const std::string& resource_base,
                             ZavRunner* runner) {
  const int32_t unit_id = JsonInt(unit, "unitId");
  const int32_t unit_type = JsonInt(unit, "unitType");
  tmpl::VarSet cells;
  cells["UNIT_ID"] = unit_id;
  cells["UNIT_TYPE"] = unit_type;
  cells["UNIT_NAME"] = JsonText(unit, "unitName");
  cells["UNIT_ZIPFILE"] = resource_base + JsonText(unit, "zipFile");
  cells["UNIT_ZIP_STATUS"] = UnitZipState(runner->IsUnitZipFileReady(unit_type, unit_id));
  return cells;
}

std::string RenderLessonUnitsFrame(
    const std::string& template_path, const std::string& query, const char* table,
    const sql::FieldDef* defs, int32_t unit_type,
    const std::function<void(const rapidjson::Value& unit, tmpl::VarSet& cells)>& more) {
  std::map<std::string, std::string> params = PageController::parseQueryString(query);
  const int32_t book_id = ReadDecimal(params["bookId"]);
  const int32_t lesson_id = ReadDecimal(params["lessonId"]);
  ZavRunner* runner = ZavRunner::Get();
  std::string base = runner ? runner->GetResourceUrl() : "";
  if (!base.empty()) base.pop_back();
  tmpl::Template page(template_path);
  const bool real_time = runner && runner->IsRealTimeEvalMode();
  page["EVAL_STATE"] = lesson_id == 0 ? 0 : EvalStateOf(real_time);
  return RenderOrEmptyPage(page, [&] {
    sql::Database* db = runner ? OpenOrNull(runner->GetUserDb()) : nullptr;
    if (!db) return;
    page["BOOK_ID"] = book_id;
    page["LESSON_ID"] = lesson_id;
    tmpl::Loop units;
    ForEachUnitOfLesson(db, table, defs, book_id, lesson_id, page,
                        [&](const rapidjson::Value& unit) {
                          if (JsonInt(unit, "unitType") != unit_type) return;
                          tmpl::VarSet cells = LessonUnitCells(unit, base, runner);
                          more(unit, cells);
                          units.push_back(std::move(cells));
                        });
    const bool found = !units.empty();
    page["UNIT_INFO"] = std::move(units);
    page["INFOA_NORESULT"] = found ? "" : kNoResult;
  });
}

}  // namespace page_kit
}  // namespace zavenko
