// The unit content map, the book-name map and the lesson map: names and texts of units,
// books and lessons from the catalogue tables, for the result, play-list and homework pages.
// A rebuild reads the catalogues into maps of its own and then takes the lock once to put
// them in place, so a page rendering on another thread never sees a map half rebuilt.
#include <map>
#include <string>
#include <utility>

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/runner/zav_records_common.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/json_text.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

using UnitMap = std::map<std::pair<int32_t, int32_t>, ZavRunner::UnitContentInfo>;
using BookMap = std::map<int32_t, std::string>;
using LessonMap = std::map<int32_t, ZavRunner::LessonInfo>;

std::string Text(sql::Record* row, const char* column) {
  const sql::FieldValue* value = row->getValue(column);
  return value ? Utf8ToAnsi(value->asString()) : "";
}

int32_t Int(sql::Record* row, const char* column) {
  const sql::FieldValue* value = row->getValue(column);
  return value ? static_cast<int32_t>(value->asInteger()) : 0;
}

// The first entry of a key stays.
void AddUnit(UnitMap& units, const rapidjson::Value& unit) {
  units.emplace(
      std::make_pair(records::JsonInt(unit, "unitId"), records::JsonInt(unit, "unitType")),
      ZavRunner::UnitContentInfo{records::JsonText(unit, "unitName"),
                                 records::JsonText(unit, "content")});
}

void AddUnitList(UnitMap& units, const rapidjson::Value& list) {
  if (!list.IsArray()) return;
  for (const rapidjson::Value& unit : list.GetArray()) AddUnit(units, unit);
}

// Walks a lesson list; with `books` set also records the lessons with their book's name.
void AddLessonList(const std::string& text, const std::string& book_name, UnitMap& units,
                   LessonMap* lessons) {
  if (text.empty()) return;
  rapidjson::Document doc;
  if (!ParseJsonText(text, doc) || !doc.IsArray()) return;
  for (const rapidjson::Value& lesson : doc.GetArray()) {
    if (!lesson.IsObject()) continue;
    if (lessons)
      lessons->emplace(records::JsonInt(lesson, "lessonId"),
                       ZavRunner::LessonInfo{book_name, records::JsonText(lesson, "lessonName")});
    auto list = lesson.FindMember("unitList");
    if (list != lesson.MemberEnd()) AddUnitList(units, list->value);
  }
}

enum class Source { kBooks, kLessons, kTests, kOneUnit, kOneFilm, kPapers };

struct Catalogue {
  const char* table;
  const sql::FieldDef* definitions;
  Source source;
};

const Catalogue kCatalogues[] = {
    {"zav_bookcatalog", sql::zav_bookcatalog_def, Source::kBooks},
    {"zav_partabccatalog", sql::zav_partabccatalog_def, Source::kOneUnit},
    {"zav_testcatalog", sql::zav_testcatalog_def, Source::kTests},
    {"zav_phoneticcatalog", sql::zav_phoneticcatalog_def, Source::kLessons},
    {"zav_bookextcatalog", sql::zav_bookextcatalog_def, Source::kLessons},
    {"zav_phonicscatalog", sql::zav_phonicscatalog_def, Source::kLessons},
    {"zav_filmtrackcatalog", sql::zav_filmtrackcatalog_def, Source::kOneUnit},
    {"zav_filmtrackNewcatalog", sql::zav_filmtrackNewcatalog_def, Source::kOneFilm},
    {"zav_evaluation", sql::zav_evaluation_def, Source::kPapers},
};

void ReadRow(Source source, sql::Record* row, UnitMap& units, BookMap& books, LessonMap& lessons) {
  switch (source) {
    case Source::kBooks: {
      const std::string name = Text(row, "bookName");
      books.emplace(Int(row, "bookId"), name);
      AddLessonList(Text(row, "lessonList"), name, units, &lessons);
      break;
    }
    case Source::kLessons:
      AddLessonList(Text(row, "lessonList"), "", units, nullptr);
      break;
    case Source::kTests: {
      rapidjson::Document doc;
      if (ParseJsonText(Text(row, "unitList"), doc)) AddUnitList(units, doc);
      break;
    }
    case Source::kOneUnit:
      units.emplace(std::make_pair(Int(row, "unitId"), Int(row, "unitType")),
                    ZavRunner::UnitContentInfo{Text(row, "unitName"), Text(row, "content")});
      break;
    case Source::kOneFilm:
      units.emplace(std::make_pair(Int(row, "unitId"), Int(row, "unitType")),
                    ZavRunner::UnitContentInfo{Text(row, "name"), Text(row, "content")});
      break;
    case Source::kPapers: {
      const sql::FieldValue* test = row->getValue("testId");
      const int32_t id = (test && !test->isNull() && test->asInteger() != 0)
                             ? static_cast<int32_t>(test->asInteger())
                             : Int(row, "paperId");
      units.emplace(std::make_pair(id, Int(row, "unitType")),
                    ZavRunner::UnitContentInfo{Text(row, "paperName"), Text(row, "content")});
      break;
    }
  }
}

}  // namespace

bool ZavRunner::LoadUnitTypeContentMap() {
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) {
    ScopedLock lock(&content_map_lock_);
    unit_content_map_.clear();
    return false;
  }
  UnitMap units;
  BookMap books;
  LessonMap lessons;
  bool ok = true;
  try {
    for (const Catalogue& catalogue : kCatalogues) {
      sql::TableHandle table(db->getHandle(), catalogue.table, catalogue.definitions);
      if (!table.exists()) continue;
      table.open("isDel <> 1");
      for (int i = 0; i < table.recordCount(); ++i) {
        sql::Record* row = table.getRecord(i);
        if (row) ReadRow(catalogue.source, row, units, books, lessons);
      }
    }
  } catch (const sql::Exception&) {
    ok = false;  // what was read so far still counts
  }
  ScopedLock lock(&content_map_lock_);
  unit_content_map_ = std::move(units);
  // Names loaded once stay for the life of the process; insert keeps the first.
  book_name_map_.insert(books.begin(), books.end());
  lesson_map_.insert(lessons.begin(), lessons.end());
  return ok;
}

bool ZavRunner::GetBookName(int32_t book_id, std::string& name) {
  ScopedLock lock(&content_map_lock_);
  auto it = book_name_map_.find(book_id);
  if (it == book_name_map_.end()) return false;
  name = it->second;
  return true;
}

bool ZavRunner::GetLessonInfo(int32_t lesson_id, std::string& book_name, std::string& lesson_name) {
  ScopedLock lock(&content_map_lock_);
  auto it = lesson_map_.find(lesson_id);
  if (it == lesson_map_.end()) return false;
  book_name = it->second.bookName;
  lesson_name = it->second.lessonName;
  return true;
}

bool ZavRunner::GetUnitInfo(int32_t unit_id, int32_t unit_type, std::string& unit_name,
                            std::string& content) {
  ScopedLock lock(&content_map_lock_);
  auto it = unit_content_map_.find(std::make_pair(unit_id, unit_type));
  if (it == unit_content_map_.end()) return false;
  unit_name = it->second.unitName;
  content = it->second.content;
  return true;
}

std::string ZavRunner::GetTaskRemark(int32_t task_id) {
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return "";
  try {
    sql::TableHandle table(db->getHandle(), "zav_taskremark", sql::zav_taskremark_def);
    if (!table.exists()) return "";
    table.open("taskId == " + std::to_string(task_id));
    if (table.recordCount() == 0) return "";
    return Text(table.getTopRecord(), "content");
  } catch (const sql::Exception&) {
    return "";
  }
}

}  // namespace zavenko
