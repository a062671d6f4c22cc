// The oral test pop-up of one oral-practice unit ("pop_oraltest.tpl"): the unit's name from
// the catalogue, its preview picture and answer page, its items with their scores and the
// total from the unit's "list.xml", around the unit's player. IO thread; only reads.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class PopOraltestController : public PageController {
 public:
  explicit PopOraltestController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

}  // namespace zavenko
