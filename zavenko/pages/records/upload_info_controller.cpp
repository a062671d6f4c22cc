// The upload page (upload_info_controller.h). A database error ends the list where it
// happened; the page then says the list could not be read.
#include "zavenko/pages/records/upload_info_controller.h"

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/record_cells.h"
#include "zavenko/pages/records/result_label.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/util/time_text.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(UploadInfoController);

// The rows the result upload sends next time: kept, ready and not yet taken.
const char kWaiting[] =
    "select * from zav_resultlist where isLocalOnly == 1 AND isReady == 1 order by taskTime "
    "DESC limit 2000";

}  // namespace

std::string UploadInfoController::render(const std::string&) {
  ZavRunner* runner = ZavRunner::Get();
  tmpl::Template page(templatePath);
  tmpl::Loop rows;
  const bool read = page_kit::ReadPartially([&] {
    sql::Database* db = runner ? page_kit::OpenOrNull(runner->GetUserDb()) : nullptr;
    if (!db) return;
    sql::TableHandle table(db->getHandle(), "zav_resultlist", sql::zav_resultlist_def);
    if (!table.exists()) return;
    table.query(kWaiting);
    for (int i = 0; i < table.recordCount(); ++i) {
      sql::Record* row = table.getRecord(i);
      if (!row) continue;
      const ResultLabel texts =
          LabelOfResult(runner, static_cast<int32_t>(page_kit::RecordInt(row, "unitId")),
                        static_cast<int32_t>(page_kit::RecordInt(row, "type")),
                        static_cast<int32_t>(page_kit::RecordInt(row, "actionType")),
                        static_cast<int32_t>(page_kit::RecordInt(row, "state")));
      sql::FieldValue* fraction = row->getValue("fraction");
      tmpl::VarSet cells;
      cells["RESULT_NO"] = i + 1;
      cells["RESULT_UNIT"] = texts.label;
      cells["RESULT_CONTENT"] = texts.content;
      cells["RESULT_DATE"] = FormatTimestampMinutes(page_kit::RecordText(row, "taskTime"));
      cells["RESULT_SCORE"] = fraction ? fraction->asDouble() : 0.0;
      cells["RESULT_IS_TASK"] = page_kit::RecordInt(row, "objId") > 0;
      cells["RESULT_REFUSED"] = page_kit::RecordInt(row, "isUploaded") == -1;
      rows.push_back(std::move(cells));
    }
  });
  page["WAITING_INFO"] = std::move(rows);
  page["READ_FAILED"] = !read;
  return page.process();
}

}  // namespace zavenko
