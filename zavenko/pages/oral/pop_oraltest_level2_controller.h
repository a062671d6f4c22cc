// The player of an oral test unit ("pop_oraltest_level2.tpl"): its video and overlay, its
// beep, its sections and items as a tree with their times and scores, and the recording
// slots of every item, from the unit's "list.xml"; with the evaluation mode the caller asks
// for. IO thread; reads one file.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class PopOraltestLevel2Controller : public PageController {
 public:
  explicit PopOraltestLevel2Controller(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

}  // namespace zavenko
