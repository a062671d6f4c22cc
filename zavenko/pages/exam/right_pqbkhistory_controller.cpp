// The scored exams (right_pqbkhistory_controller.h). The query has no effect; a database
// error gives the empty page.
#include "zavenko/pages/exam/right_pqbkhistory_controller.h"

#include "zavenko/pages/exam/exam_rows.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {

// Renders the scored list by handing the current runner to a static function, which takes all it
// needs as arguments and so can be run with another runner or template.
ZAV_REGISTER_PAGE_CONTROLLER(RightPqbkhistoryController);

std::string RightPqbkhistoryController::render(const std::string&) {
  return RenderWith(templatePath, ZavRunner::Get());
}

std::string RightPqbkhistoryController::RenderWith(const std::string& template_path,
                                                   ZavRunner* runner) {
  tmpl::Template page(template_path);
  sql::Database* db = runner ? page_kit::OpenOrNull(runner->GetUserDb()) : nullptr;
  // Without a user database the template is still processed, with `PAPER_INFO` left unset.
  if (!db) return page.process();
  return page_kit::RenderOrEmptyPage(page, [&] {
    // The 0 stands in for the time, which `ReadExamRows` uses only for the open list.
    page["PAPER_INFO"] = exam::ReadExamRows(exam::ExamList::kScored, runner, db, 0);
  });
}

}  // namespace zavenko
