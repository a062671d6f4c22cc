// The phonetic book and its lessons' units (main_phonetic_controller.h).
#include "zavenko/pages/training/main_phonetic_controller.h"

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
#include "zavenko/util/json_text.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(MainPhoneticController);
ZAV_REGISTER_PAGE_CONTROLLER(MainPhoneticIfmController);

constexpr int32_t kPhoneticUnitType = 0;
constexpr char kNoBookPicture[] = "images/jiaocai-none-01.jpg";
constexpr char kBookPicture[] = "images/jiaocai1.jpg";
constexpr char kUnitPicture[] = "images/muban_shu11.png";

}  // namespace

std::string MainPhoneticController::render(const std::string&) {
  ZavRunner* runner = ZavRunner::Get();
  tmpl::Template page(templatePath);
  return page_kit::RenderOrEmptyPage(page, [&] {
    if (!runner || !page_kit::OpenOrNull(runner->GetSysDb())) return;
    page["BOOK_ID"] = 0;
    page["BOOK_NAME"] = "";
    page["BOOK_PICURL"] = kNoBookPicture;
    tmpl::Loop lessons;
    if (sql::Database* db = page_kit::OpenOrNull(runner->GetUserDb())) {
      std::unique_ptr<sql::TableHandle> books = page_kit::OpenCatalog(
          db, "zav_phoneticcatalog", sql::zav_phoneticcatalog_def, "isDel <> 1");
      if (sql::Record* book = books->recordCount() > 0 ? books->getTopRecord() : nullptr) {
        page["BOOK_ID"] = static_cast<long long>(page_kit::RecordInt(book, "bookId"));
        page["BOOK_NAME"] = page_kit::RecordText(book, "bookName");
        const std::string picture = page_kit::RecordText(book, "picurl");
        page["BOOK_PICURL"] = picture.empty() ? std::string(kBookPicture) : picture;
        const std::string lesson_list = page_kit::RecordText(book, "lessonList");
        rapidjson::Document doc;
        if (!lesson_list.empty() && ParseJsonText(lesson_list, doc) && doc.IsArray()) {
          bool first = true;
          for (const rapidjson::Value& lesson : doc.GetArray()) {
            tmpl::VarSet row;
            row["CHOOSE_ACTIVED"] = first ? "active" : "blnormal";
            row["LESSON_ID"] = page_kit::JsonInt(lesson, "lessonId");
            row["LESSON_NO"] = page_kit::JsonText(lesson, "lessonNo");
            row["LESSON_NAME"] = page_kit::JsonText(lesson, "lessonName");
            lessons.push_back(std::move(row));
            first = false;
          }
        }
      }
    }
    page["LESSON_INFO"] = std::move(lessons);
  });
}

std::string MainPhoneticIfmController::render(const std::string& query) {
  return page_kit::RenderLessonUnitsFrame(
      templatePath, query, "zav_phoneticcatalog", sql::zav_phoneticcatalog_def, kPhoneticUnitType,
      [](const rapidjson::Value& unit, tmpl::VarSet& cells) {
        const std::string picture = page_kit::JsonText(unit, "picurl");
        cells["UNIT_PIC"] = picture.empty() ? std::string(kUnitPicture) : picture;
      });
}

}  // namespace zavenko
