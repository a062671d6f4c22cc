// The book pickers (pop_selectbook_controller.h).
#include "zavenko/pages/catalog/pop_selectbook_controller.h"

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

ZAV_REGISTER_PAGE_CONTROLLER(PopSelectbookController);
ZAV_REGISTER_PAGE_CONTROLLER(PopSelectbookIfmController);
ZAV_REGISTER_PAGE_CONTROLLER(PopSelectbookExtIfmController);
ZAV_REGISTER_PAGE_CONTROLLER(PopSelectbookPhonicsIfmController);

constexpr char kDefaultPicture[] = "images/jiaocai1.jpg";

// Fills `BOOK_INFO` from the rows of `table` that `where` selects and `keep` accepts; a
// closed per-user database leaves it unset.
template <class Keep>
void FillBooks(tmpl::Template& page, ZavRunner* runner, const char* table,
               const sql::FieldDef* defs, const std::string& where, Keep&& keep) {
  sql::Database* db = runner ? page_kit::OpenOrNull(runner->GetUserDb()) : nullptr;
  if (!db) return;
  sql::TableHandle rows(db->getHandle(), table, defs);
  rows.open(AnsiToUtf8(where));
  tmpl::Loop books;
  for (int i = 0; i < rows.recordCount(); ++i) {
    sql::Record* row = rows.getRecord(i);
    if (!row) continue;
    const int64_t id = page_kit::RecordInt(row, "bookId");
    if (!keep(id)) continue;
    tmpl::VarSet cells;
    cells["BOOK_ID"] = static_cast<long long>(id);
    cells["BOOK_NAME"] = page_kit::RecordText(row, "bookName");
    const std::string picture = page_kit::RecordText(row, "picurl");
    cells["BOOK_PICURL"] = picture.empty() ? std::string(kDefaultPicture) : picture;
    books.push_back(std::move(cells));
  }
  page["BOOK_INFO"] = std::move(books);
}

// The textbooks of the query's grade key; no key or another one names the empty grade, so
// only books without a grade name would show.
std::string GradeCondition(std::map<std::string, std::string>& params) {
  return "gradeName == " + page_kit::SqlTextLiteral(page_kit::GradeWordOfKey(params["grade"])) +
         " AND isDel <> 1";
}

}  // namespace

std::string PopSelectbookController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  tmpl::Template page(templatePath);
  page["_CALLER_"] = params["caller"];
  return page.process();
}

std::string PopSelectbookIfmController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  tmpl::Template page(templatePath);
  ZavRunner* runner = ZavRunner::Get();
  return page_kit::RenderOrEmptyPage(page, [&] {
    FillBooks(page, runner, "zav_bookcatalog", sql::zav_bookcatalog_def, GradeCondition(params),
              [](int64_t) { return true; });
  });
}

std::string PopSelectbookExtIfmController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  tmpl::Template page(templatePath);
  ZavRunner* runner = ZavRunner::Get();
  return page_kit::RenderOrEmptyPage(page, [&] {
    std::vector<int64_t> extension;
    if (runner) {
      sql::Database* sys = runner->GetSysDb();
      if (!sys || !sys->isOpen()) throw sql::Exception("closed database for zav_wordExBookCatalog");
      sql::TableHandle rows(sys->getHandle(), "zav_wordExBookCatalog",
                            sql::zav_wordExBookCatalog_def);
      rows.query("select * from zav_wordExBookCatalog");
      for (int i = 0; i < rows.recordCount(); ++i)
        if (sql::Record* row = rows.getRecord(i))
          extension.push_back(page_kit::RecordInt(row, "bookId"));
    }
    FillBooks(page, runner, "zav_bookcatalog", sql::zav_bookcatalog_def, GradeCondition(params),
              [&](int64_t id) {
                return std::find(extension.begin(), extension.end(), id) != extension.end();
              });
  });
}

std::string PopSelectbookPhonicsIfmController::render(const std::string&) {
  tmpl::Template page(templatePath);
  ZavRunner* runner = ZavRunner::Get();
  return page_kit::RenderOrEmptyPage(page, [&] {
    FillBooks(page, runner, "zav_phonicscatalog", sql::zav_phonicscatalog_def, "isDel <> 1",
              [](int64_t) { return true; });
  });
}

}  // namespace zavenko
