#include "zavenko/bridge/zav_render_entry.h"

#include <mutex>

#include "zavenko/runner/zav_runner.h"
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
  // Without the application singleton there is nothing to render with: an empty page.
  ZavRunner* runner = ZavRunner::Get();
  return runner ? runner->RenderTplPage(tpl_path, query) : std::string();
}

bool HasTplPageController(const std::string& tpl_path) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_renderer) return true;
  }
  return createPageController(tpl_path) != nullptr;
}

}  // namespace zavenko
