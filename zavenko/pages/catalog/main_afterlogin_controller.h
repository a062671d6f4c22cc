// The home page after sign-in ("main_afterlogin.tpl"): today's date, the open and overdue
// task counts, the average self-practice score of each of the last seven days, the best of
// them, and whether practice records and unscored exams exist. Reads the databases only
// through the runner, whose calls catch their own errors. IO thread, one object per render.
#pragma once

#include <ctime>
#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class ZavRunner;

class MainAfterloginController : public PageController {
 public:
  explicit MainAfterloginController(const std::string& path) : PageController(path) {}

  std::string render(const std::string& query) override;

  // The page for `template_path` at the time `now`; `runner` may be null (no user state).
  static std::string RenderAt(const std::string& template_path, ZavRunner* runner, time_t now);
};

}  // namespace zavenko
