// The timed homework test ("pop_tasktest_level2.tpl"): the test's section and item tree, its
// recording schedule, its media and scoring summary from the unit's "list.xml", whether the
// task sends its recordings, and the test's last kept result. IO thread; only reads.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class PopTasktestLevel2Controller : public PageController {
 public:
  explicit PopTasktestLevel2Controller(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

}  // namespace zavenko
