// The three training home pages share one render; the table of what differs is in the
// header. One row object serves every lesson row, so a last row with one lesson still
// carries the second lesson of the row before it; its HAS_SIBLING_ITEM is false and the
// template shows only its first lesson.
#include "zavenko/pages/catalog/main_training_controller.h"

#include <map>
#include <memory>
#include <vector>

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/record_cells.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/util/json_text.h"

namespace zavenko {

ZAV_REGISTER_PAGE_CONTROLLER(MainTrainingController);
ZAV_REGISTER_PAGE_CONTROLLER(MainTrainingUnitController);
ZAV_REGISTER_PAGE_CONTROLLER(MainTrainingSpecialController);

namespace {

using page_kit::JsonInt;
using page_kit::JsonText;
using page_kit::RecordText;

struct LessonText {
  std::string number;
  std::string name;
};

int32_t CurrentBookId(TrainingPage kind, int32_t book_type, ZavRunner* runner) {
  if (!runner) return 0;
  if (kind != TrainingPage::kMain) return runner->GetUserCurBookExercise();
  if (book_type == 0) return runner->GetUserCurBook();
  if (book_type == 1) return runner->GetUserCurBookExt();
  return 0;
}

// The lesson rows of `lesson_list`, two lessons to a row.
tmpl::Loop LessonRows(const std::string& lesson_list, int32_t book_type, int32_t action_type,
                      ZavRunner* runner) {
  tmpl::Loop rows;
  rapidjson::Document doc;
  if (lesson_list.empty() || !ParseJsonText(lesson_list, doc) || !doc.IsArray()) return rows;
  std::vector<int32_t> keys;
  std::map<int32_t, LessonText> texts;
  for (const rapidjson::Value& lesson : doc.GetArray()) {
    int32_t key = JsonInt(lesson, book_type == 0 ? "lessonId" : "lessonNo");
    keys.push_back(key);
    texts[key] = {book_type == 0 ? JsonText(lesson, "lessonNo") : std::string(),
                  JsonText(lesson, "lessonName")};
  }
  tmpl::VarSet row;
  for (size_t i = 0; i < keys.size(); ++i) {
    const int32_t key = keys[i];
    const double points = runner ? runner->GetIntegrationValue(action_type, key) : 0.0;
    const LessonText& text = texts[key];
    const char* side = i % 2 == 0 ? "_1" : "_2";
    row[std::string("CHOOSE_ACTIVED") + side] = i == 0 ? "active" : "blnormal";
    row[std::string("LESSON_ID") + side] = key;
    row[std::string("LESSON_NO") + side] = text.number;
    row[std::string("LESSON_NAME") + side] = text.name;
    row[std::string("INTEGRATION_VALUE") + (i % 2 == 0 ? "1" : "2")] = points;
    row["HAS_SIBLING_ITEM"] = i % 2 == 1;
    if (i % 2 == 1 || i + 1 == keys.size()) rows.push_back(row);
  }
  return rows;
}

}  // namespace

std::string RenderTrainingPage(TrainingPage kind, const std::string& template_path,
                               const std::string& query, ZavRunner* runner) {
  std::map<std::string, std::string> params = PageController::parseQueryString(query);
  const int32_t book_type = page_kit::ReadDecimal(params["bookType"]);
  const int32_t mode = page_kit::ReadDecimal(params["mode"]);
  const bool has_lessons = kind != TrainingPage::kSpecial;
  tmpl::Template page(template_path);
  if (kind != TrainingPage::kMain) page["API_URL"] = runner ? runner->GetApiUrl() : std::string();

  page_kit::PictureFamily family = book_type == 0   ? page_kit::PictureFamily::kBook
                                   : book_type == 1 ? page_kit::PictureFamily::kBookExt
                                                    : page_kit::PictureFamily::kNone;
  const int32_t book_id = CurrentBookId(kind, book_type, runner);
  page["BOOK_ID"] = book_id;
  page["BOOK_TYPE"] = book_type;
  page["MODE"] = mode;
  page["BOOK_HAS_PIC"] = false;
  page["BOOK_IMG_LOCAL"] = "";
  page["BOOK_IMG_WEB"] = "";

  return page_kit::RenderOrEmptyPage(page, [&] {
    tmpl::Loop rows;
    sql::Database* sys_db =
        has_lessons && runner ? page_kit::OpenOrNull(runner->GetSysDb()) : nullptr;
    sql::Database* user_db = runner ? page_kit::OpenOrNull(runner->GetUserDb()) : nullptr;
    const bool reads = kind == TrainingPage::kSpecial || book_type == 0 || book_type == 1;
    if (book_id > 0 && user_db && reads) {
      const std::string id = std::to_string(book_id);
      sql::TableHandle books(user_db->getHandle(), "zav_bookcatalog", sql::zav_bookcatalog_def);
      books.open("bookId == " + id + " AND isDel <> 1");
      std::unique_ptr<sql::TableHandle> ext;
      if (has_lessons && book_type == 1 && sys_db) {
        ext = std::make_unique<sql::TableHandle>(sys_db->getHandle(), "zav_wordExBookCatalog",
                                                 sql::zav_wordExBookCatalog_def);
        ext->open("bookId == " + id);
      }
      sql::Record* book = books.recordCount() > 0 ? books.getRecord(0) : nullptr;
      sql::Record* ext_book = ext && ext->recordCount() > 0 ? ext->getRecord(0) : nullptr;
      const bool found = (book_type == 0 && book) || (has_lessons && book_type == 1 && ext_book);
      if (found) {
        std::string name = book ? RecordText(book, "bookName") : RecordText(ext_book, "bookName");
        std::string picurl = book ? RecordText(book, "picurl") : std::string();
        std::string lesson_list;
        if (has_lessons)
          lesson_list =
              book_type == 0 ? RecordText(book, "lessonList") : RecordText(ext_book, "lessonList");
        page["BOOK_NAME"] = name;
        if (!picurl.empty()) {
          page_kit::CachedPicture cover = page_kit::FindCachedPicture(
              runner->GetAppDir(), family, picurl, runner->GetServerUrl());
          page["BOOK_HAS_PIC"] = cover.has_pic;
          page["BOOK_IMG_LOCAL"] = cover.local;
          page["BOOK_IMG_WEB"] = cover.web;
        }
        if (has_lessons) rows = LessonRows(lesson_list, book_type, mode == 4 ? 2 : 1, runner);
      }
    }
    if (has_lessons) page["LESSON_INFO"] = rows;
  });
}

std::string MainTrainingController::render(const std::string& query) {
  return RenderTrainingPage(TrainingPage::kMain, templatePath, query, ZavRunner::Get());
}

std::string MainTrainingUnitController::render(const std::string& query) {
  return RenderTrainingPage(TrainingPage::kUnit, templatePath, query, ZavRunner::Get());
}

std::string MainTrainingSpecialController::render(const std::string& query) {
  return RenderTrainingPage(TrainingPage::kSpecial, templatePath, query, ZavRunner::Get());
}

}  // namespace zavenko
