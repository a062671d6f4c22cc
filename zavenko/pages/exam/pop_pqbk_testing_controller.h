// The trial run of an exam paper ("pop_pqbk_testing.tpl"): the test's ids with its send flag
// and show-result setting from its time row, a fixed trial length of 30 minutes, and neither
// the operation tip nor the once-exit rule. IO thread; only reads. A database error leaves
// the defaults and is logged, so the trial still opens.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class PopPqbkTestingController : public PageController {
 public:
  explicit PopPqbkTestingController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

}  // namespace zavenko
