// The outer page of text reading of one unit ("reading.tpl", "pop_reading.tpl"): the unit's
// query values for its frame and the user's play lists, so that a recording can be added to
// one. IO thread; only reads.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class ReadingController : public PageController {
 public:
  explicit ReadingController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

}  // namespace zavenko
