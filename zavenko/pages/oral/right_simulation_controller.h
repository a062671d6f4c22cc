// "right_simulation.tpl", RightSimulationController: the entry panel of the oral-practice
// area. Up to four tabs (part A, B and C units and the mock exams), each offered only when
// the user's module list grants its module and the local catalogue holds content for it;
// the first such tab is selected and `URL_ACTIVED` names its list page. A user without any of
// the four modules (`MODULE_GRANTED` 0), or whose granted tabs are all empty (`HAS_CONTENT`
// 0), sees the panel's empty state and no tab: never the tab of a module they lack. Each
// tab's count is read alone: a database error hides only that tab. IO thread, one object per
// render; only reads.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class ZavRunner;

class RightSimulationController : public PageController {
 public:
  explicit RightSimulationController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;

  // The panel for `template_path`; `runner` may be null (nothing granted).
  static std::string RenderFor(const std::string& template_path, ZavRunner* runner);
};

}  // namespace zavenko
