// The practice results page ("right_result.tpl"): the number of results and the average
// score of each of the last seven days, and the newest scored self-practice results with the
// label of their kind of practice. Reads the user's result list and the core's unit map;
// writes nothing. IO thread, one object per render.
#pragma once

#include <ctime>
#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class ZavRunner;

class RightResultController : public PageController {
 public:
  explicit RightResultController(const std::string& path) : PageController(path) {}

  std::string render(const std::string& query) override;

  // The page for `template_path` at the time `now`; `runner` may be null (no user state).
  static std::string RenderAt(const std::string& template_path, ZavRunner* runner, time_t now);
};

}  // namespace zavenko
