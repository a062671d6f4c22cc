// The outer pages of the phonics card, game and sentence units (phonics_controllers.h): one
// render for the three, which differ only in their templates.
#include <map>
#include <string>

#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/phonics/phonics_controllers.h"
#include "zavenko/pages/phonics/phonics_lesson_no.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(PhonicsCardController);
ZAV_REGISTER_PAGE_CONTROLLER(PhonicsGameController);
ZAV_REGISTER_PAGE_CONTROLLER(PhonicsSentenceController);

// The unit's ids go to the frame as the query gave them; a database error leaves no page.
std::string RenderOuter(const std::string& template_path, const std::string& query) {
  std::map<std::string, std::string> params = PageController::parseQueryString(query);
  tmpl::Template page(template_path);
  ZavRunner* runner = ZavRunner::Get();
  return page_kit::RenderOrEmptyPage(page, [&] {
    SetPhonicsLessonCells(runner ? runner->GetUserDb() : nullptr, params["bookId"],
                          params["lessonId"], page);
    page["_CALLER_"] = params["caller"];
    page["UNIT_ID"] = params["unitId"];
    page["UNIT_TYPE"] = params["unitType"];
  });
}

}  // namespace

std::string PhonicsCardController::render(const std::string& query) {
  return RenderOuter(templatePath, query);
}

std::string PhonicsGameController::render(const std::string& query) {
  return RenderOuter(templatePath, query);
}

std::string PhonicsSentenceController::render(const std::string& query) {
  return RenderOuter(templatePath, query);
}

}  // namespace zavenko
