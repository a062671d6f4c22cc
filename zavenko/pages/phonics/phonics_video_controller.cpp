// The phonics video page (phonics_controllers.h): the unit's title and its video's address
// under the program's own scheme, and the lesson cells of the other phonics outer pages.
#include <map>
#include <string>

#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/phonics/phonics_controllers.h"
#include "zavenko/pages/phonics/phonics_lesson_no.h"
#include "zavenko/pages/phonics/phonics_unit.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(PhonicsVideoController);

}  // namespace

std::string PhonicsVideoController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  tmpl::Template page(templatePath);
  ZavRunner* runner = ZavRunner::Get();
  const int32_t unit_id = page_kit::ReadDecimal(params["unitId"]);
  const int32_t unit_type = page_kit::ReadDecimal(params["unitType"]);
  std::string title, video;
  // The unit is read before the lesson: a missing unit leaves the lesson cells as they are.
  const auto unit = runner ? phonics::LoadUnit(runner->GetAppDir(), unit_type, unit_id) : nullptr;
  if (unit) {
    const pugi::xml_node root = unit->doc.child("xml");
    title = phonics::ChildText(root, "unitName");
    video = phonics::VideoAddress(unit_type, unit_id, phonics::ChildText(root, "playUrl"));
  }
  return page_kit::RenderOrEmptyPage(page, [&] {
    SetPhonicsLessonCells(runner ? runner->GetUserDb() : nullptr, params["bookId"],
                          params["lessonId"], page);
    page["_CALLER_"] = params["caller"];
    page["PLAY_URL"] = video;
    page["UNIT_TITLE"] = title;
  });
}

}  // namespace zavenko
