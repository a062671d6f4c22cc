// The textbook selection panel (right_selectmaterial_controller.h).
#include "zavenko/pages/catalog/right_selectmaterial_controller.h"

#include <map>

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/record_cells.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(RightSelectmaterialController);

}  // namespace

std::string RightSelectmaterialController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  int32_t stage = page_kit::ReadDecimal(params["stageId"]);
  int32_t grade = page_kit::ReadDecimal(params["gradeId"]);
  // No choice yet: the first primary grade, not the user's own.
  if (stage == 0 && grade == 0) {
    stage = 3;
    grade = 1;
  }
  ZavRunner* runner = ZavRunner::Get();
  std::string grade_word = runner ? runner->GetCurUserGradeName() : "";
  const std::string selected = page_kit::StageGradeWord(stage, grade);
  if (!selected.empty()) grade_word = selected;

  tmpl::Template page(templatePath);
  return page_kit::RenderOrEmptyPage(page, [&] {
    sql::Database* db = runner ? page_kit::OpenOrNull(runner->GetUserDb()) : nullptr;
    if (!db) return;
    std::string where = "isDel <> 1";
    if (!grade_word.empty())
      where = "gradeName == " + page_kit::SqlTextLiteral(grade_word) + " AND isDel <> 1";
    sql::TableHandle table(db->getHandle(), "zav_bookcatalog", sql::zav_bookcatalog_def);
    table.query("select * from zav_bookcatalog where " + AnsiToUtf8(where));
    const std::string app_dir = runner->GetAppDir();
    const std::string server_url = runner->GetServerUrl();
    tmpl::Loop books;
    for (int i = 0; i < table.recordCount(); ++i) {
      sql::Record* row = table.getRecord(i);
      if (!row) continue;
      tmpl::VarSet cells;
      cells["BOOK_ID"] = static_cast<long long>(page_kit::RecordInt(row, "bookId"));
      cells["BOOK_NAME"] = page_kit::RecordText(row, "bookName");
      cells["GRADE_NAME"] = page_kit::RecordText(row, "gradeName");
      page_kit::CachedPicture cover = page_kit::FindCachedPicture(
          app_dir, page_kit::PictureFamily::kBook, page_kit::RecordText(row, "picurl"), server_url);
      cells["BOOK_HAS_PIC"] = cover.has_pic;
      cells["BOOK_IMG_LOCAL"] = cover.local;
      cells["BOOK_IMG_WEB"] = cover.web;
      books.push_back(std::move(cells));
    }
    page["BOOK_INFO"] = std::move(books);
  });
}

}  // namespace zavenko
