// The practice results page (right_result_controller.h). A database error ends the list
// where it happened and the page shows what was read.
#include "zavenko/pages/records/right_result_controller.h"

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/record_cells.h"
#include "zavenko/pages/records/result_label.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/util/string_util.h"
#include "zavenko/util/time_text.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(RightResultController);

// The newest scored self-practice, at most as many as the page can sensibly hold.
const char kResults[] =
    "select * from zav_resultlist where objId == 0 AND fraction > 0 order by taskTime DESC "
    "limit 2000";

double RecordDouble(sql::Record* row, const char* column) {
  sql::FieldValue* value = row->getValue(column);
  return value ? value->asDouble() : 0.0;
}

}  // namespace

std::string RightResultController::render(const std::string&) {
  return RenderAt(templatePath, ZavRunner::Get(), time(nullptr));
}

std::string RightResultController::RenderAt(const std::string& template_path, ZavRunner* runner,
                                            time_t now) {
  tmpl::Template page(template_path);
  std::tm local{};
  ToLocalTime(local, now);
  page["YEAR"] = local.tm_year + 1900;
  page["MONTH"] = local.tm_mon + 1;
  page["DAY"] = local.tm_mday;

  int32_t total = 0;
  int64_t t = now;
  for (int n = 7; n >= 1; --n) {
    std::tm day{};
    ToLocalTime(day, t);
    const std::string key = FormatDate8(day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
    int32_t count = 0;
    double average = 0.0;
    if (runner) runner->GetDayAverageScore(&count, &average, key);
    total += count;
    const std::string number = std::to_string(n);
    page["DAY" + number + "_NUM"] = count;
    page["DAY" + number + "_SCORE"] = FormatString("%.1f", average);
    page["DAY" + number + "_DATE"] = FormatString("%d月%d日", day.tm_mon + 1, day.tm_mday);
    t -= 86400;
  }
  page["HAS_TRAIN_RECORD"] = total > 0;

  tmpl::Loop rows;
  bool listed = false;
  page_kit::ReadPartially([&] {
    sql::Database* db = runner ? page_kit::OpenOrNull(runner->GetUserDb()) : nullptr;
    if (!db) return;
    sql::TableHandle table(db->getHandle(), "zav_resultlist", sql::zav_resultlist_def);
    if (!table.exists()) return;
    listed = true;
    table.query(kResults);
    for (int i = 0; i < table.recordCount(); ++i) {
      sql::Record* row = table.getRecord(i);
      if (!row) continue;
      const ResultLabel texts =
          LabelOfResult(runner, static_cast<int32_t>(page_kit::RecordInt(row, "unitId")),
                        static_cast<int32_t>(page_kit::RecordInt(row, "type")),
                        static_cast<int32_t>(page_kit::RecordInt(row, "actionType")),
                        static_cast<int32_t>(page_kit::RecordInt(row, "state")));
      tmpl::VarSet cells;
      cells["RESULT_NO"] = i + 1;
      cells["RESULT_CONTENT"] = texts.content;
      cells["RESULT_UNIT"] = texts.label;
      cells["RESULT_DATE"] = FormatTimestampMinutes(page_kit::RecordText(row, "taskTime"));
      cells["RESULT_SCORE"] = RecordDouble(row, "fraction");
      rows.push_back(std::move(cells));
    }
  });
  // What was read before an error is still shown.
  if (listed) page["RESULT_INFO"] = std::move(rows);
  return page.process();
}

}  // namespace zavenko
