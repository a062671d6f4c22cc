// The open exams (right_pqbklist_controller.h). The query has no effect; a database error
// gives the empty page.
#include "zavenko/pages/exam/right_pqbklist_controller.h"

#include <ctime>

#include "zavenko/pages/exam/exam_rows.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {

// Renders the open list: `render` supplies the template, the runner and the clock, and `RenderAt`
// does the work, so the page can be produced for any chosen moment.
ZAV_REGISTER_PAGE_CONTROLLER(RightPqbklistController);

std::string RightPqbklistController::render(const std::string&) {
  return RenderAt(templatePath, ZavRunner::Get(), static_cast<int64_t>(time(nullptr)));
}

std::string RightPqbklistController::RenderAt(const std::string& template_path, ZavRunner* runner,
                                              int64_t now) {
  tmpl::Template page(template_path);
  sql::Database* db = runner ? page_kit::OpenOrNull(runner->GetUserDb()) : nullptr;
  if (!db) return page.process();
  return page_kit::RenderOrEmptyPage(page, [&] {
    // The same `now` is used for all rows, so an exam cannot open or close halfway through
    // building the list.
    page["PAPER_INFO"] = exam::ReadExamRows(exam::ExamList::kOpen, runner, db, now);
  });
}

}  // namespace zavenko
