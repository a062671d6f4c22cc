// The page rendering entry: the page server hands in a ".tpl" path and the query text, and
// gets the page's HTML from the controller that serves that template. Runs on the IO
// thread; each call has its own controller.
#include <memory>

#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"

namespace zavenko {

std::string ZavRunner::RenderTplPage(const std::string& template_path, const std::string& query) {
  std::unique_ptr<PageController> controller = createPageController(template_path);
  if (!controller) return "";
  return controller->render(query);
}

}  // namespace zavenko
