// A contest's test resource ("pop_zvdstest_level2.tpl"): the contest's ids, the test's
// section and item tree, its recording schedule, its media and scoring summary read from the
// resource's "list.xml" under "unit_zip_dl/AcitivityRes/<file id>", whether the user joined
// the stage, and the result kept for the resource before. IO thread; only reads.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class PopZvdstestLevel2Controller : public PageController {
 public:
  explicit PopZvdstestLevel2Controller(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

}  // namespace zavenko
