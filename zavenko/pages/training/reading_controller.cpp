// The reading outer page (reading_controller.h).
#include "zavenko/pages/training/reading_controller.h"

#include "zavenko/pages/training/right_playlist_controller.h"
#include "zavenko/tmpl/page_controller_factory.h"

namespace zavenko {
namespace {

// Renders the reading outer page by handing the template path and the untouched query to
// RenderOuterPageWithPlayLists, whose result is returned as it is.
ZAV_REGISTER_PAGE_CONTROLLER(ReadingController);

}  // namespace

std::string ReadingController::render(const std::string& query) {
  return RenderOuterPageWithPlayLists(templatePath, query);
}

}  // namespace zavenko
