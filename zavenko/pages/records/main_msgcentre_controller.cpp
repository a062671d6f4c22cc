// The message centre (main_msgcentre_controller.h). The notices' texts come from the service
// and are written into the page only through the template's escapes. A database error, a
// missing notice table among them, gives an empty page.
#include "zavenko/pages/records/main_msgcentre_controller.h"

#include <map>

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/record_cells.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/util/time_text.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(MainMsgcentreController);

}  // namespace

std::string MainMsgcentreController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  const int32_t open_id = page_kit::ReadDecimal(params["openMsgId"]);
  ZavRunner* runner = ZavRunner::Get();

  tmpl::Template page(templatePath);
  return page_kit::RenderOrEmptyPage(page, [&] {
    sql::Database* db = runner ? page_kit::OpenOrNull(runner->GetUserDb()) : nullptr;
    if (!db) return;
    sql::TableHandle table(db->getHandle(), "zav_noticelist", sql::zav_noticelist_def);
    table.open(" isDel == 0 ", " msgId DESC ");
    tmpl::Loop rows;
    for (int i = 0; i < table.recordCount(); ++i) {
      sql::Record* row = table.getRecord(i);
      if (!row) continue;
      const int64_t id = page_kit::RecordInt(row, "msgId");
      sql::FieldValue* read = row->getValue("isRead");
      tmpl::VarSet cells;
      cells["IS_OPEN"] = id == open_id;
      cells["NOTICE_ID"] = static_cast<long long>(id);
      cells["TITLE"] = page_kit::RecordText(row, "title");
      cells["CONTENT"] = page_kit::RecordText(row, "content");
      cells["MSG_TYPE"] = static_cast<long long>(page_kit::RecordInt(row, "type"));
      cells["SEND_TIME"] =
          FormatTimestampMinutes(page_kit::RecordText(row, "sendTime").substr(0, 14));
      cells["IS_READ"] = read && read->asString() == "1";
      cells["NUM"] = i + 1;
      rows.push_back(std::move(cells));
    }
    page["NOTICE_LIST"] = std::move(rows);
  });
}

}  // namespace zavenko
