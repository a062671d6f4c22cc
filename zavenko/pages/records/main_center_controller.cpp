// The personal centre (main_center_controller.h). No key goes into the page, so the render
// never waits on a sign-in over the network while it serves the page.
#include "zavenko/pages/records/main_center_controller.h"

#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(MainCenterController);

}  // namespace

std::string MainCenterController::render(const std::string&) {
  tmpl::Template page(templatePath);
  return page.process();
}

}  // namespace zavenko
