// The open exams ("right_pqbklist.tpl"): every exam whose window holds the present and whose
// paper has no live score yet, newest test first, one "PAPER_INFO" row each with its package
// state and its once-exit flag. Reads the user database; creates a missing view or flag
// table. IO thread, one object per render.
#pragma once

#include <cstdint>
#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class ZavRunner;

class RightPqbklistController : public PageController {
 public:
  explicit RightPqbklistController(const std::string& path) : PageController(path) {}

  std::string render(const std::string& query) override;

  // The page at the local time `now` (seconds); `runner` may be null (no user).
  static std::string RenderAt(const std::string& template_path, ZavRunner* runner, int64_t now);
};

}  // namespace zavenko
