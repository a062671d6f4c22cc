// The units of one word-exercise lesson (main_training_ext_ifm_controller.h).
#include "zavenko/pages/catalog/main_training_ext_ifm_controller.h"

#include <map>

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/catalog/lesson_lookup.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/record_cells.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/json_text.h"
#include "zavenko/util/program_folders.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(MainTrainingExtIfmController);

// What the download leaves in a unit folder once the whole unit is in place.
const char kCompleteMarker[] = "__zav__";

}  // namespace

std::string MainTrainingExtIfmController::ZipPath(const std::string& zip_file) {
  std::string path = zip_file;
  if (path.size() > 4 &&
      (path.find(".zip") != std::string::npos || path.find(".ZIP") != std::string::npos))
    path.resize(path.size() - 4);
  return path;
}

bool MainTrainingExtIfmController::IsUnitPresent(const std::string& app_dir,
                                                 const std::string& zip_path) {
  // The address names the folder from the top of "unit_zip_dl" ("/WordExLib/7/u1").
  std::string relative = ReplaceAll(zip_path, "\\", "/", true);
  while (!relative.empty() && relative[0] == '/') relative.erase(0, 1);
  if (!IsSafeRelativePath(relative)) return false;
  const std::string folder = JoinPath(JoinPath(app_dir, kUnitZipFolder), relative);
  return PathExists(JoinPath(folder, kCompleteMarker));
}

std::string MainTrainingExtIfmController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  const int32_t book_type = page_kit::ReadDecimal(params["bookType"]);
  const int32_t book_id = page_kit::ReadDecimal(params["bookId"]);
  int32_t lesson_id = page_kit::ReadDecimal(params["lessonId"]);
  ZavRunner* runner = ZavRunner::Get();
  const std::string base = runner ? runner->GetResourceUrl() : "";

  tmpl::Template page(templatePath);
  return page_kit::RenderOrEmptyPage(page, [&] {
    sql::Database* db = runner ? page_kit::OpenOrNull(runner->GetSysDb()) : nullptr;
    if (!db) return;
    page["BOOK_TYPE"] = book_type;
    page["BOOK_ID"] = book_id;
    page["LESSON_ID"] = lesson_id;
    const std::string app_dir = runner->GetAppDir();
    tmpl::Loop units;
    if (book_id > 0) {
      sql::TableHandle table(db->getHandle(), "zav_wordExBookCatalog",
                             sql::zav_wordExBookCatalog_def);
      table.open("bookId == " + std::to_string(book_id));
      sql::Record* book = table.recordCount() > 0 ? table.getTopRecord() : nullptr;
      // The page's head names the book and the lesson; a word-exercise lesson has no number.
      if (book) page["BOOK_NAME"] = page_kit::RecordText(book, "bookName");
      const std::string lesson_list = book ? page_kit::RecordText(book, "lessonList") : "";
      rapidjson::Document lessons;
      if (!lesson_list.empty() && ParseJsonText(lesson_list, lessons)) {
        page_kit::ForEachWantedLesson(
            lessons, "lessonNo", lesson_id, [&](const rapidjson::Value& lesson) {
              page["LESSON_NO"] = "";
              page["LESSON_NAME"] = page_kit::JsonText(lesson, "lessonName");
              page["LESSON_ID"] = page_kit::JsonInt(lesson, "lessonNo");
              const rapidjson::Value* list = page_kit::LessonUnits(lesson);
              if (!list) return;
              for (const rapidjson::Value& unit : list->GetArray()) {
                tmpl::VarSet cells;
                const bool has_remark = page_kit::HasRemark(unit);
                cells["HAS_REMARK"] = has_remark;
                cells["REMARK"] = has_remark ? page_kit::JsonText(unit, "remark") : std::string();
                cells["UNIT_ID"] = page_kit::JsonInt(unit, "unitNo");
                cells["UNIT_TYPE"] = 23;
                cells["UNIT_NAME"] = page_kit::JsonText(unit, "unitName");
                cells["UNIT_PIC"] = "images/muban_shu19.jpg";
                const std::string zip_file = page_kit::JsonText(unit, "zipFile");
                cells["UNIT_ZIPFILE"] = base + zip_file;
                const std::string zip_path = ZipPath(zip_file);
                cells["DOWNLOAD_ZIPPATH"] = zip_path;
                cells["UNIT_ZIP_STATUS"] = page_kit::UnitZipState(IsUnitPresent(app_dir, zip_path));
                units.push_back(std::move(cells));
              }
            });
      }
    }
    const bool has_units = !units.empty();
    page["UNIT_INFO"] = std::move(units);
    page["INFOA_NORESULT"] = has_units ? "" : page_kit::kNoResult;
  });
}

}  // namespace zavenko
