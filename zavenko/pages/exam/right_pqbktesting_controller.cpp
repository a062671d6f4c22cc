// The exam trial (right_pqbktesting_controller.h). A database error gives the empty page.
#include "zavenko/pages/exam/right_pqbktesting_controller.h"

#include <map>

#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/exam/exam_testing_media.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/util/string_util.h"

namespace zavenko {

// Fills the trial page from the query and from at most one zav_testtimeinfo row. render only
// supplies the shared runner; RenderWith prepares the media first, then reads the row and sets the
// page values inside the callback given to RenderOrEmptyPage.
ZAV_REGISTER_PAGE_CONTROLLER(RightPqbktestingController);

std::string RightPqbktestingController::render(const std::string& query) {
  return RenderWith(templatePath, query, ZavRunner::Get());
}

std::string RightPqbktestingController::RenderWith(const std::string& template_path,
                                                   const std::string& query, ZavRunner* runner) {
  // Runs before the callback, and a false result does not stop the page: it only reaches the
  // template as MEDIA_READY.
  const bool media_ready = runner && exam::PrepareTestingMedia(runner->GetAppDir());
  std::map<std::string, std::string> params = parseQueryString(query);
  // Reduced to an int32_t before it joins the filter below, so no query text gets into the SQL;
  // "12" gives " testId == 12".
  const int32_t test_id = page_kit::ReadDecimal(params["testId"]);
  tmpl::Template page(template_path);
  return page_kit::RenderOrEmptyPage(page, [&] {
    // These defaults stand when there is no runner, database or matching row.
    std::string send_dat;
    int32_t show_result = 0;
    sql::Database* db = runner ? page_kit::OpenOrNull(runner->GetUserDb()) : nullptr;
    if (db) {
      sql::TableHandle tests(db->getHandle(), "zav_testtimeinfo", sql::zav_testTimeInfo_def);
      tests.open(" testId == " + std::to_string(test_id));
      if (sql::Record* row = tests.getTopRecord()) {
        sql::FieldValue* dat = row->getValue("sendDat");
        sql::FieldValue* show = row->getValue("showResult");
        send_dat = dat ? Utf8ToAnsi(dat->asString()) : std::string();
        show_result = show ? static_cast<int32_t>(show->asInteger()) : 0;
      }
    }
    // Values are set only after the read, so an exception from it leaves none of them half filled.
    page["SEND_DAT"] = send_dat;
    page["TEST_ID"] = test_id;
    page["PAPER_ID"] = page_kit::ReadDecimal(params["paperId"]);
    page["UNIT_TYPE"] = page_kit::ReadDecimal(params["unitType"]);
    page["MODE"] = params["mode"];
    page["TEST_TYPE"] = page_kit::ReadDecimal(params["testType"]);
    page["SHOW_RESULT"] = show_result;
    page["MEDIA_READY"] = media_ready;
  });
}

}  // namespace zavenko
