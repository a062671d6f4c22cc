// The exam trial ("right_pqbktesting.tpl"): the ids, type and mode of an exam from the
// query, the test's send flag and show-result setting from the user database, and the trial
// media made complete first ("MEDIA_READY" says whether it is). Copies missing media files;
// writes nothing else. IO thread, one object per render.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class ZavRunner;

class RightPqbktestingController : public PageController {
 public:
  explicit RightPqbktestingController(const std::string& path) : PageController(path) {}

  std::string render(const std::string& query) override;

  // `runner` may be null (no user, no program folder: no media prepared).
  static std::string RenderWith(const std::string& template_path, const std::string& query,
                                ZavRunner* runner);
};

}  // namespace zavenko
