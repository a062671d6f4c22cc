// The phonics book and its lessons' units (main_phonics_controller.h).
#include "zavenko/pages/training/main_phonics_controller.h"

#include <map>
#include <memory>

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/catalog/book_lessons.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/record_cells.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {
namespace {

// Renders the two phonics pages. The book page takes the user's current book id, looks the book up
// in the phonics catalogue and lets page_kit::BookAndItsLessons fill its cells and build the
// lesson rows. The lesson page walks one lesson's units and sorts them into four loops by way of
// kKinds. Both do their database work inside page_kit::RenderOrEmptyPage, in a lambda that writes
// to the local template.
ZAV_REGISTER_PAGE_CONTROLLER(MainPhonicsController);
ZAV_REGISTER_PAGE_CONTROLLER(MainPhonicsIfmController);

// The same position in each of the three lists belongs to the same lesson of a row, so the lists
// must keep the same order.
const page_kit::LessonRowCells kLessonCells = {{"LESSON_ID_1", "LESSON_ID_2", "LESSON_ID_3"},
                                               {"LESSON_NO_1", "LESSON_NO_2", "LESSON_NO_3"},
                                               {"LESSON_NAME_1", "LESSON_NAME_2", "LESSON_NAME_3"},
                                               "HAS_ROW_2",
                                               "HAS_ROW_3"};

// The four phonics unit types in loop order, with their loops, markers and default pictures.
struct PhonicsKind {
  // Compared with the unit's "unitType" in the catalogue.
  int32_t unit_type;
  const char* loop;
  // Receives page_kit::kNoResult when the loop stays empty, otherwise "".
  const char* marker;
  // Stands in when a unit has no "picurl" of its own.
  const char* picture;
};
// clang-format off
const PhonicsKind kKinds[] = {
    {14, "UNIT_INFO_A", "INFOA_NORESULT", "images/muban_shu14.jpg"},
    {15, "UNIT_INFO_B", "INFOB_NORESULT", "images/muban_shu15.jpg"},
    {16, "UNIT_INFO_C", "INFOC_NORESULT", "images/muban_shu16.jpg"},
    {17, "UNIT_INFO_D", "INFOD_NORESULT", "images/muban_shu17.jpg"},
};
// clang-format on

}  // namespace

std::string MainPhonicsController::render(const std::string&) {
  ZavRunner* runner = ZavRunner::Get();
  tmpl::Template page(templatePath);
  return page_kit::RenderOrEmptyPage(page, [&] {
    // Without a runner the id is 0, which the check below takes as no current book.
    const int32_t book_id = runner ? runner->GetUserCurBookPhonics() : 0;
    page["BOOK_ID"] = book_id;
    // Defaults come first, so the page has its book cells even when no book is found.
    page["BOOK_HAS_PIC"] = false;
    page["BOOK_IMG_LOCAL"] = "";
    page["BOOK_IMG_WEB"] = "";
    tmpl::Loop lessons;
    sql::Database* db = runner ? page_kit::OpenOrNull(runner->GetUserDb()) : nullptr;
    if (book_id > 0 && db) {
      // For book 12 the filter reads "bookId == 12 AND isDel <> 1".
      std::unique_ptr<sql::TableHandle> books =
          page_kit::OpenCatalog(db, "zav_phonicscatalog", sql::zav_phonicscatalog_def,
                                "bookId == " + std::to_string(book_id) + " AND isDel <> 1");
      // The raw record pointer comes from books, which stays in scope until the lessons are built.
      if (sql::Record* book = books->recordCount() > 0 ? books->getTopRecord() : nullptr) {
        lessons = page_kit::BookAndItsLessons(page, runner, page_kit::PictureFamily::kPhonics, book,
                                              kLessonCells);
      }
    }
    page["LESSON_INFO"] = std::move(lessons);
  });
}

std::string MainPhonicsIfmController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  const int32_t book_id = page_kit::ReadDecimal(params["bookId"]);
  const int32_t lesson_id = page_kit::ReadDecimal(params["lessonId"]);
  ZavRunner* runner = ZavRunner::Get();
  std::string base = runner ? runner->GetResourceUrl() : "";
  // Drops the last character of the address, so "a/res/" becomes "a/res"; pop_back on an empty
  // string is undefined, hence the check.
  if (!base.empty()) base.pop_back();
  tmpl::Template page(templatePath);
  return page_kit::RenderOrEmptyPage(page, [&] {
    sql::Database* db = runner ? page_kit::OpenOrNull(runner->GetUserDb()) : nullptr;
    // Leaves only the lambda, before a single cell is set.
    if (!db) return;
    page["BOOK_ID"] = book_id;
    page["LESSON_ID"] = lesson_id;
    tmpl::Loop loops[4];
    page_kit::ForEachUnitOfLesson(
        db, "zav_phonicscatalog", sql::zav_phonicscatalog_def, book_id, lesson_id, page,
        [&](const rapidjson::Value& unit) {
          const int32_t unit_type = page_kit::JsonInt(unit, "unitType");
          for (size_t k = 0; k < 4; ++k) {
            // Type 15 goes to loops[1]; a unit of a type outside the table matches no entry and is
            // not shown.
            if (kKinds[k].unit_type != unit_type) continue;
            tmpl::VarSet cells = page_kit::LessonUnitCells(unit, base, runner);
            const std::string picture = page_kit::JsonText(unit, "picurl");
            cells["UNIT_PIC"] = picture.empty() ? std::string(kKinds[k].picture) : picture;
            loops[k].push_back(std::move(cells));
          }
        });
    for (size_t k = 0; k < 4; ++k) {
      // The emptiness test must come before the next statement, which moves the loop away.
      page[kKinds[k].marker] = loops[k].empty() ? page_kit::kNoResult : "";
      page[kKinds[k].loop] = std::move(loops[k]);
    }
  });
}

}  // namespace zavenko
