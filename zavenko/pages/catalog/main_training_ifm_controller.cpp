// The units of one textbook or extension-book lesson (main_training_ifm_controller.h).
#include "zavenko/pages/catalog/main_training_ifm_controller.h"

#include <map>
#include <memory>

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/catalog/book_lessons.h"
#include "zavenko/pages/catalog/lesson_lookup.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/record_cells.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/util/json_text.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(MainTrainingIfmController);

const char* DefaultPicture(int32_t unit_type) {
  switch (unit_type) {
    case 0:
      return "images/muban_shu.png";
    case 1:
      return "images/muban_shu1.png";
    case 10:
      return "images/muban_shu10_xl.png";
    default:
      return nullptr;
  }
}

const char* PracticeWord(int32_t unit_type) {
  if (unit_type == 0) return "action_12";
  if (unit_type == 10) return "action_0";
  return "action_34";
}

tmpl::VarSet UnitRow(const rapidjson::Value& unit, const std::string& base, ZavRunner* runner) {
  using page_kit::JsonInt;
  using page_kit::JsonText;
  const int32_t unit_type = JsonInt(unit, "unitType");
  tmpl::VarSet cells = page_kit::LessonUnitCells(unit, base, runner);
  const bool has_remark = page_kit::HasRemark(unit);
  cells["HAS_REMARK"] = has_remark;
  cells["REMARK"] = has_remark ? JsonText(unit, "remark") : std::string();
  cells["CONTENT"] = JsonText(unit, "content");
  const std::string picture = JsonText(unit, "picurl");
  if (!picture.empty())
    cells["UNIT_PIC"] = picture;
  else if (const char* fallback = DefaultPicture(unit_type))
    cells["UNIT_PIC"] = fallback;
  cells["UNIT_ACTIONTYPE_STATUS"] = PracticeWord(unit_type);
  return cells;
}

}  // namespace

std::string MainTrainingIfmController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  const int32_t book_type = page_kit::ReadDecimal(params["bookType"]);
  const int32_t mode = page_kit::ReadDecimal(params["mode"]);
  const int32_t book_id = page_kit::ReadDecimal(params["bookId"]);
  int32_t lesson_id = page_kit::ReadDecimal(params["lessonId"]);
  ZavRunner* runner = ZavRunner::Get();
  std::string base = runner ? runner->GetResourceUrl() : "";
  if (!base.empty()) base.pop_back();

  tmpl::Template page(templatePath);
  const bool real_time = runner && runner->IsRealTimeEvalMode();
  page["EVAL_STATE"] = lesson_id == 0 ? 0 : page_kit::EvalStateOf(real_time);
  return page_kit::RenderOrEmptyPage(page, [&] {
    sql::Database* db = runner ? page_kit::OpenOrNull(runner->GetUserDb()) : nullptr;
    if (!db) return;
    page["BOOK_TYPE"] = book_type;
    page["MODE"] = mode;
    page["BOOK_ID"] = book_id;
    page["LESSON_ID"] = lesson_id;
    tmpl::Loop words, others;
    if (book_id > 0 && (book_type == 0 || book_type == 1)) {
      std::unique_ptr<sql::TableHandle> table =
          book_type == 0 ? std::make_unique<sql::TableHandle>(db->getHandle(), "zav_bookcatalog",
                                                              sql::zav_bookcatalog_def)
                         : std::make_unique<sql::TableHandle>(db->getHandle(), "zav_bookextcatalog",
                                                              sql::zav_bookextcatalog_def);
      table->open("bookId == " + std::to_string(book_id) + " AND isDel <> 1");
      sql::Record* book = table->recordCount() > 0 ? table->getTopRecord() : nullptr;
      // The page's head names the book and the lesson, not only the lesson's number.
      if (book) page["BOOK_NAME"] = page_kit::RecordText(book, "bookName");
      const std::string lesson_list = book ? page_kit::RecordText(book, "lessonList") : "";
      rapidjson::Document lessons;
      if (!lesson_list.empty() && ParseJsonText(lesson_list, lessons)) {
        page_kit::ForEachWantedLesson(
            lessons, "lessonId", lesson_id, [&](const rapidjson::Value& lesson) {
              page["LESSON_NO"] = page_kit::JsonText(lesson, "lessonNo");
              page["LESSON_NAME"] = page_kit::JsonText(lesson, "lessonName");
              page["LESSON_ID"] = page_kit::JsonInt(lesson, "lessonId");
              const rapidjson::Value* units = page_kit::LessonUnits(lesson);
              if (!units) return;
              for (const rapidjson::Value& unit : units->GetArray()) {
                tmpl::VarSet row = UnitRow(unit, base, runner);
                (page_kit::JsonInt(unit, "unitType") == 0 ? words : others)
                    .push_back(std::move(row));
              }
            });
      }
    }
    const bool has_words = !words.empty(), has_others = !others.empty();
    page["UNIT_INFO_A"] = std::move(words);
    page["UNIT_INFO_B"] = std::move(others);
    page["INFOA_NORESULT"] = has_words ? "" : page_kit::kNoResult;
    page["INFOB_NORESULT"] = has_others ? "" : page_kit::kNoResult;
  });
}

}  // namespace zavenko
