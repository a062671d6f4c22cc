// The listen-and-say outer page (listenandsay_controller.h).
#include "zavenko/pages/training/listenandsay_controller.h"

#include "zavenko/pages/training/right_playlist_controller.h"
#include "zavenko/tmpl/page_controller_factory.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(ListenandsayController);

}  // namespace

std::string ListenandsayController::render(const std::string& query) {
  return RenderOuterPageWithPlayLists(templatePath, query);
}

}  // namespace zavenko
