// The reading outer page (reading_controller.h).
#include "zavenko/pages/training/reading_controller.h"

#include <map>

#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/training/right_playlist_controller.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(ReadingController);

}  // namespace

std::string ReadingController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  tmpl::Template page(templatePath);
  page_kit::SetUnitQueryCells(page, params, ZavRunner::Get());
  page_kit::ReadPartially([&] { SetPlayListRows(page); });
  return page.process();
}

}  // namespace zavenko
