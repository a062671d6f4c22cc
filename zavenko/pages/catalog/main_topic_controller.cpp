// The topic book and its lessons' units (main_topic_controller.h).
#include "zavenko/pages/catalog/main_topic_controller.h"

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

ZAV_REGISTER_PAGE_CONTROLLER(MainTopicController);
ZAV_REGISTER_PAGE_CONTROLLER(MainTopicIfmController);

constexpr int32_t kTopicUnitType = 1;

const page_kit::LessonRowCells kLessonCells = {{"LESSON_ID1", "LESSON_ID2", "LESSON_ID3"},
                                               {"LESSON_NO1", "LESSON_NO2", "LESSON_NO3"},
                                               {"LESSON_NAME1", "LESSON_NAME2", "LESSON_NAME3"},
                                               "HAS_UN2",
                                               "HAS_UN3"};

}  // namespace

std::string MainTopicController::render(const std::string&) {
  ZavRunner* runner = ZavRunner::Get();
  tmpl::Template page(templatePath);
  return page_kit::RenderOrEmptyPage(page, [&] {
    page["BOOK_ID"] = 0;
    page["BOOK_NAME"] = "";
    page["BOOK_HAS_PIC"] = false;
    page["BOOK_IMG_LOCAL"] = "";
    page["BOOK_IMG_WEB"] = "";
    if (!runner || !page_kit::OpenOrNull(runner->GetSysDb())) return;
    tmpl::Loop lessons;
    if (sql::Database* db = page_kit::OpenOrNull(runner->GetUserDb())) {
      std::unique_ptr<sql::TableHandle> books = page_kit::OpenCatalog(
          db, "zav_bookextcatalog", sql::zav_bookextcatalog_def, "isDel <> 1");
      if (sql::Record* book = books->recordCount() > 0 ? books->getTopRecord() : nullptr) {
        page["BOOK_ID"] = static_cast<long long>(page_kit::RecordInt(book, "bookId"));
        lessons = page_kit::BookAndItsLessons(page, runner, page_kit::PictureFamily::kTopic, book,
                                              kLessonCells);
      }
    }
    page["LESSON_INFO"] = std::move(lessons);
  });
}

std::string MainTopicIfmController::render(const std::string& query) {
  ZavRunner* runner = ZavRunner::Get();
  const std::string app_dir = runner ? runner->GetAppDir() : "";
  const std::string server_url = runner ? runner->GetServerUrl() : "";
  return page_kit::RenderLessonUnitsFrame(
      templatePath, query, "zav_bookextcatalog", sql::zav_bookextcatalog_def, kTopicUnitType,
      [&](const rapidjson::Value& unit, tmpl::VarSet& cells) {
        page_kit::CachedPicture picture =
            page_kit::FindCachedPicture(app_dir, page_kit::PictureFamily::kTopic,
                                        page_kit::JsonText(unit, "picurl"), server_url);
        cells["UNIT_HAS_PIC"] = picture.has_pic;
        cells["UNIT_IMG_LOCAL"] = picture.local;
        cells["UNIT_IMG_WEB"] = picture.web;
      });
}

}  // namespace zavenko
