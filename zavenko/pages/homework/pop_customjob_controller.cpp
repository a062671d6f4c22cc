// The outer frame of a custom homework task (pop_customjob_controller.h).
#include "zavenko/pages/homework/pop_customjob_controller.h"

#include <cstdint>
#include <map>

#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {
namespace {

// Fills the outer frame's variables from the query and decides from the task's stored row whether
// answers may still be given. The ids are echoed as texts, while the task id is also parsed to a
// number for the lookup.
ZAV_REGISTER_PAGE_CONTROLLER(PopCustomjobController);

// Whether the task list marks task `task_id` as submitted. Throws `sql::Exception`.
bool IsSubmitted(sql::Database* user_db, int32_t task_id) {
  // Must come before getHandle() is used below; a database that isn't open counts as not
  // submitted.
  if (!page_kit::OpenOrNull(user_db)) return false;
  sql::TableHandle tasks(user_db->getHandle(), "zav_tasklist", sql::zav_tasklist_def);
  if (!tasks.exists()) return false;
  // The id goes in as a number, so no query text reaches the condition: 37 gives "taskId == 37".
  tasks.open("taskId == " + std::to_string(task_id));
  sql::Record* row = tasks.recordCount() > 0 ? tasks.getRecord(0) : nullptr;
  sql::FieldValue* submitted = row ? row->getValue("isSubmit") : nullptr;
  // A missing row or a missing column leaves the pointer null and reads as not submitted.
  return submitted && submitted->asBool();
}

}  // namespace

std::string PopCustomjobController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  tmpl::Template page(templatePath);
  page["_CALLER_"] = params["caller"];
  page["UNIT_ID"] = params["unitId"];
  page["UNIT_TYPE"] = params["unitType"];
  page["OBJ_ID"] = params["objId"];
  page["BOOK_ID"] = params["bookId"];
  page["LESSON_ID"] = params["lessonId"];
  int can_eval = 1;
  const int32_t task_id = page_kit::ReadDecimal(params["objId"]);
  ZavRunner* runner = ZavRunner::Get();
  if (task_id > 0 && runner)
    page_kit::ReadPartially([&] {
      if (IsSubmitted(runner->GetUserDb(), task_id)) can_eval = 0;
    });
  page["_CANEVAL_"] = can_eval;
  return page.process();
}

}  // namespace zavenko
