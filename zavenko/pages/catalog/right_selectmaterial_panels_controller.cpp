// The extension, exercise and phonics selection panels
// (right_selectmaterial_panels_controller.h).
#include "zavenko/pages/catalog/right_selectmaterial_panels_controller.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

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

ZAV_REGISTER_PAGE_CONTROLLER(RightSelectmaterialExtController);
ZAV_REGISTER_PAGE_CONTROLLER(RightSelectmaterialExerciseController);
ZAV_REGISTER_PAGE_CONTROLLER(RightSelectmaterialPhonicsController);

// The grade word of the query's stage and grade: the first primary grade when neither is
// given, the user's own grade when the pair names none.
std::string QueryGradeWord(std::map<std::string, std::string>& params, ZavRunner* runner) {
  int32_t stage = page_kit::ReadDecimal(params["stageId"]);
  int32_t grade = page_kit::ReadDecimal(params["gradeId"]);
  if (stage == 0 && grade == 0) {
    stage = 3;
    grade = 1;
  }
  const std::string selected = page_kit::StageGradeWord(stage, grade);
  if (!selected.empty()) return selected;
  return runner ? runner->GetCurUserGradeName() : "";
}

// Appends the ids of the rows of `table` that `where` selects (none: every row) to `into`, so
// that the ids read before an error stay. A closed database raises like a failed select.
void BookIds(sql::Database* db, const char* table, const sql::FieldDef* defs,
             const std::string& where, std::vector<int64_t>* into) {
  if (!db || !db->isOpen()) throw sql::Exception(std::string("closed database for ") + table);
  sql::TableHandle rows(db->getHandle(), table, defs);
  rows.query(std::string("select * from ") + table + (where.empty() ? "" : " where " + where));
  for (int i = 0; i < rows.recordCount(); ++i)
    if (sql::Record* row = rows.getRecord(i)) into->push_back(page_kit::RecordInt(row, "bookId"));
}

// One loop row per book of `table` that `where` selects and `keep` accepts, with its cover
// of `family`; `with_grade` adds the row's grade name.
template <class Keep>
tmpl::Loop BookRows(sql::Database* db, const char* table, const sql::FieldDef* defs,
                    const std::string& where, page_kit::PictureFamily family, bool with_grade,
                    ZavRunner* runner, Keep&& keep) {
  sql::TableHandle rows(db->getHandle(), table, defs);
  rows.query(std::string("select * from ") + table + " where " + AnsiToUtf8(where));
  const std::string app_dir = runner->GetAppDir();
  const std::string server_url = runner->GetServerUrl();
  tmpl::Loop books;
  for (int i = 0; i < rows.recordCount(); ++i) {
    sql::Record* row = rows.getRecord(i);
    if (!row) continue;
    const int64_t id = page_kit::RecordInt(row, "bookId");
    if (!keep(id)) continue;
    tmpl::VarSet cells;
    cells["BOOK_ID"] = static_cast<long long>(id);
    cells["BOOK_NAME"] = page_kit::RecordText(row, "bookName");
    if (with_grade) cells["GRADE_NAME"] = page_kit::RecordText(row, "gradeName");
    page_kit::CachedPicture cover = page_kit::FindCachedPicture(
        app_dir, family, page_kit::RecordText(row, "picurl"), server_url);
    cells["BOOK_HAS_PIC"] = cover.has_pic;
    cells["BOOK_IMG_LOCAL"] = cover.local;
    cells["BOOK_IMG_WEB"] = cover.web;
    books.push_back(std::move(cells));
  }
  return books;
}

std::string GradeCondition(const std::string& grade_word) {
  if (grade_word.empty()) return "isDel <> 1";
  return "gradeName == " + page_kit::SqlTextLiteral(grade_word) + " AND isDel <> 1";
}

bool Contains(const std::vector<int64_t>& ids, int64_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

std::string RightSelectmaterialExtController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  ZavRunner* runner = ZavRunner::Get();
  const std::string grade_word = QueryGradeWord(params, runner);
  tmpl::Template page(templatePath);
  if (!runner) return page.process();
  return page_kit::RenderOrEmptyPage(page, [&] {
    std::vector<int64_t> extension;
    BookIds(runner->GetSysDb(), "zav_wordExBookCatalog", sql::zav_wordExBookCatalog_def, "",
            &extension);
    sql::Database* db = page_kit::OpenOrNull(runner->GetUserDb());
    if (!db) return;
    page["BOOK_INFO"] = BookRows(db, "zav_bookcatalog", sql::zav_bookcatalog_def,
                                 GradeCondition(grade_word), page_kit::PictureFamily::kBookExt,
                                 true, runner, [&](int64_t id) { return Contains(extension, id); });
  });
}

std::string RightSelectmaterialExerciseController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  ZavRunner* runner = ZavRunner::Get();
  const std::string grade_word = QueryGradeWord(params, runner);
  tmpl::Template page(templatePath);
  if (!runner) return page.process();
  // A broken exercise list leaves the books it named so far; the panel still shows.
  std::vector<int64_t> exercise;
  page_kit::ReadPartially([&] {
    BookIds(runner->GetUserDb(), "zav_bookexercise", sql::zav_bookexercise_def, " isDel <> 1 ",
            &exercise);
  });
  return page_kit::RenderOrEmptyPage(page, [&] {
    sql::Database* db = page_kit::OpenOrNull(runner->GetUserDb());
    if (!db) return;
    page["BOOK_INFO"] = BookRows(db, "zav_bookcatalog", sql::zav_bookcatalog_def,
                                 GradeCondition(grade_word), page_kit::PictureFamily::kBook, true,
                                 runner, [&](int64_t id) { return Contains(exercise, id); });
  });
}

std::string RightSelectmaterialPhonicsController::render(const std::string&) {
  ZavRunner* runner = ZavRunner::Get();
  tmpl::Template page(templatePath);
  if (!runner) return page.process();
  return page_kit::RenderOrEmptyPage(page, [&] {
    sql::Database* db = page_kit::OpenOrNull(runner->GetUserDb());
    if (!db) return;
    page["BOOK_INFO"] =
        BookRows(db, "zav_phonicscatalog", sql::zav_phonicscatalog_def, "isDel <> 1",
                 page_kit::PictureFamily::kPhonics, false, runner, [](int64_t) { return true; });
  });
}

}  // namespace zavenko
