// The scored exams ("right_pqbkhistory.tpl"): every exam with a live score row of its test
// and paper, the latest evaluation first, one "PAPER_INFO" row each with its score and
// whether the result may be shown. Reads the user database; creates a missing view. IO
// thread, one object per render.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class ZavRunner;

class RightPqbkhistoryController : public PageController {
 public:
  explicit RightPqbkhistoryController(const std::string& path) : PageController(path) {}

  std::string render(const std::string& query) override;

  // `runner` may be null (no user).
  static std::string RenderWith(const std::string& template_path, ZavRunner* runner);
};

}  // namespace zavenko
