// The report of an exam paper (pop_pqbk_report_controller.h).
#include "zavenko/pages/exam/pop_pqbk_report_controller.h"

#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(PopPqbkReportController);

}  // namespace

std::string PopPqbkReportController::render(const std::string& /*query*/) {
  tmpl::Template page(templatePath);
  return page.process();
}

}  // namespace zavenko
