// The play-list panel (right_playlist_controller.h).
#include "zavenko/pages/training/right_playlist_controller.h"

#include <map>

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/record_cells.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(RightPlaylistController);

}  // namespace

void SetPlayListRows(tmpl::Template& page) {
  ZavRunner* runner = ZavRunner::Get();
  sql::Database* db = runner ? page_kit::OpenOrNull(runner->GetUserDb()) : nullptr;
  if (!db) return;
  sql::TableHandle table(db->getHandle(), "zav_playlist", sql::zav_playlist_def);
  if (!table.exists()) return;
  table.query("select * from zav_playlist");
  if (table.recordCount() == 0) return;
  tmpl::Loop rows;
  for (int i = 0; i < table.recordCount(); ++i) {
    sql::Record* row = table.getRecord(i);
    if (!row) continue;
    tmpl::VarSet cells;
    cells["PLAYLIST_ID"] = page_kit::RecordText(row, "playListId");
    cells["PLAYLIST_NAME"] = page_kit::RecordText(row, "playListName");
    rows.push_back(std::move(cells));
  }
  page["PLAYLIST_INFO"] = std::move(rows);
}

std::string RightPlaylistController::render(const std::string& query) {
  // The panel lists every play list whatever the query holds.
  (void)query;
  tmpl::Template page(templatePath);
  page_kit::ReadPartially([&] { SetPlayListRows(page); });
  return page.process();
}

std::string RenderOuterPageWithPlayLists(const std::string& template_path,
                                         const std::string& query) {
  std::map<std::string, std::string> params = PageController::parseQueryString(query);
  tmpl::Template page(template_path);
  page_kit::SetUnitQueryCells(page, params, ZavRunner::Get());
  page_kit::ReadPartially([&] { SetPlayListRows(page); });
  return page.process();
}

}  // namespace zavenko
