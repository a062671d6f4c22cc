#include "zavenko/bridge/zav_render_entry.h"

#include <memory>
#include <mutex>

#include "zavenko/tmpl/page_controller.h"
#include "zavenko/tmpl/page_controller_factory.h"

namespace zavenko {
namespace {
std::mutex g_mutex;  // guards g_renderer
TplRenderer g_renderer;
}  // namespace

void SetTplRendererForTesting(TplRenderer renderer) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_renderer = std::move(renderer);
}

std::string RenderTplPageEntry(const std::string& tpl_path, const std::string& query) {
  TplRenderer renderer;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    renderer = g_renderer;
  }
  if (renderer) return renderer(tpl_path, query);
  // The application core's render entry, done here until the core offers it: the factory's
  // controller for the file renders the query, and goes with its unique pointer.
  std::unique_ptr<PageController> controller = createPageController(tpl_path);
  if (!controller) return std::string();
  return controller->render(query);
}

}  // namespace zavenko
