// The oral test units for the signed-in user ("oraltest_list.tpl"): the senior units for a
// senior grade; for any other grade the units of its own level in the user's area, and
// when the area has none, every senior, else junior, else primary unit. IO thread; only
// reads.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class OraltestListController : public PageController {
 public:
  explicit OraltestListController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

}  // namespace zavenko
